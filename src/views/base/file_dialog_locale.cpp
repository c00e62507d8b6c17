#include "views/base/file_dialog_locale.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPointer>

#include "common/qt_text/placeholders.h"

namespace kvr::views {

namespace {

// The columns of QFileSystemModel.
constexpr int SIZE_COLUMN = 1;
constexpr int TYPE_COLUMN = 2;
constexpr int DATE_COLUMN = 3;

// The types of the files the program's dialogs list, named in every language: the desktop's names of them lack
// some languages (Hindi has none) and then show in English.
struct KnownType {
    const char* mime;
    const char* name;
};
constexpr KnownType KNOWN_TYPES[] = {
    {"audio/x-wav", QT_TRANSLATE_NOOP("FileDialog", "WAV audio")},
    {"audio/flac", QT_TRANSLATE_NOOP("FileDialog", "FLAC audio")},
    {"application/zip", QT_TRANSLATE_NOOP("FileDialog", "Zip archive")},
    {"application/x-bzip-compressed-tar", QT_TRANSLATE_NOOP("FileDialog", "Tar archive (bzip-compressed)")},
    {"image/png", QT_TRANSLATE_NOOP("FileDialog", "PNG image")},
};

// The translated name of a file's type when it is one of KNOWN_TYPES; empty otherwise.
QString known_type_name(const QFileInfo& info) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const KnownType& known : KNOWN_TYPES) {
        const QString mime = QString::fromLatin1(known.mime);
        if (type.name() == mime || type.aliases().contains(mime))
            return QCoreApplication::translate("FileDialog", known.name);
    }
    return QString();
}

// `format` with CLDR's day-period field B outside its quoted parts (Traditional Chinese's "y/M/d Bh:mm", which
// this Qt writes as the letter itself) as Qt's AP, so that its hours are on the 12-hour clock with a period.
QString with_qt_day_period(const QString& format) {
    QString out;
    bool in_quotes = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) in_quotes = !in_quotes;
        if (!in_quotes && c == QLatin1Char('B'))
            out += QStringLiteral("AP");
        else
            out += c;
    }
    return out;
}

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

QString date_text(const QDateTime& when) {
    const QLocale locale;
    QString shown = locale.toString(when, with_qt_day_period(locale.dateTimeFormat(QLocale::ShortFormat)));
    // The period as Qt wrote it (AP in upper case, ap in lower) gives way to the catalogue's word: Qt's locale data
    // writes some languages' periods in Latin letters (Hindi's "AM" and "PM").
    const bool afternoon = when.time().hour() >= 12;
    const QString written = afternoon ? locale.pmText() : locale.amText();
    const QString period = afternoon ? QCoreApplication::translate("FileDialog", "PM", "the day period after noon")
                                     : QCoreApplication::translate("FileDialog", "AM", "the day period before noon");
    if (!written.isEmpty() && written != period) {
        shown.replace(written.toUpper(), period.toUpper());
        shown.replace(written.toLower(), period.toLower());
    }
    return shown;
}

QString file_size_text(qint64 bytes) {
    if (bytes >= 0 && bytes < 1024)
        return placeholders::fill(QCoreApplication::translate("FileDialog", "{n} bytes"),
                                  {{"n", QLocale().toString(bytes)}});
    return QLocale().formattedDataSize(bytes);
}

QVariant InterfaceLocaleFileModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() < SIZE_COLUMN || index.column() > DATE_COLUMN)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    if (index.column() == DATE_COLUMN) return date_text(files->lastModified(source));
    if (index.column() == TYPE_COLUMN) {
        const QString known = info.isDir() ? QString() : known_type_name(info);
        return known.isEmpty() ? QIdentityProxyModel::data(index, role) : QVariant(known);
    }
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
