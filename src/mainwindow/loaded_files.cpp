#include "mainwindow/loaded_files.h"

namespace kvr::gui {

void LoadedFiles::_on_drop(const QStringList&) {}

}  // namespace kvr::gui
