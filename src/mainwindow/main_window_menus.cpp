// The main window's menu bar, the automatic normalization option, the manuals and the desktop hand-off, and
// the Help, Options and Debug actions that show information or open a file.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>

#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <utility>

#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "config/platform_support.h"
#include "config/runtime_paths.h"
#include "mainwindow/base/asset_paths.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/main_window.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "shell/i18n.h"
#include "shell/logging_setup.h"
#include "shell/winsparkle.h"

namespace kvr::gui {

namespace {

QString path_text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// A false answer of the desktop, in the words every hand-off reports it with.
class NoApplicationRegistered : public std::runtime_error {
public:
    NoApplicationRegistered() : std::runtime_error("no application is registered for this file") {}
};

// Why the desktop did not open a path, in the interface language; the failure's own words go to the log.
QString opening_failure(const std::exception& e) {
    diagnostic("[menu] opening failed: " + failure_text(e));
    if (dynamic_cast<const NoApplicationRegistered*>(&e))
        return QCoreApplication::translate("MainWindow", "no application is registered for this file");
    return failure_reason::clause(e);
}

// A menu entry whose handler's failures go to the window's crash report, never into Qt.
QAction* add_action(QMenu* menu, MainWindow* parent, std::function<void()> on_trigger) {
    auto* action = new QAction(parent);
    QObject::connect(action, &QAction::triggered, parent, [parent, on_trigger = std::move(on_trigger)](bool) {
        try {
            on_trigger();
        } catch (...) {
            parent->context().report_unhandled(std::current_exception());
        }
    });
    menu->addAction(action);
    return action;
}

void set_texts(QAction* action, const QString& text, const QString& tip) {
    action->setText(text);
    action->setStatusTip(tip);
}

}  // namespace

void MainWindow::_build_menubar() {
    QMenuBar* bar = menuBar();
    _build_file_menu(bar);

    menus_.options_menu = bar->addMenu(QString());
    menus_.auto_normalize_action = new QAction(this);
    menus_.auto_normalize_action->setCheckable(true);
    menus_.auto_normalize_action->setChecked(auto_normalize_);
    connect(menus_.auto_normalize_action, &QAction::toggled, this, [this](bool on) { on_auto_normalize_toggled(on); });
    menus_.options_menu->addAction(menus_.auto_normalize_action);

    menus_.language_menu = bar->addMenu(QString());
    menus_.language_group = new QActionGroup(this);
    menus_.language_group->setExclusive(true);
    const std::string current = i18n::current_language(context_.settings);
    for (const auto& [code, label] : i18n::SUPPORTED_LANGUAGES) {
        auto* action = new QAction(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())), this);
        action->setCheckable(true);
        action->setChecked(code == current);
        action->setData(QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
        connect(action, &QAction::triggered, this,
                [this, code = std::string(code)](bool) { on_language_changed(code); });
        menus_.language_group->addAction(action);
        menus_.language_menu->addAction(action);
    }

    menus_.tools_menu = bar->addMenu(QString());
    menus_.apply_doa_action =
        add_action(menus_.tools_menu, this, [this] { companion_windows_->on_apply_doa_clicked(); });
    menus_.ziz_calibrate_action =
        add_action(menus_.tools_menu, this, [this] { plugins_->calibrations().on_ziz_calibrate_clicked(); });
    menus_.ziz_calibrate_action->setVisible(dev_channel_);

    _build_help_menu(bar);
    _build_debug_menu(bar);
    retranslate_menubar();
}

