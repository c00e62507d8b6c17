#include "views/base/file_chooser.h"

#include <QFileDialog>

namespace kvr::views {

namespace {

class QtFileChooser final : public FileChooser {
public:
    QString existing_directory(QWidget* parent, const QString& title, const QString& start) override {
        return QFileDialog::getExistingDirectory(parent, title, start);
    }
    QString save_file_name(QWidget* parent, const QString& title, const QString& proposed,
                           const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, title, proposed, filter);
    }
};

}  // namespace

std::shared_ptr<FileChooser> qt_file_chooser() { return std::make_shared<QtFileChooser>(); }

}  // namespace kvr::views
