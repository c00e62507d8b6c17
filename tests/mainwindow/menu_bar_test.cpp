// The main window's menu bar: entries per release channel, every text against its table, the language menu,
// the manuals, automatic normalization and the Help, Options and Debug actions.
#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/fake_audio_backend.h"
#include "config/platform_support.h"
#include "config/vantrel_config.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "shell/i18n.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

using CallLog = std::vector<std::string>;

// Test cards: each card's panes are given by hand; every refresh and kit-label query is logged.
class CardTracks final : public Tracks {
public:
    CardTracks(MainWindowContext& c, CallLog& log, std::vector<std::string> labels)
        : Tracks(c), log_(log), labels_(std::move(labels)) {}
    std::vector<std::string> hw_labels_for() override { return labels_; }
    std::vector<int> processor_pane_ids(QWidget* card) override { return panes.at(card); }
    void refresh_proc(int proc_id) override { log_.push_back("refresh " + std::to_string(proc_id)); }
    std::map<QWidget*, std::vector<int>> panes;

private:
    CallLog& log_;
    std::vector<std::string> labels_;
};

class ClosingCompanions final : public CompanionWindows {
public:
    ClosingCompanions(MainWindowContext& c, CallLog& log) : CompanionWindows(c), log_(log) {}
    void close_all() override { log_.push_back("companions closed"); }

private:
    CallLog& log_;
};

// A benchmark-data part without a report anywhere.
class NoBenchmarkData final : public BenchmarkData {
public:
    using BenchmarkData::BenchmarkData;
    std::optional<std::filesystem::path> results_path() override { return std::nullopt; }
};

class MenuBar : public WindowTestBase {
protected:
    MainWindowContext context() {
        MainWindowContext c = base_context();
        c.asset_roots = AssetRoots{dir_.path() / "bundle", std::nullopt};
        c.update_set_lang = [this](const std::string& code) { log_.push_back("set_lang " + code); };
        c.check_update_with_ui = [this] { log_.push_back("check_update_with_ui"); };
        c.is_frozen = [] { return false; };
        c.open_with_desktop = [this](const QString& path) {
            log_.push_back("open " + path.toStdString());
            return desktop_answer_;
        };
        return c;
    }
    std::unique_ptr<MainWindow> window(std::vector<std::string> labels = {}, bool benchmark_report = true) {
        MainWindowParts parts;
        if (!benchmark_report)
            parts.benchmark_data = [](MainWindowContext& c) { return std::make_unique<NoBenchmarkData>(c); };
        parts.tracks = [this, labels](MainWindowContext& c) { return std::make_unique<CardTracks>(c, log_, labels); };
        parts.companion_windows = [this](MainWindowContext& c) { return std::make_unique<ClosingCompanions>(c, log_); };
        return std::make_unique<MainWindow>(context(), std::move(parts));
    }
    void add_manual(const std::string& name) const { dir_.write("bundle/assets/manuals/" + name + ".pdf", "%PDF"); }
    static QString message(MainWindow& w) { return w.status_bar_items().status->currentMessage(); }

    CallLog log_;
    bool desktop_answer_ = true;
};

// The visible entries of a menu: texts, "-" for a separator.
std::vector<QString> visible_entries(const QMenu* menu) {
    std::vector<QString> out;
    for (const QAction* a : menu->actions())
        if (a->isVisible()) out.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST_F(MenuBar, StableShowsFiveMenusAndOnlyTheStableEntries) {
    auto w = window();
    std::vector<QString> bar;
    for (QAction* a : w->menuBar()->actions())
        if (a->isVisible()) bar.push_back(a->text());
    EXPECT_EQ(bar, (std::vector<QString>{"&File", "&Options", "&Languages", "&Tools", "&Help"}));
    EXPECT_EQ(visible_entries(w->menus().file_menu),
              (std::vector<QString>{"&Load Recording…", "Load &Sample Recording", "Load &Plugin…",
                                    "Open Plugins &Folder", "-", "E&xit"}));
    EXPECT_EQ(visible_entries(w->menus().tools_menu), (std::vector<QString>{"&Apply DoA to Recording…"}));
    EXPECT_EQ(w->menus().file_menu->actions().at(1), w->menus().samples_menu->menuAction());
}

TEST_F(MenuBar, TheDevelopmentChannelShowsTheDebugMenuAndEveryEntry) {
    setenv("KVR_UPDATE_CHANNEL", "development", 1);
    auto w = window();
    std::vector<QString> bar;
    for (QAction* a : w->menuBar()->actions())
        if (a->isVisible()) bar.push_back(a->text());
    EXPECT_EQ(bar, (std::vector<QString>{"&File", "&Options", "&Languages", "&Tools", "&Help", "&Debug"}));
    EXPECT_EQ(visible_entries(w->menus().file_menu).size(), 8u);
    EXPECT_EQ(visible_entries(w->menus().tools_menu).size(), 2u);
    EXPECT_EQ(visible_entries(w->menus().debug_menu),
              (std::vector<QString>{"&Reload Plugins", "&Clear Cache…", "Open &Benchmark Results", "-",
                                    "Open Samples Folder", "View &Settings File", "-", "Update &Orv Firmware…"}));
    for (QMenu* menu : {w->menus().file_menu, w->menus().help_menu, w->menus().debug_menu})
        menu->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/menu_") +
                          menu->title().remove('&') + ".png");
}