void MainWindow::_build_file_menu(QMenuBar* bar) {
    menus_.file_menu = bar->addMenu(QString());
    menus_.open_action = add_action(menus_.file_menu, this, [this] { loaded_files_->on_load_clicked(); });
    menus_.open_action->setShortcut(QKeySequence::Open);
    menus_.samples_menu = menus_.file_menu->addMenu(QString());  // filled once its part is attached to the window
    PluginLoading* plugins = &plugins_->loading();
    ZizCalibrations* calibrations = &plugins_->calibrations();
    menus_.load_plugin_action = add_action(menus_.file_menu, this, [plugins] { plugins->on_load_plugin_clicked(); });
    menus_.open_plugins_action =
        add_action(menus_.file_menu, this, [plugins] { plugins->on_open_plugins_folder_clicked(); });
    menus_.load_ziz_action =
        add_action(menus_.file_menu, this, [calibrations] { calibrations->on_load_ziz_clicked(); });
    menus_.load_ziz_action->setVisible(dev_channel_);
    menus_.open_ziz_action =
        add_action(menus_.file_menu, this, [calibrations] { calibrations->on_open_ziz_folder_clicked(); });
    menus_.open_ziz_action->setVisible(dev_channel_);
    menus_.file_menu->addSeparator();
    menus_.exit_action = add_action(menus_.file_menu, this, [this] { close(); });
    menus_.exit_action->setShortcut(QKeySequence::Quit);
}

void MainWindow::_build_help_menu(QMenuBar* bar) {
    menus_.help_menu = bar->addMenu(QString());
    menus_.manuals_menu = menus_.help_menu->addMenu(QString());
    menus_.app_manual_action =
        add_action(menus_.manuals_menu, this, [this] { open_manual(std::string(APP_MANUAL_NAME_)); });
    menus_.app_manual_action->setText(QString::fromUtf8(APP_MANUAL_NAME_.data(), APP_MANUAL_NAME_.size()));
    menus_.app_manual_action->setShortcut(QKeySequence::HelpContents);
    menus_.manuals_menu->addSeparator();
    _fill_kit_manuals();
    menus_.check_update_action = add_action(menus_.help_menu, this, [this] { on_check_update_clicked(); });
    menus_.changelog_action = add_action(menus_.help_menu, this, [this] { on_changelog_clicked(); });
    menus_.licenses_action = add_action(menus_.help_menu, this, [this] { on_licenses_clicked(); });
    menus_.view_logs_action = add_action(menus_.help_menu, this, [this] { on_view_logs_clicked(); });
}

void MainWindow::_fill_kit_manuals() {
    for (const auto& [action, kit_name] : menus_.kit_manual_actions) delete action;
    menus_.kit_manual_actions.clear();
    std::set<std::filesystem::path> listed;
    for (const std::string& label : tracks_->hw_labels_for()) {
        const std::optional<std::filesystem::path> path = _kit_manual_path_of(label);
        if (!path || !listed.insert(*path).second) continue;
        const QString kit_name = QString::fromStdString(path->stem().string());
        QAction* action = add_action(menus_.manuals_menu, this, [this, bound = *path] { open_manual_path(bound); });
        action->setText(kit_name);
        menus_.kit_manual_actions.emplace_back(action, kit_name);
    }
}

void MainWindow::open_dropped(const QStringList& paths) { loaded_files_->open_or_hold(paths); }

void MainWindow::on_shipped_kits_bound() {
    // The files part's notice first: its held drops open on the next turn, after the caller's own step.
    const bool first = loaded_files_->on_shipped_kits_bound();
    _fill_kit_manuals();
    _retranslate_help_and_debug();
    plugins_->samples().populate_samples_menu(menus_.samples_menu);
    if (context_.shipped_kits_later && first) _change_kits_for_start();
}

