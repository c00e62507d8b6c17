#pragma once
// Generalized Beamformer calibrations, one piece of the plugin part (plugin_part.h). GUI thread only. Calibrations
// are listed for this run through the kit registry (ziz_calibrations.cpp) or generated on one worker thread that
// the handler joins before it returns (ziz_generate.cpp).
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "views/dialogs/ziz_calibration/ziz_calibration_dialog.h"

class QWidget;

namespace kvr::gui {

struct PluginShared;

// Why a calibration file could not be loaded, as the clause after its name: by the failure's kind (a file that is
// no calibration, no template for its microphones, the file's system error); the failure's words go to the log.
QString ziz_failure_text(const std::exception& error);

class ZizCalibrations {
public:
    explicit ZizCalibrations(PluginShared& shared);
    virtual ~ZizCalibrations();
    ZizCalibrations(const ZizCalibrations&) = delete;
    ZizCalibrations& operator=(const ZizCalibrations&) = delete;

    // Lists each calibration for this run through the registry, re-gates every card once when any was listed
    // and names them in the status bar; the refused ones (InvalidValueError) go into one warning. Any other
    // failure leaves the call.
    virtual void load_ziz_paths(const QStringList& paths);
    // Whether `path` lies in the user's calibrations folder or below it (both resolved; the file need not
    // exist; case ignored under the Windows rules). Reads no window state.
    static bool in_user_ziz_dir(const std::filesystem::path& path);

    // Menu handlers; a failure outside their own kinds goes to the context's `report_unhandled`; nothing leaves
    // them.
    virtual void on_load_ziz_clicked();
    virtual void on_open_ziz_folder_clicked();
    virtual void on_ziz_calibrate_clicked();

    // Seams of Generate Calibration: the dialog run modally (parent, out_dir, take-folder start) -> its values,
    // none unless accepted (empty: views::ZizCalibrationDialog); the information box (empty:
    // QMessageBox::information); the calibration (take folder, capsules, name, out_dir, out_file) -> the written
    // path, called on the worker thread (empty: calibrator::generate_calibration); a monotonic clock in seconds
    // (empty: std::chrono::steady_clock). The Yes/No question is the shared one.
    std::function<std::optional<views::ZizCalibrationValues>(QWidget*, const std::filesystem::path&, const QString&)>
        run_ziz_dialog;
    std::function<void(QWidget*, const QString&, const QString&)> information_box;
    std::function<std::filesystem::path(const std::filesystem::path&, const std::vector<long long>&, const std::string&,
                                        const std::filesystem::path&, const std::filesystem::path&)>
        generate_calibration;
    std::function<double()> monotonic_seconds;

private:
    // Generate Calibration's steps: the dialog to the final message; the worker behind the progress window
    // (the written path, or none after showing its failure).
    void _generate_ziz_calibration();
    std::optional<std::filesystem::path> _run_calibration_worker(const std::filesystem::path& folder,
                                                                 const std::vector<long long>& channels,
                                                                 const QString& name,
                                                                 const std::filesystem::path& target,
                                                                 const QString& take);

    PluginShared& shared_;
};

}  // namespace kvr::gui
