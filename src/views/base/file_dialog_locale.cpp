#include "views/base/file_dialog_locale.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QPointer>

#include "common/qt_text/placeholders.h"

namespace kvr::views {

namespace {

// The columns of QFileSystemModel.
constexpr int SIZE_COLUMN = 1;
constexpr int DATE_COLUMN = 3;

class FileDialogLocale : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog && !qobject_cast<InterfaceLocaleFileModel*>(dialog->proxyModel()))
                dialog->setProxyModel(new InterfaceLocaleFileModel(dialog));
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QString file_size_text(qint64 bytes) {
    if (bytes >= 0 && bytes < 1024)
        return placeholders::fill(QCoreApplication::translate("FileDialog", "{n} bytes"),
                                  {{"n", QLocale().toString(bytes)}});
    return QLocale().formattedDataSize(bytes);
}

QVariant InterfaceLocaleFileModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != SIZE_COLUMN && index.column() != DATE_COLUMN))
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    if (index.column() == DATE_COLUMN) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    if (info.isDir()) return QIdentityProxyModel::data(index, role);  // a folder has no size shown
    return file_size_text(files->size(source));
}

void install_file_dialog_locale(QApplication& app) {
    static QPointer<FileDialogLocale> filter;
    if (filter) return;
    filter = new FileDialogLocale(&app);
    app.installEventFilter(filter);
}

}  // namespace kvr::views
