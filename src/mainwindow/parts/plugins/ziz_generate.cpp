// Tools > Generate Generalized Beamformer Calibration: the dialog's request runs on one worker thread while
// the GUI thread polls it every 0.05 s behind a progress window with the elapsed seconds; the written file is
// then listed for this run and every card re-gated. The handler returns only after the worker is joined.
#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>

#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "calibrator/product/ziz_calibrate.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "mainwindow/parts/plugins/ziz_calibrations.h"
#include "mainwindow/rules/user_folders.h"
#include "registry/kit_registry.h"
#include "registry/template_kits.h"
#include "views/dialogs/ziz_calibration/ziz_calibration_dialog.h"

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

constexpr const char* LAST_ZIZ_OUT_DIR_KEY = "last_ziz_out_dir";
constexpr const char* LAST_ZIZ_TAKE_DIR_KEY = "last_ziz_take_dir";

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

// A path text without its trailing separators (one "/" stays).
QString trimmed_path(QString text) {
    while (text.size() > 1 && (text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\')))) text.chop(1);
    return text;
}

// What the worker hands back; written by the worker before `done` is set, read by the GUI thread after
// joining it.
struct CalibrationRun {
    std::optional<fs::path> path;
    std::exception_ptr error;
    std::atomic<bool> done{false};
};

// The failure as the warning shows it, by its kind: a take the calibrator refused (its words, which name what the
// take lacks, go to the log), or the clause of any other failure.
QString failure_message(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const InvalidValueError& e) {
        diagnostic("[ziz] calibration refused: " + failure_text(e));
        if (!dynamic_cast<const ziz_calib::ZizError*>(&e))
            return QCoreApplication::translate(
                "MainWindow",
                "This take cannot be calibrated: it lacks something the calibrator needs (its labels, speech in the "
                "labelled stretch or the microphones' channels). The log says what.");
        return placeholders::fill(QCoreApplication::translate("MainWindow", "The calibration stopped: {error}."),
                                  {{"error", failure_reason::clause(e)}});
    } catch (const std::exception& e) {
        diagnostic("[ziz] calibration failed: " + failure_text(e));
        return placeholders::fill(QCoreApplication::translate("MainWindow", "The calibration stopped: {error}."),
                                  {{"error", failure_reason::clause(e)}});
    } catch (...) {
        diagnostic("[ziz] calibration failed (not a std::exception)");
        return placeholders::fill(QCoreApplication::translate("MainWindow", "The calibration stopped: {error}."),
                                  {{"error", failure_reason::clause(std::current_exception())}});
    }
}

// Where the save chooser opens: the folder last saved into, while it exists and is not the installation's (a
// shipped calibration was loaded from there, or the program runs from it); else the user's calibrations folder,
// which is read at every start, made here on first use; else, when it cannot be made, the documents or the home
// folder. Always an existing folder: a chooser handed a missing one opens in the working folder, which is the
// installation when the program was started there.
fs::path proposed_out_dir(const QString& remembered) {
    std::error_code ec;
    const fs::path last = remembered.toStdString();
    if (!last.empty() && !lies_in(last, installation_folders()) && fs::is_directory(last, ec)) return last;
    const fs::path standard = kit_registry::standard_user_ziz_dir();
    std::error_code made;
    fs::create_directories(standard, made);
    if (fs::is_directory(standard, ec)) return standard;
    diagnostic("[ziz] calibrations folder " + standard.string() + " could not be made: " + made.message());
    return chooser_start_folder({}, {}, program_folders(), documents_folder());
}

}  // namespace

void ZizCalibrations::on_ziz_calibrate_clicked() {
    shared_.ziz_run_active_ = true;
    try {
        _generate_ziz_calibration();
    } catch (...) {
        if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
    }
    shared_.ziz_run_active_ = false;
    if (shared_.close_after_ziz_run_ && shared_.links) {
        shared_.close_after_ziz_run_ = false;
        shared_.links->window.window->close();
    }
}

