#pragma once
// The dialog behind the Tools menu's calibration generation: the user names the calibration, picks one
// standard 3QUEST take folder, ticks the capsules to use and picks the .ziz file to write. It measures
// nothing: Generate (enabled only for a request a calibration can serve) closes it with Accepted and the
// caller reads values() and runs the calibration. Picking a folder inspects the take's file headers only.
// GUI thread only; the capsule boxes are children of the capsule row, every other widget of the dialog.
#include <QDialog>
#include <QList>
#include <QString>

#include <filesystem>
#include <memory>
#include <vector>

#include "views/base/file_chooser.h"

class QCheckBox;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace kvr::views {

// What the user asked for, read from the widgets at the time of the call.
struct ZizCalibrationValues {
    QString folder;                   // the take folder as shown
    std::vector<long long> channels;  // zero-based columns of the device recording of the ticked boxes, ascending
    QString name;                     // the name without surrounding white space
    QString out_file;                 // the file to write as shown
};

class ZizCalibrationDialog : public QDialog {
    Q_OBJECT
public:
    // `out_dir`: where the proposed output file lies; `start_dir`: where the take-folder chooser opens while no
    // take is chosen (never inspected); `chooser` null: QFileDialog's.
    ZizCalibrationDialog(QWidget* parent, const std::filesystem::path& out_dir, const QString& start_dir = QString(),
                         std::shared_ptr<FileChooser> chooser = nullptr);

    // Opens the folder chooser and inspects the chosen take; a cancelled chooser changes nothing.
    void pick_folder();
    // Shows the folder, replaces the capsule boxes by one ticked box per channel of its device recording (or
    // none, saying what is missing or why the recording cannot be read), proposes the folder's name while the
    // name is blank and re-checks the input.
    void set_folder(const QString& d);
    // Opens the save chooser; the chosen file (".ziz" appended unless it ends in it, in any case) becomes the
    // destination for good. A cancelled chooser changes nothing.
    void pick_dest();
    ZizCalibrationValues values() const;
    // Re-derives the destination from the name until a file was picked, enables Generate only for complete
    // input with a supported ticked count, and shows the take summary with the count hint.
    void update_state();

    std::filesystem::path out_dir_;
    QString start_;
    QList<QCheckBox*> boxes_;
    QString found_text_;
    QLineEdit* name_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLabel* found_ = nullptr;
    QWidget* chan_box_ = nullptr;
    QHBoxLayout* chan_lay_ = nullptr;
    QLineEdit* dest_ = nullptr;
    bool dest_picked_ = false;
    QDialogButtonBox* buttons_ = nullptr;

private:
    // A row of `field` (stretching) and a "Browse…" button named `button_name` that runs `pick`.
    QHBoxLayout* browse_row(QLineEdit* field, const QString& button_name, void (ZizCalibrationDialog::*pick)());
    // The default output file for `name` in out_dir_, as native path text.
    QString default_dest(const QString& name) const;
    // Fills found_text_ and the boxes from the take's files; throws what the header reads throw.
    void inspect_take(const QString& d);

    std::shared_ptr<FileChooser> chooser_;
};

}  // namespace kvr::views