void MainWindow::_build_debug_menu(QMenuBar* bar) {
    menus_.debug_menu = bar->addMenu(QString());
    PluginLoading* plugins = &plugins_->loading();
    Samples* samples = &plugins_->samples();
    menus_.reload_plugins_action =
        add_action(menus_.debug_menu, this, [plugins] { plugins->on_reload_plugins_clicked(); });
    menus_.clear_cache_action = add_action(menus_.debug_menu, this, [samples] { samples->on_clear_cache_clicked(); });
    menus_.open_benchmark_action = new QAction(this);
    connect(menus_.open_benchmark_action, &QAction::triggered, this, [this](bool) { on_open_benchmark_clicked(); });
    if (!METRICS_STALE_) menus_.debug_menu->addAction(menus_.open_benchmark_action);
    menus_.debug_menu->addSeparator();
    menus_.open_samples_action =
        add_action(menus_.debug_menu, this, [samples] { samples->on_open_samples_folder_clicked(); });
    menus_.view_settings_action = add_action(menus_.debug_menu, this, [this] { on_view_settings_clicked(); });
    menus_.debug_menu->addSeparator();
    menus_.update_orv_action = add_action(menus_.debug_menu, this, [this] { on_update_orv_firmware_clicked(); });
    menus_.debug_menu->menuAction()->setVisible(dev_channel_);
}