TEST_F(MenuBar, EveryTitleTextStatusTipAndShortcutAsTheTablesGiveThem) {
    auto w = window();
    struct Row {
        QAction* action;
        const char* text;
        const char* tip;
        QKeySequence shortcut;
    };
    const Row rows[] = {
        {w->menus().file_menu->menuAction(), "&File", "", {}},
        {w->menus().options_menu->menuAction(), "&Options", "", {}},
        {w->menus().language_menu->menuAction(), "&Languages", "", {}},
        {w->menus().tools_menu->menuAction(), "&Tools", "", {}},
        {w->menus().help_menu->menuAction(), "&Help", "", {}},
        {w->menus().debug_menu->menuAction(), "&Debug", "", {}},
        {w->menus().samples_menu->menuAction(), "Load &Sample Recording", "", {}},
        {w->menus().manuals_menu->menuAction(), "&User Manuals", "", {}},
        {w->menus().open_action, "&Load Recording…", "Load one or more .wav or .flac files.", QKeySequence::Open},
        {w->menus().load_plugin_action,
         "Load &Plugin…",
         "Load one or more plugin Vantrel Kits from .kvp / .kvp2 plugin files, or from a .zip / .tar.bz2 archive "
         "holding one.",
         {}},
        {w->menus().open_plugins_action,
         "Open Plugins &Folder",
         "Open the folder the app loads .kvp plugins from in the file explorer.",
         {}},
        {w->menus().load_ziz_action,
         "Load Generalized Beamformer &Calibration…",
         "Load .ziz calibrations for this session; those in the calibrations folder load at every start.",
         {}},
        {w->menus().open_ziz_action,
         "Open &Generalized Beamformer Folder",
         "Open the folder of your Generalized Beamformer calibrations, which load at every start, in the file "
         "explorer.",
         {}},
        {w->menus().exit_action, "E&xit", "Quit the application.", QKeySequence::Quit},
        {w->menus().auto_normalize_action,
         "Automatic &Normalization",
         "Peak-normalize each processed track for display so its waveform fills the ±1 range. When off, tracks "
         "display at their raw output amplitude. Exported .wav files always carry the raw output either way.",
         {}},
        {w->menus().apply_doa_action,
         "&Apply DoA to Recording…",
         "Run direction-of-arrival (DoA) tracking over a recording already on disk. Pick the .wav or the .avi; "
         "writes the tracked directions as <name>_doa.txt and the video with the dot drawn on it as <name>_doa.avi. "
         "A Pellavine recording has no video: pick its .wav for the directions alone. With an Audacity label file "
         "<name>.txt beside it, also scores the result and writes <name>_score.png.",
         {}},
        {w->menus().ziz_calibrate_action,
         "Generate Generalized Beamformer &Calibration…",
         "Measure a device from one of its 3QUEST takes and save the calibration as a .ziz file, which the "
         "Generalized Beamformer lists.",
         {}},
        {w->menus().app_manual_action, "Kelvarinth Vantrel Interface",
         "Open the Kelvarinth Vantrel Interface user manual (PDF).", QKeySequence::HelpContents},
        {w->menus().check_update_action,
         "&Check for Update…",
         "Ask the Kelvarinth download server whether a newer version of the Vantrel Interface is available.",
         {}},
        {w->menus().changelog_action,
         "Change&log…",
         "Show the per-version history of changes to the Vantrel Interface.",
         {}},
        {w->menus().licenses_action,
         "&Third-Party Licenses…",
         "Show the open-source notices and license texts of the third-party components bundled with this "
         "application.",
         {}},
        {w->menus().view_logs_action,
         "&View Logs",
         "Open the current session's diagnostic log (application.log) in the default text editor.",
         {}},
        {w->menus().reload_plugins_action,
         "&Reload Plugins",
         "Reload every loaded plugin (built-in and .kvp) from disk and invalidate every cached result, so a "
         "recompile takes effect without restarting (development channel only).",
         {}},
        {w->menus().clear_cache_action,
         "&Clear Cache…",
         "Delete the downloaded sample recordings and speech-to-text models; they download again when next needed "
         "(development channel only).",
         {}},
        {w->menus().open_benchmark_action,
         "Open &Benchmark Results",
         "Open the benchmark results behind each track's MCPS and memory, in the application that opens CSV files "
         "(development channel only).",
         {}},
        {w->menus().open_samples_action,
         "Open Samples Folder",
         "Open the folder downloaded samples are cached in, in the file explorer.",
         {}},
        {w->menus().view_settings_action,
         "View &Settings File",
         "Open the user settings file (language, last export folder, ...) in the default text editor.",
         {}},
        {w->menus().update_orv_action,
         "Update &Orv Firmware…",
         "Flash the Orv with the raw firmware the Vantrel needs (development channel only).",
         {}},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.action, nullptr) << r.text;
        EXPECT_EQ(r.action->text(), QString::fromUtf8(r.text));
        EXPECT_EQ(r.action->statusTip(), QString::fromUtf8(r.tip)) << r.text;
        EXPECT_EQ(r.action->shortcut(), r.shortcut) << r.text;
        EXPECT_EQ(r.action->isCheckable(), r.action == w->menus().auto_normalize_action) << r.text;
        // Hidden actions read disabled; the samples submenu is disabled while it lists no clip.
        if (r.action != w->menus().samples_menu->menuAction()) {
            EXPECT_TRUE(r.action->isEnabled() || !r.action->isVisible()) << r.text;
        }
    }
}