void ZizCalibrations::_generate_ziz_calibration() {
    QSettings* settings = shared_.context.settings;
    const QString out_text =
        settings ? settings->value(QString::fromLatin1(LAST_ZIZ_OUT_DIR_KEY), QString()).toString() : QString();
    const fs::path out_dir = proposed_out_dir(out_text);
    // The take chooser opens where the last take was picked, else in the documents or the home folder, never in
    // the program's own folders.
    const QString last_take =
        settings ? settings->value(QString::fromLatin1(LAST_ZIZ_TAKE_DIR_KEY), QString()).toString() : QString();
    const QString start =
        qpath(chooser_start_folder({}, last_take.toStdString(), program_folders(), documents_folder()));
    std::optional<views::ZizCalibrationValues> values;
    if (run_ziz_dialog) {
        values = run_ziz_dialog(shared_.window_widget(), out_dir, start);
    } else {
        views::ZizCalibrationDialog dialog(shared_.window_widget(), out_dir, start);
        if (dialog.exec() == QDialog::Accepted) values = dialog.values();
    }
    if (!values) return;

    const QString folder = trimmed_path(values->folder);
    const QString name = values->name;
    const QString out_file = values->out_file;
    const fs::path target(out_file.toStdString());
    if (settings) {
        settings->setValue(QString::fromLatin1(LAST_ZIZ_TAKE_DIR_KEY),
                           _path_dirname(folder, shared_.windows_path_rules_));
        settings->setValue(QString::fromLatin1(LAST_ZIZ_OUT_DIR_KEY),
                           _path_dirname(trimmed_path(out_file), shared_.windows_path_rules_));
    }
    const QString title = QCoreApplication::translate("MainWindow", "Generate Calibration");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
        const QString question =
            placeholders::fill(QCoreApplication::translate("MainWindow", "{file} already exists. Replace it?"),
                               {{"file", _path_basename(trimmed_path(out_file))}});
        const bool yes = shared_.question_box
                             ? shared_.question_box(shared_.window_widget(), title, question)
                             : QMessageBox::question(shared_.window_widget(), title, question,
                                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        if (!yes) return;
    }

    const std::optional<fs::path> written =
        _run_calibration_worker(fs::path(folder.toStdString()), values->channels, name, target, _path_basename(folder));
    if (!written) return;
    const QString file = qpath(*written);
    std::string label;
    try {
        label = shared_.registry().load_ziz_calibration(*written);
    } catch (const InvalidValueError& e) {
        shared_.warn(title, placeholders::fill(QCoreApplication::translate(
                                                   "MainWindow", "Saved {file}, but it could not be listed: {err}"),
                                               {{"file", file}, {"err", ziz_failure_text(e)}}));
        return;
    }
    shared_.sync_all_cards();
    const QString sep =
        QString::fromUtf8(kit_registry::GROUP_LEVEL_SEP.data(), qsizetype(kit_registry::GROUP_LEVEL_SEP.size()));
    QString message = placeholders::fill(
        QCoreApplication::translate("MainWindow", "Saved {file}.\n\nChoose Vantrel > {kit} to use it."),
        {{"file", file}, {"kit", qstr(label).replace(sep, QStringLiteral(" > "))}});
    if (in_user_ziz_dir(*written))
        message += QStringLiteral("\n\n") +
                   placeholders::fill(QCoreApplication::translate(
                                          "MainWindow",
                                          "It is in your calibrations folder {folder}, from which calibrations load "
                                          "at every start."),
                                      {{"folder", qpath(kit_registry::standard_user_ziz_dir())}});
    else
        message += QStringLiteral("\n\n") +
                   placeholders::fill(
                       QCoreApplication::translate(
                           "MainWindow",
                           "It is listed for this session. Copy it into {folder} to have it at every start, or load it "
                           "again with File > Load Generalized Beamformer Calibration."),
                       {{"folder", qpath(kit_registry::standard_user_ziz_dir())}});
    if (information_box)
        information_box(shared_.window_widget(), title, message);
    else
        QMessageBox::information(shared_.window_widget(), title, message);
}

std::optional<fs::path> ZizCalibrations::_run_calibration_worker(const fs::path& folder,
                                                                 const std::vector<long long>& channels,
                                                                 const QString& name, const fs::path& target,
                                                                 const QString& take) {
    const QString base = placeholders::fill(
        QCoreApplication::translate("MainWindow", "Calibrating {name} from {take}…"), {{"name", name}, {"take", take}});
    const QString ticking = QCoreApplication::translate("MainWindow", "Calibrating {name} from {take}… {s} s");
    QProgressDialog progress(base, QString(), 0, 0, shared_.window_widget());
    progress.setObjectName(QStringLiteral("zizCalibrationProgress"));
    progress.setWindowTitle(QCoreApplication::translate("MainWindow", "Generate Calibration"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();

    const auto clock = monotonic_seconds ? monotonic_seconds : [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    auto generate = generate_calibration;
    if (!generate)
        generate = [](const fs::path& f, const std::vector<long long>& c, const std::string& n, const fs::path& dir,
                      const fs::path& out) { return calibrator::generate_calibration(f, c, n, dir, "", "", "", out); };
    auto run = std::make_shared<CalibrationRun>();
    const double t0 = clock();
    // The worker touches only its copies and `run`; it is joined below, before anything reads `run`.
    std::jthread worker([run, generate, folder, channels, name = name.toStdString(), target] {
        try {
            run->path = generate(folder, channels, name, target.parent_path(), target);
        } catch (...) {
            run->error = std::current_exception();
        }
        run->done.store(true, std::memory_order_release);
    });
    while (!run->done.load(std::memory_order_acquire)) {
        const long long seconds = static_cast<long long>(std::floor(std::max(0.0, clock() - t0)));
        progress.setLabelText(
            placeholders::fill(ticking, {{"name", name}, {"take", take}, {"s", QString::number(seconds)}}));
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    worker.join();
    progress.close();
    if (run->error) {
        shared_.warn(QCoreApplication::translate("MainWindow", "Generate Calibration failed"),
                     failure_message(run->error));
        return std::nullopt;
    }
    return run->path;
}

}  // namespace kvr::gui