void MainWindow::retranslate_menubar() {
    menus_.file_menu->setTitle(QCoreApplication::translate("MainWindow", "&File"));
    menus_.options_menu->setTitle(QCoreApplication::translate("MainWindow", "&Options"));
    menus_.language_menu->setTitle(QCoreApplication::translate("MainWindow", "&Languages"));
    menus_.tools_menu->setTitle(QCoreApplication::translate("MainWindow", "&Tools"));
    menus_.help_menu->setTitle(QCoreApplication::translate("MainWindow", "&Help"));
    menus_.debug_menu->setTitle(QCoreApplication::translate("MainWindow", "&Debug"));
    menus_.samples_menu->setTitle(QCoreApplication::translate("MainWindow", "Load &Sample Recording"));
    menus_.manuals_menu->setTitle(QCoreApplication::translate("MainWindow", "&User Manuals"));

    set_texts(menus_.open_action, QCoreApplication::translate("MainWindow", "&Load Recording…"),
              QCoreApplication::translate("MainWindow", "Load one or more .wav or .flac files."));
    set_texts(menus_.load_plugin_action, QCoreApplication::translate("MainWindow", "Load &Plugin…"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Load one or more plugin Vantrel Kits from .kvp / .kvp2 plugin files, or from a .zip / .tar.bz2 "
                  "archive holding one."));
    set_texts(menus_.open_plugins_action, QCoreApplication::translate("MainWindow", "Open Plugins &Folder"),
              QCoreApplication::translate("MainWindow",
                                          "Open the folder the app loads .kvp plugins from in the file explorer."));
    set_texts(menus_.load_ziz_action,
              QCoreApplication::translate("MainWindow", "Load Generalized Beamformer &Calibration…"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Load .ziz calibrations for this session; those in the calibrations folder load at every start."));
    set_texts(menus_.open_ziz_action, QCoreApplication::translate("MainWindow", "Open &Generalized Beamformer Folder"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Open the folder of your Generalized Beamformer calibrations, which load at every start, in the "
                  "file explorer."));
    set_texts(menus_.exit_action, QCoreApplication::translate("MainWindow", "E&xit"),
              QCoreApplication::translate("MainWindow", "Quit the application."));
    set_texts(menus_.auto_normalize_action, QCoreApplication::translate("MainWindow", "Automatic &Normalization"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Peak-normalize each processed track for display so its waveform fills the ±1 range. When off, "
                  "tracks display at their raw output amplitude. Exported .wav files always carry the raw output "
                  "either way."));
    set_texts(menus_.apply_doa_action, QCoreApplication::translate("MainWindow", "&Apply DoA to Recording…"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Run direction-of-arrival (DoA) tracking over a recording already on disk. Pick the .wav or the "
                  ".avi; writes the tracked directions as <name>_doa.txt and the video with the dot drawn on it as "
                  "<name>_doa.avi. A Pellavine recording has no video: pick its .wav for the directions alone. With "
                  "an Audacity label file <name>.txt beside it, also scores the result and writes "
                  "<name>_score.png."));
    set_texts(menus_.ziz_calibrate_action,
              QCoreApplication::translate("MainWindow", "Generate Generalized Beamformer &Calibration…"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Measure a device from one of its 3QUEST takes and save the calibration as a .ziz file, which the "
                  "Generalized Beamformer lists."));
    _retranslate_help_and_debug();
}

void MainWindow::_retranslate_help_and_debug() {
    const QString manual_tip = QCoreApplication::translate("MainWindow", "Open the {name} user manual (PDF).");
    menus_.app_manual_action->setStatusTip(
        placeholders::fill(manual_tip, {{"name", QString::fromUtf8(APP_MANUAL_NAME_.data())}}));
    for (const auto& [action, kit_name] : menus_.kit_manual_actions)
        action->setStatusTip(placeholders::fill(manual_tip, {{"name", kit_name}}));
    set_texts(menus_.check_update_action, QCoreApplication::translate("MainWindow", "&Check for Update…"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Ask the Kelvarinth download server whether a newer version of the Vantrel Interface is "
                  "available."));
    set_texts(
        menus_.changelog_action, QCoreApplication::translate("MainWindow", "Change&log…"),
        QCoreApplication::translate("MainWindow", "Show the per-version history of changes to the Vantrel Interface."));
    set_texts(menus_.licenses_action, QCoreApplication::translate("MainWindow", "&Third-Party Licenses…"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Show the open-source notices and license texts of the third-party components bundled with this "
                  "application."));
    set_texts(
        menus_.view_logs_action, QCoreApplication::translate("MainWindow", "&View Logs"),
        QCoreApplication::translate(
            "MainWindow", "Open the current session's diagnostic log (application.log) in the default text editor."));
    set_texts(menus_.reload_plugins_action, QCoreApplication::translate("MainWindow", "&Reload Plugins"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Reload every loaded plugin (built-in and .kvp) from disk and invalidate every cached result, so "
                  "a recompile takes effect without restarting (development channel only)."));
    set_texts(menus_.clear_cache_action, QCoreApplication::translate("MainWindow", "&Clear Cache…"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Delete the downloaded sample recordings and speech-to-text models; they download again when next "
                  "needed (development channel only)."));
    set_texts(menus_.open_benchmark_action, QCoreApplication::translate("MainWindow", "Open &Benchmark Results"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Open the benchmark results behind each track's MCPS and memory, in the application that opens "
                  "CSV files (development channel only)."));
    set_texts(menus_.open_samples_action, QCoreApplication::translate("MainWindow", "Open Samples Folder"),
              QCoreApplication::translate("MainWindow",
                                          "Open the folder downloaded samples are cached in, in the file explorer."));
    set_texts(menus_.view_settings_action, QCoreApplication::translate("MainWindow", "View &Settings File"),
              QCoreApplication::translate(
                  "MainWindow",
                  "Open the user settings file (language, last export folder, ...) in the default text editor."));
    set_texts(menus_.update_orv_action, QCoreApplication::translate("MainWindow", "Update &Orv Firmware…"),
              QCoreApplication::translate(
                  "MainWindow", "Flash the Orv with the raw firmware the Vantrel needs (development channel only)."));
}

void MainWindow::on_auto_normalize_toggled(bool on) {
    if (on == auto_normalize_) return;
    auto_normalize_ = on;
    if (context_.settings) context_.settings->setValue(QString::fromUtf8(AUTO_NORMALIZE_KEY_.data()), on);
    for (QWidget* card : loaded_files_->cards())
        for (const int proc_id : tracks_->processor_pane_ids(card)) tracks_->refresh_proc(proc_id);
}

bool MainWindow::reveal_in_os(const QString& path) { return context_.reveal_in_os(path); }

void MainWindow::_reveal_or_report(const QString& path, const char* failure_template, const QString& path_for_message) {
    try {
        if (!reveal_in_os(path)) throw NoApplicationRegistered();
    } catch (const std::exception& e) {
        status_line_.show_error(placeholders::fill(QCoreApplication::translate("MainWindow", failure_template),
                                                   {{"path", path_for_message}, {"error", opening_failure(e)}}));
    }
}

void MainWindow::open_manual_path(const std::filesystem::path& path) {
    try {
        if (!reveal_in_os(path_text(path))) throw NoApplicationRegistered();
    } catch (const std::exception& e) {
        statusBar()->showMessage(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Failed to open {filename}: {error}"),
            {{"filename", QString::fromStdString(path.filename().string())}, {"error", opening_failure(e)}}));
    }
}

void MainWindow::open_manual(const std::string& name) {
    const std::optional<std::filesystem::path> path =
        context_.asset_roots ? manual_path(name, *context_.asset_roots) : manual_path(name);
    if (!path) {
        statusBar()->showMessage(placeholders::fill(
            QCoreApplication::translate("MainWindow",
                                        "User manual not found: {name}.pdf — please reinstall the application."),
            {{"name", QString::fromStdString(name)}}));
        return;
    }
    open_manual_path(*path);
}

std::optional<std::filesystem::path> MainWindow::_kit_manual_path_of(const std::string& hw_label) const {
    const kit_registry::Registry& registry = context_.registry ? *context_.registry : kit_registry::registry();
    const std::vector<std::string> keys = kit_asset_keys(hw_label, std::nullopt, registry);
    return context_.asset_roots ? manual_path_for_keys_(keys, *context_.asset_roots) : manual_path_for_keys_(keys);
}

void MainWindow::on_check_update_clicked() {
    const bool frozen = context_.is_frozen ? context_.is_frozen() : runtime_paths::is_frozen();
    if (!frozen) {
        statusBar()->showMessage(QCoreApplication::translate(
            "MainWindow", "Software update only works in the installed build, not when running from source."));
        return;
    }
    if (context_.check_update_with_ui) {
        context_.check_update_with_ui();
        return;
    }
    // The update library is a Windows DLL: a Linux build has none and says what updates it instead of naming
    // a file it never had.
    if (platform_support::LINUX) {
        statusBar()->showMessage(QCoreApplication::translate(
            "MainWindow",
            "Check for Update is not available on Linux: the Vantrel Interface for Linux is updated "
            "through the package or archive it was installed from."));
        return;
    }
    // A shipped build whose update library cannot be loaded says so instead of failing.
    if (const std::optional<std::string> failure = winsparkle::load_failure()) {
        diagnostic("[update] the update library is not available: " + *failure);
        statusBar()->showMessage(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Software update is not available in this build: {error}"),
            {{"error", QCoreApplication::translate("MainWindow",
                                                   "its update library could not be loaded (the log "
                                                   "has the details)")}}));
        return;
    }
    winsparkle::check_update_with_ui();
}