TEST_F(MenuBar, LanguagesSwitchInPlaceAndTheCheckedOneCanBeChosenAgain) {
    qputenv("POSTPROCESS_TRANSLATIONS_DIR", KVR_TRANSLATIONS_DIR);
    QTranslator fr;
    ASSERT_TRUE(fr.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_fr.qm")));
    settings().setValue("ui_language", "en");
    auto w = window();
    const QList<QAction*> languages = w->menus().language_group->actions();
    ASSERT_EQ(languages.size(), 7);
    EXPECT_TRUE(w->menus().language_group->isExclusive());
    std::vector<QString> names;
    int checked = 0;
    QAction* french = nullptr;
    for (QAction* a : languages) {
        names.push_back(a->text());
        checked += a->isChecked();
        if (a->data().toString() == "fr") french = a;
    }
    EXPECT_EQ(names,
              (std::vector<QString>{"English", "Français", "简体中文", "繁體中文", "日本語", "한국어", "हिन्दी"}));
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(languages.front()->isChecked());
    ASSERT_NE(french, nullptr);

    french->trigger();
    QEvent announcement(QEvent::LanguageChange);  // what installing a translator announces while the loop runs
    QCoreApplication::sendEvent(QCoreApplication::instance(), &announcement);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(french->isChecked());
    EXPECT_EQ(w->menus().file_menu->title(), fr.translate("MainWindow", "&File"));
    EXPECT_NE(w->menus().file_menu->title(), "&File");
    EXPECT_EQ(w->toolbar().add_recorder_btn->text(), fr.translate("MainWindow", "Live Recording"));
    EXPECT_EQ(w->menus().app_manual_action->text(), "Kelvarinth Vantrel Interface");
    EXPECT_EQ(w->menus().app_manual_action->statusTip(),
              fr.translate("MainWindow", "Open the {name} user manual (PDF).")
                  .replace("{name}", "Kelvarinth Vantrel Interface"));
    EXPECT_EQ(languages.at(1)->text(), "Français");
    EXPECT_EQ(log_, CallLog{"set_lang fr"});
    french->trigger();
    EXPECT_TRUE(french->isChecked());
    EXPECT_EQ(log_, (CallLog{"set_lang fr", "set_lang fr"}));
}

TEST_F(MenuBar, KitManualsOneEntryPerFileAtTheFirstLabelsPlace) {
    add_manual("Kelvarinth Vantrel Interface");
    add_manual("Orv");
    add_manual("Torvu");
    auto w = window({"Orv · Mk1", "Quillon", "Torvu", "Orv · Mk2"});
    std::vector<QString> entries = visible_entries(w->menus().manuals_menu);
    EXPECT_EQ(entries, (std::vector<QString>{"Kelvarinth Vantrel Interface", "-", "Orv", "Torvu"}));
    ASSERT_EQ(w->menus().kit_manual_actions.size(), 2u);
    EXPECT_EQ(w->menus().kit_manual_actions[0].second, "Orv");
    EXPECT_EQ(w->menus().kit_manual_actions[0].first->statusTip(), "Open the Orv user manual (PDF).");
    w->menus().kit_manual_actions[1].first->trigger();
    EXPECT_EQ(log_, CallLog{"open " + (dir_.path() / "bundle/assets/manuals/Torvu.pdf").string()});
}

TEST_F(MenuBar, TheApplicationManualIsLookedUpAtEachUseAndFailuresAreReported) {
    auto w = window({"Quillon"});
    EXPECT_EQ(visible_entries(w->menus().manuals_menu), (std::vector<QString>{"Kelvarinth Vantrel Interface", "-"}));
    w->menus().app_manual_action->trigger();
    EXPECT_EQ(message(*w),
              "User manual not found: Kelvarinth Vantrel Interface.pdf \u2014 please reinstall the application.");
    EXPECT_TRUE(log_.empty());

    add_manual("Kelvarinth Vantrel Interface");  // added after start
    w->menus().app_manual_action->trigger();
    EXPECT_EQ(log_,
              CallLog{"open " + (dir_.path() / "bundle/assets/manuals/Kelvarinth Vantrel Interface.pdf").string()});
    desktop_answer_ = false;
    w->menus().app_manual_action->trigger();
    EXPECT_EQ(message(*w),
              "Failed to open Kelvarinth Vantrel Interface.pdf: no application is registered for this file");
}

TEST_F(MenuBar, NormalizationRescalesEveryPaneInCardOrderAndWritesOnlyOnAChange) {
    auto w = window();
    auto& tracks = dynamic_cast<CardTracks&>(w->tracks());
    FileWidget first(QStringLiteral("a"), QStringLiteral("a"), {}),
        second(QStringLiteral("b"), QStringLiteral("b"), {});
    tracks.panes = {{&first, {1, 2}}, {&second, {3}}};
    LoadedFilesInternals::file_widgets(w->loaded_files()) = {&second, &first};
    auto buf = std::make_shared<dsp::AudioBlock>();
    buf->data.resize(16);
    TracksInternals::proc_cache(tracks).put(ProcCacheKey{}, buf, 1.0);
    ASSERT_TRUE(w->menus().auto_normalize_action->isChecked());

    w->on_auto_normalize_toggled(true);
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(settings().contains("auto_normalize"));

    w->menus().auto_normalize_action->setChecked(false);
    EXPECT_FALSE(w->auto_normalize());
    EXPECT_EQ(settings().value("auto_normalize").toBool(), false);
    w->menus().auto_normalize_action->setChecked(true);
    EXPECT_TRUE(w->auto_normalize());
    EXPECT_EQ(settings().value("auto_normalize").toBool(), true);
    EXPECT_EQ(log_, (CallLog{"refresh 3", "refresh 1", "refresh 2", "refresh 3", "refresh 1", "refresh 2"}));
    EXPECT_EQ(TracksInternals::proc_cache(tracks).size(), 1u);
    EXPECT_EQ(TracksInternals::proc_cache(tracks).bytes(), 64);
}

TEST_F(MenuBar, AStoredFalseChecksNothingAndCallsNoHandler) {
    settings().setValue("auto_normalize", false);
    auto w = window();
    EXPECT_FALSE(w->auto_normalize());
    EXPECT_FALSE(w->menus().auto_normalize_action->isChecked());
    EXPECT_TRUE(log_.empty());
}

TEST_F(MenuBar, CheckForUpdateFromSourceAndInAShippedBuildWithoutTheLibrary) {
    auto w = window();
    w->menus().check_update_action->trigger();
    EXPECT_EQ(message(*w), "Software update only works in the installed build, not when running from source.");
    EXPECT_TRUE(log_.empty());

    MainWindowContext& c = w->context();
    c.is_frozen = [] { return true; };
    w->menus().check_update_action->trigger();
    EXPECT_EQ(log_, CallLog{"check_update_with_ui"});
    c.check_update_with_ui = nullptr;  // the update library itself: a Windows DLL, absent from Linux builds
    w->menus().check_update_action->trigger();
    if (platform_support::LINUX) {
        // Names what updates the Linux build, not the DLL a Linux build never has.
        EXPECT_EQ(message(*w),
                  "Check for Update is not available on Linux: the Vantrel Interface for Linux is "
                  "updated through the package or archive it was installed from.");
        EXPECT_FALSE(message(*w).contains(".dll", Qt::CaseInsensitive));
    } else {
        EXPECT_TRUE(message(*w).startsWith("Software update is not available in this build: "))
            << message(*w).toStdString();
    }
}

TEST_F(MenuBar, ViewLogsReportsAMissingLogAndARefusal) {
    auto w = window();
    const std::filesystem::path log = dir_.write("application.log", "line\n");
    w->context().log_path = [log] { return log; };
    desktop_answer_ = false;
    w->menus().view_logs_action->trigger();
    EXPECT_EQ(message(*w), QString::fromStdString("Failed to open log file " + log.string() +
                                                  ": no application is registered for this file"));
    EXPECT_EQ(log_, CallLog{"open " + log.string()});
    std::filesystem::remove(log);
    w->menus().view_logs_action->trigger();
    EXPECT_EQ(message(*w), QString::fromStdString("Log file not found: " + log.string()));
    EXPECT_EQ(log_.size(), 1u);
}

// A refused hand-off of the settings file names the file, on the error line.
TEST_F(MenuBar, ViewSettingsNamesTheFileItCouldNotOpen) {
    auto w = window();
    w->context().open_with_desktop = [](const QString&) { return false; };
    settings().setValue("last_export_dir", "/tmp/exports");
    w->menus().view_settings_action->trigger();
    const QString expected =
        "Failed to open settings file " + settings().fileName() + ": no application is registered for this file";
    EXPECT_EQ(message(*w), expected);
    EXPECT_EQ(w->status_bar_items().error_status->text(), expected);
}

TEST_F(MenuBar, ViewSettingsOpensAFlushedFileAndItsKeyWorksOnStableWhileTheWindowIsActive) {
    auto w = window();
    std::string seen;
    w->context().open_with_desktop = [&](const QString& path) {
        std::ifstream in(path.toStdString());
        seen.assign(std::istreambuf_iterator<char>(in), {});
        return true;
    };
    settings().setValue("last_export_dir", "/tmp/exports");
    w->menus().view_settings_action->trigger();
    EXPECT_NE(seen.find("last_export_dir=/tmp/exports"), std::string::npos) << seen;

    ASSERT_FALSE(w->menus().debug_menu->menuAction()->isVisible());
    seen.clear();
    w->showNormal();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(seen.empty());

    seen.clear();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(seen.empty());
}

TEST_F(MenuBar, NoBenchmarkReport) {
    setenv("KVR_UPDATE_CHANNEL", "development", 1);
    auto w = window({}, false);
    w->menus().open_benchmark_action->trigger();
    EXPECT_EQ(message(*w), "No benchmark results found.");
    EXPECT_TRUE(log_.empty());
}

// A program run from the build tree finds the report kept in the source tree.
TEST_F(MenuBar, OpenBenchmarkResultsOpensTheReportItFinds) {
    setenv("KVR_UPDATE_CHANNEL", "development", 1);
    auto w = window();
    w->menus().open_benchmark_action->trigger();
    const std::filesystem::path report =
        std::filesystem::path(KVR_TEST_SOURCE_DIR) / "kvblock/library_header/vantrel_kits/benchmark_results.csv";
    EXPECT_EQ(log_, CallLog{"open " + report.string()});
    desktop_answer_ = false;
    w->menus().open_benchmark_action->trigger();
    EXPECT_EQ(message(*w), QString::fromStdString("Could not open " + report.string() +
                                                  ": no application is registered for this file"));
}

TEST_F(MenuBar, EachChangelogOpeningMakesAFreshDialogInTheLanguageOfThatMoment) {
    qputenv("POSTPROCESS_TRANSLATIONS_DIR", KVR_TRANSLATIONS_DIR);
    auto w = window();
    std::vector<QString> made;
    w->context().make_changelog_dialog = [&](QWidget* parent) {
        auto dialog = std::make_unique<QDialog>(parent);
        made.push_back(QCoreApplication::translate("MainWindow", "Live Recording"));
        EXPECT_EQ(dialog->parentWidget(), w.get());
        QTimer::singleShot(0, dialog.get(), &QDialog::reject);
        return dialog;
    };
    w->menus().changelog_action->trigger();
    w->on_language_changed("fr");
    w->menus().changelog_action->trigger();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], "Live Recording");
    EXPECT_NE(made[1], "Live Recording");
    EXPECT_TRUE(w->findChildren<QDialog*>().isEmpty());
}

TEST_F(MenuBar, ExitClosesThroughTheCloseHandling) {
    auto w = window();
    w->show();
    w->menus().exit_action->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(log_, CallLog{"companions closed"});
}

}  // namespace
}  // namespace kvr::gui
