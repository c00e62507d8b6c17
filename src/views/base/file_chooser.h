#pragma once
// The file dialog's choosers behind a small interface, so a dialog that asks for a folder or a file can be
// driven in tests without opening a native chooser. GUI thread only; a chooser is shared by the dialogs that
// hold it.
#include <QString>

#include <memory>

class QWidget;

namespace kvr::views {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // An existing folder picked under `title`, opening in `start` (the chooser's own default when empty); empty
    // when the user cancelled.
    virtual QString existing_directory(QWidget* parent, const QString& title, const QString& start) = 0;
    // A file to save picked under `title`, proposing `proposed` and offering the name filter `filter`; empty
    // when the user cancelled.
    virtual QString save_file_name(QWidget* parent, const QString& title, const QString& proposed,
                                   const QString& filter) = 0;
};

// The program's chooser: QFileDialog's static choosers with their default options.
std::shared_ptr<FileChooser> qt_file_chooser();

}  // namespace kvr::views
