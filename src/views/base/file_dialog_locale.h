#pragma once
// Qt's own file dialog (the one drawn by Qt where the desktop offers none) writes its sizes and dates in the
// system's locale, which Qt reads once at start, and its byte counts with the locale data's unit ("18 byte" in
// Traditional Chinese), and names file types as the desktop's list does, which lacks some languages (Hindi). Every
// such dialog about to be shown is given a view of its model that writes sizes and dates in the default locale
// instead, the interface language's (set on every language switch), a count under one KiB and the types of the
// files the program opens (WAV, FLAC, plugin archives, PNG) through the catalogue. Native dialogs are the
// desktop's and keep their own. GUI thread only.
#include <QDateTime>
#include <QIdentityProxyModel>

class QApplication;

namespace kvr::views {

// The file dialog's model as the interface language writes it: the size column (1) and the date column (3) of
// a QFileSystemModel source in the default locale, the type column (2) of a known file type translated;
// everything else as the source gives it.
class InterfaceLocaleFileModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// A file size as the model above writes it: under 1024 bytes the translated "{n} bytes", else the default
// locale's formattedDataSize ("175,78 Kio" in French).
QString file_size_text(qint64 bytes);

// A file's date as the model above writes it: the default locale's short date and time, its day period ("AM",
// "PM") through the catalogue, as Qt's locale data writes some languages' periods in Latin letters (Hindi's).
QString date_text(const QDateTime& when);

// Installs (once) the application-wide filter that gives each Qt file dialog, when first shown, an
// InterfaceLocaleFileModel.
void install_file_dialog_locale(QApplication& app);

}  // namespace kvr::views
