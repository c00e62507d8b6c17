#include "mainwindow/loaded_files.h"

namespace kvr::gui {

LoadedFiles::~LoadedFiles() = default;

void LoadedFiles::_on_drop(const QStringList&) {}
void LoadedFiles::_on_load_progress(const std::string&, std::int64_t) {}
void LoadedFiles::_on_load_done(const std::string&, std::int64_t) {}
void LoadedFiles::_on_load_error(const std::string&, const std::string&) {}
void LoadedFiles::_on_load_clicked() {}
void LoadedFiles::_undo() {}

void LoadedFiles::cancel_all() {
    for (auto& [key, record] : _files)
        if (record) record->cancel.store(true);
}

}  // namespace kvr::gui
