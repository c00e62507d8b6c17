#pragma once
// Qt's own file dialog (the one drawn by Qt where the desktop offers none) writes its sizes and dates in the
// system's locale, which Qt reads once at start, and its byte counts with the locale data's unit ("18 byte" in
// Traditional Chinese). Every such dialog about to be shown is given a view of its model that writes them in
// the default locale instead, the interface language's (set on every language switch), and a count under one
// KiB through the catalogue ("18 位元組"). Native dialogs are the desktop's and keep their own. GUI thread only.
#include <QIdentityProxyModel>

class QApplication;

namespace kvr::views {

// The file dialog's model as the interface language writes it: the size column (1) and the date column (3) of
// a QFileSystemModel source in the default locale; everything else as the source gives it.
class InterfaceLocaleFileModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// A file size as the model above writes it: under 1024 bytes the translated "{n} bytes", else the default
// locale's formattedDataSize ("175,78 Kio" in French).
QString file_size_text(qint64 bytes);

// Installs (once) the application-wide filter that gives each Qt file dialog, when first shown, an
// InterfaceLocaleFileModel.
void install_file_dialog_locale(QApplication& app);

}  // namespace kvr::views