void MainWindow::on_view_logs_clicked() {
    const std::filesystem::path log = context_.log_path ? context_.log_path() : logging_setup::get_log_path();
    std::error_code ec;
    if (!std::filesystem::exists(log, ec)) {
        statusBar()->showMessage(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Log file not found: {path}"), {{"path", path_text(log)}}));
        return;
    }
    _reveal_or_report(path_text(log), QT_TRANSLATE_NOOP("MainWindow", "Failed to open log file {path}: {error}"),
                      path_text(log));
}

void MainWindow::on_view_settings_clicked() {
    if (!context_.settings) return;
    context_.settings->sync();
    const QString file = context_.settings->fileName();
    if (!QFileInfo::exists(file)) {
        statusBar()->showMessage(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Settings file not found: {path}"), {{"path", file}}));
        return;
    }
    _reveal_or_report(file, QT_TRANSLATE_NOOP("MainWindow", "Failed to open settings file {path}: {error}"), file);
}

void MainWindow::on_open_benchmark_clicked() {
    const std::optional<std::filesystem::path> report = benchmark_data_->results_path();
    if (!report) {
        statusBar()->showMessage(QCoreApplication::translate("MainWindow", "No benchmark results found."));
        return;
    }
    _reveal_or_report(path_text(*report), QT_TRANSLATE_NOOP("MainWindow", "Could not open {path}: {error}"),
                      path_text(*report));
}

}  // namespace kvr::gui
