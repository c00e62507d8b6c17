// Plugins in an offscreen main window with a temporary per-user data folder and the card-kits registry: File >
// Load Plugin (scripted dialog and warning) and drops, the loaded-plugin table, re-gating, the status bar and
// the remembered folder; the start-up scan of the plugins folder; Open Plugins Folder.
// The loader's header before any Qt header (Qt's `emit` macro).
#include "plugins/plugin_wasm.h"
#include "plugins/wasm_native_tier_internal.h"

#include <QSettings>
#include <QStandardItemModel>
#include <QStatusBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "card_kits.h"
#include "mainwindow/drop_targets.h"
#include "mainwindow/file_widget.h"
#include "mainwindow/main_window.h"
#include "registry/kit_registry.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "support/wav_files.h"
#include "views/cascading_combo.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;
using Table = std::vector<std::pair<std::string, fs::path>>;

const char* const DUPLICATE_1_0 =
    "a plugin version '1.0' is already loaded \xE2\x80\x94 plugin versions must be unique";

fs::path fixture(const std::string& name) { return fs::path(KVR_WINDOW_PLUGIN_DIR) / name; }

class LoggingTracks final : public Tracks {
public:
    LoggingTracks(MainWindowContext& c, Log& log) : Tracks(c), log_(log) {}
    void _sync_hw_for_file(const std::string& key) override {
        log_.push_back("sync " + key);
        Tracks::_sync_hw_for_file(key);
    }

private:
    Log& log_;
};

class LoggingDevices final : public DeviceSelection {
public:
    LoggingDevices(MainWindowContext& c, Log& log) : DeviceSelection(c), log_(log) {}
    void _refresh_aec_output_visible() override {
        log_.push_back("aec");
        DeviceSelection::_refresh_aec_output_visible();
    }

private:
    Log& log_;
};

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class PluginWindow : public WindowTestBase {
protected:
    // Compiled WebAssembly modules stay in the cache every other suite uses (the per-user one, taken before a
    // test points XDG_DATA_HOME at its own folder), not in each test's fresh data folder.
    static void SetUpTestSuite() { wasm_engine::native::set_cache_dir(wasm_engine::native::cache_dir()); }
    void SetUp() override {
        WindowTestBase::SetUp();
        registry_ = gui_test::make_card_kits_registry();
    }
    void TearDown() override {
        window_.reset();
        WindowTestBase::TearDown();
    }

    void open_window() {
        MainWindowContext c = base_context();
        c.registry = registry_.get();
        c.report_unhandled = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                unhandled_.push_back(error.what());
            }
        };
        c.open_with_desktop = [this](const QString& path) {
            log_.push_back("desktop " + path.toStdString());
            return desktop_answer_;
        };
        MainWindowParts parts;
        parts.tracks = [this](MainWindowContext& ctx) { return std::make_unique<LoggingTracks>(ctx, log_); };
        parts.device_selection = [this](MainWindowContext& ctx) { return std::make_unique<LoggingDevices>(ctx, log_); };
        window_ = std::make_unique<MainWindow>(std::move(c), std::move(parts));
        plugins().warning_box = [this](QWidget* parent, const QString& title, const QString& text) {
            EXPECT_EQ(parent, window_.get());
            warnings_.push_back(title.toStdString() + "|" + text.toStdString());
        };
        plugins().get_open_file_names = [this](QWidget* parent, const QString& caption, const QString& start,
                                               const QString& filter) {
            EXPECT_EQ(parent, window_.get());
            dialogs_.push_back(caption.toStdString() + "|" + start.toStdString() + "|" + filter.toStdString());
            return chosen_;
        };
        log_.clear();
    }

    PluginLoading& plugins() { return window_->plugin_loading(); }
    fs::path data_home() const { return dir_ / "data"; }
    fs::path plugins_dir() const { return data_home() / "KelvarinthVantrelInterface" / "plugins"; }
    std::string status() const { return window_->statusBar()->currentMessage().toStdString(); }
    std::string last_plugin_dir() { return settings().value("last_plugin_dir", "<unset>").toString().toStdString(); }

    // A copy of a test plugin at `relative` below `folder`.
    static fs::path place(const fs::path& folder, const std::string& fixture_name, const fs::path& relative) {
        fs::create_directories((folder / relative).parent_path());
        fs::copy_file(fixture(fixture_name), folder / relative, fs::copy_options::overwrite_existing);
        return folder / relative;
    }
    fs::path place(const std::string& fixture_name, const fs::path& relative) {
        return place(dir_.path(), fixture_name, relative);
    }
    // File > Load Plugin with the dialog answering `paths`.
    void load_plugins(const std::vector<fs::path>& paths) {
        chosen_.clear();
        for (const fs::path& p : paths) chosen_.append(QString::fromStdString(p.string()));
        plugins()._on_load_plugin_clicked();
    }
    // A new two-channel recording opened as a drop, once it has loaded.
    FileWidget* open_recording(const std::string& name) {
        const std::string path = dir_.file(name);
        test::write_wav(path, 2, 48000, 4800);
        window_->_on_drop({QString::fromStdString(path)});
        EXPECT_TRUE(test::pump_until([&] {
            for (const auto& [key, lf] : window_->loaded_files()._files)
                if (lf->loading) return false;
            return true;
        }));
        return window_->loaded_files()._file_widget_for(path);
    }
    // The card's enabled picker rows whose kit belongs to `family`.
    std::vector<QString> enabled_rows_of_family(FileWidget& card, const std::string& family) {
        auto* model = qobject_cast<QStandardItemModel*>(card.hardware_combo->model());
        std::vector<QString> out;
        for (int row = 0; row < card.hardware_combo->count(); ++row) {
            const QString label = card.hardware_combo->itemText(row);
            if (registry_->hardware_family_of(label.toStdString()) == family && model->item(row)->isEnabled())
                out.push_back(label);
        }
        return out;
    }
    std::vector<std::string> plugin_lines() const { return diagnostics_.starting("[plugin]"); }

    ScopedEnv xdg_{"XDG_DATA_HOME", data_home().string()};
    ScopedEnv local_app_data_{"LOCALAPPDATA", std::nullopt};
    test::DiagnosticLines diagnostics_;
    std::unique_ptr<kit_registry::Registry> registry_;
    std::unique_ptr<MainWindow> window_;
    Log log_;
    Log warnings_;
    Log dialogs_;
    Log unhandled_;
    QStringList chosen_;
    bool desktop_answer_ = true;
};

// ---- Load Plugin and drops

TEST_F(PluginWindow, TwoBuildsLoadTogetherEveryCardIsRegatedOnceAndOffersTheNewKits) {
    open_window();
    FileWidget* first = open_recording("first.wav");
    FileWidget* second = open_recording("second.wav");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(enabled_rows_of_family(*first, "Window Kit A (1.0)").empty());
    log_.clear();

    const fs::path good = place("good.kvp2", "builds/good.kvp2");
    const fs::path v2 = place("v2.kvp2", "builds/v2.kvp2");
    load_plugins({good, v2});

    EXPECT_EQ(dialogs_, (Log{"Select plugin(s)||Kelvarinth plugin (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;"
                             "All files (*)"}));
    EXPECT_EQ(status(), "Loaded 2 plugins: 1.0, 2.0.");
    EXPECT_EQ(log_, (Log{"sync " + dir_.file("first.wav"), "sync " + dir_.file("second.wav"), "aec"}));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(plugins()._loaded_plugin_paths, (Table{{"1.0", good}, {"2.0", v2}}));
    EXPECT_EQ(plugin_lines(),
              (Log{"[plugin] loaded '1.0': ['Alpha', 'Beta']", "[plugin] loaded '2.0': ['Alpha', 'Beta']"}));
    EXPECT_EQ(last_plugin_dir(), (dir_ / "builds").string());

    for (FileWidget* card : {first, second}) {
        const std::vector<QString> rows = enabled_rows_of_family(*card, "Window Kit A (1.0)");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_FALSE(enabled_rows_of_family(*card, "Window Kit B (2.0)").empty());
        EXPECT_TRUE(card->set_selected_hardware(rows.front()));
        EXPECT_EQ(card->selected_hardware(), rows.front());
    }

    // The next dialog starts in the remembered folder.
    chosen_.clear();
    plugins()._on_load_plugin_clicked();
    EXPECT_EQ(dialogs_.back().substr(0, dialogs_.back().find("|Kelvarinth")),
              "Select plugin(s)|" + (dir_ / "builds").string());
}

TEST_F(PluginWindow, AFileOfThreeInterfacesIsOnePlugin) {
    open_window();
    load_plugins({place("three.kvp2", "three.kvp2")});
    EXPECT_EQ(status(), "Loaded plugin \xE2\x80\x9C" "1.0\xE2\x80\x9D (3 interface(s)).");
    EXPECT_EQ(plugin_lines(), (Log{"[plugin] loaded '1.0': ['One', 'Two', 'Three']"}));
    EXPECT_EQ(log_, (Log{"aec"}));  // no card to re-gate; the echo-speaker picker once
}

TEST_F(PluginWindow, TheSameFileTwiceRegistersOnceAndListsTheSecondCopy) {
    open_window();
    const fs::path good = place("good.kvp2", "good.kvp2");
    load_plugins({good, good});
    EXPECT_EQ(plugins()._loaded_plugin_paths, (Table{{"1.0", good}}));
    EXPECT_EQ(warnings_, (Log{std::string("Load Plugin|These plugins could not be loaded:\n\n"
                                          "\xE2\x80\xA2 good.kvp2: ") +
                              DUPLICATE_1_0}));
    EXPECT_EQ(status(), "Loaded plugin \xE2\x80\x9C" "1.0\xE2\x80\x9D (2 interface(s)).");
    EXPECT_EQ(registry_->plugin_kit_labels().size(), 2u);

    // A later batch keeps the first source.
    const fs::path copy = place("good.kvp2", "elsewhere/good.kvp2");
    load_plugins({copy});
    EXPECT_EQ(plugins()._loaded_plugin_paths, (Table{{"1.0", good}}));
}

TEST_F(PluginWindow, EveryFailureIsOneLineNamedByItsFile) {
    open_window();
    open_recording("rec.wav");
    window_->statusBar()->showMessage("before");
    log_.clear();
    const fs::path echo = place("echo.kvp", "native/echo.kvp");
    const fs::path two = place("two.zip", "archives/kvblock-two.zip");
    const fs::path unnamed = place("unnamed.kvp2", "last/unnamed.kvp2");
    load_plugins({echo, two, unnamed});

    ASSERT_EQ(warnings_.size(), 1u);
    const std::string text = warnings_.front();
    const std::string head = "Load Plugin|These plugins could not be loaded:\n\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string echo_line = "\xE2\x80\xA2 echo.kvp: echo.kvp: Echo reads 2 loopback channels; this app plays 1\n";
    EXPECT_EQ(text.substr(head.size(), echo_line.size()), echo_line);
    const std::string two_line = "\xE2\x80\xA2 kvblock-two.zip: kvblock-two.zip";
    EXPECT_EQ(text.substr(head.size() + echo_line.size(), two_line.size()), two_line);
    const std::string last_line =
        "\n\xE2\x80\xA2 unnamed.kvp2: unnamed.kvp2: an interface reads 3 loopback channels; this app plays 1";
    EXPECT_EQ(text.substr(text.size() - last_line.size()), last_line);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);

    EXPECT_EQ(status(), "before");
    EXPECT_TRUE(log_.empty());  // no card re-gated
    EXPECT_TRUE(plugins()._loaded_plugin_paths.empty());
    EXPECT_TRUE(registry_->plugin_kit_labels().empty());
    EXPECT_EQ(last_plugin_dir(), (dir_ / "last").string());
}

TEST_F(PluginWindow, AnArchiveIsRememberedByItsOwnPathAndTheLastPathsFolderIsKeptWhenItFails) {
    open_window();
    const fs::path archive = place("good.zip", "zips/kvblock-good.zip");
    const fs::path bad = dir_.write("broken/bad.kvp", "not a library");
    load_plugins({archive, bad});
    EXPECT_EQ(plugins()._loaded_plugin_paths, (Table{{"1.0", archive}}));
    EXPECT_EQ(last_plugin_dir(), (dir_ / "broken").string());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_.front().find("\xE2\x80\xA2 bad.kvp: "), std::string::npos);
    EXPECT_EQ(status(), "Loaded plugin \xE2\x80\x9C" "1.0\xE2\x80\x9D (2 interface(s)).");
}

TEST_F(PluginWindow, ACancelledDialogChangesNothing) {
    open_window();
    settings().setValue("last_plugin_dir", "/kept");
    window_->statusBar()->showMessage("before");
    load_plugins({});
    EXPECT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(last_plugin_dir(), "/kept");
    EXPECT_EQ(status(), "before");
    EXPECT_TRUE(log_.empty());
}

TEST_F(PluginWindow, AFaultEndsTheBatchKeepsWhatRegisteredAndReachesTheCrashReport) {
    open_window();
    open_recording("rec.wav");
    settings().setValue("last_plugin_dir", "/kept");
    window_->statusBar()->showMessage("before");
    log_.clear();
    int calls = 0;
    plugins().load_wasm_plugins = [&](const fs::path& path, bool force) -> std::vector<PluginLoading::PluginPtr> {
        if (++calls == 2) throw std::logic_error("loader fault");
        const auto list = plugin_wasm::load_plugins(path, force);
        return {list.begin(), list.end()};
    };
    const fs::path good = place("good.kvp2", "good.kvp2");
    load_plugins({good, place("v2.kvp2", "v2.kvp2"), place("three.kvp2", "three.kvp2")});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(unhandled_, (Log{"loader fault"}));
    EXPECT_EQ(plugins()._loaded_plugin_paths, (Table{{"1.0", good}}));
    EXPECT_EQ(registry_->plugin_kit_labels().size(), 2u);
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(last_plugin_dir(), "/kept");
    EXPECT_EQ(status(), "before");

    // The same fault on a drop goes to the crash report too; the drop's recordings are not opened.
    calls = 1;
    const std::string rec = dir_.file("after.wav");
    test::write_wav(rec, 2, 48000, 480);
    emit window_->_files_host->files_dropped({QString::fromStdString(place("v2.kvp2", "drop/v2.kvp2").string()),
                                              QString::fromStdString(rec)});
    EXPECT_EQ(unhandled_, (Log{"loader fault", "loader fault"}));
    EXPECT_EQ(window_->loaded_files()._file_widget_for(rec), nullptr);

    // And through File > Load Recording, which hands its plugin files on the same way.
    calls = 1;
    window_->loaded_files().get_open_file_names = [&](QWidget*, const QString&, const QString&, const QString&) {
        return QStringList{QString::fromStdString(place("v2.kvp2", "menu/v2.kvp2").string())};
    };
    window_->_open_action->trigger();
    EXPECT_EQ(unhandled_, (Log{"loader fault", "loader fault", "loader fault"}));
}

TEST_F(PluginWindow, APluginDroppedWithARecordingIsRegisteredBeforeTheCardIsMade) {
    open_window();
    const std::string rec = dir_.file("take.wav");
    test::write_wav(rec, 2, 48000, 4800);
    const fs::path good = place("good.kvp2", "dropped/good.kvp2");
    window_->_on_drop({QString::fromStdString(rec), QString::fromStdString(good.string())});
    FileWidget* card = window_->loaded_files()._file_widget_for(rec);
    ASSERT_NE(card, nullptr);
    const std::vector<QString> rows = enabled_rows_of_family(*card, "Window Kit A (1.0)");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(card->set_selected_hardware(rows.front()));
    EXPECT_EQ(plugins()._loaded_plugin_paths, (Table{{"1.0", good}}));
    EXPECT_EQ(last_plugin_dir(), (dir_ / "dropped").string());
}

// ---- The plugins folder at start-up

TEST_F(PluginWindow, WithoutAPluginsFolderNothingIsLoadedLoggedOrMade) {
    open_window();
    EXPECT_TRUE(plugin_lines().empty());
    EXPECT_TRUE(plugins()._loaded_plugin_paths.empty());
    EXPECT_FALSE(fs::exists(data_home()));
}

TEST_F(PluginWindow, StartUpLoadsTheFoldersPluginsAndSkipsABrokenOneWithOneLine) {
    place(plugins_dir(), "good.kvp2", "vendor/good.kvp2");
    dir_.write(plugins_dir().lexically_relative(dir_.path()) / "vendor" / "bad.kvp", "not a library");
    dir_.write(plugins_dir().lexically_relative(dir_.path()) / "x.dll", "not a library");
    place(plugins_dir(), "v2.kvp2", "Other.KVP2");  // not matched on this system
    place(plugins_dir(), "good.zip", "kvblock-good.zip");
    place(plugins_dir(), "good.tar.bz2", "kvblock-good_kvp.tar.bz2");
    open_window();
    const Log lines = plugin_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().rfind("[plugin] skipped bad.kvp: ", 0), 0u) << lines.front();
    EXPECT_EQ(plugins()._loaded_plugin_paths, (Table{{"1.0", plugins_dir() / "vendor" / "good.kvp2"}}));
    EXPECT_EQ(registry_->plugin_kit_labels().size(), 2u);
    EXPECT_EQ(last_plugin_dir(), "<unset>");
    EXPECT_TRUE(window_->statusBar()->currentMessage().isEmpty());
}

TEST_F(PluginWindow, TwoCopiesOfOneBuildRegisterTheFirstInPathOrder) {
    place(plugins_dir(), "good.kvp2", "b/good.kvp2");
    place(plugins_dir(), "good.kvp2", "a/good.kvp2");
    open_window();
    EXPECT_EQ(plugins()._loaded_plugin_paths, (Table{{"1.0", plugins_dir() / "a" / "good.kvp2"}}));
    EXPECT_EQ(plugin_lines(), (Log{std::string("[plugin] skipped good.kvp2: ") + DUPLICATE_1_0}));
}

TEST_F(PluginWindow, TheScanFollowsThePlatformsCaseRule) {
    open_window();
    place(plugins_dir(), "good.kvp2", "a/x.kvp2");
    dir_.write(plugins_dir().lexically_relative(dir_.path()) / "a.kvp", "not a library");
    place(plugins_dir(), "v2.kvp2", "B.kvp2");
    dir_.write(plugins_dir().lexically_relative(dir_.path()) / "c" / "Model.KVP", "not a library");

    plugins()._windows_path_rules = false;
    plugins()._autoload_plugins();
    EXPECT_EQ(plugins()._loaded_plugin_paths,
              (Table{{"2.0", plugins_dir() / "B.kvp2"}, {"1.0", plugins_dir() / "a" / "x.kvp2"}}));
    Log lines = plugin_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[plugin] skipped a.kvp: ", 0), 0u);

    // The Windows rules in a fresh registry: Model.KVP is matched, and a sub-folder "a" sorts before "a.kvp".
    registry_ = gui_test::make_card_kits_registry();
    window_->context().registry = registry_.get();
    plugins()._loaded_plugin_paths.clear();
    diagnostics_.clear();
    plugins()._windows_path_rules = true;
    plugins()._autoload_plugins();
    EXPECT_EQ(plugins()._loaded_plugin_paths,
              (Table{{"1.0", plugins_dir() / "a" / "x.kvp2"}, {"2.0", plugins_dir() / "B.kvp2"}}));
    lines = plugin_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("[plugin] skipped a.kvp: ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("[plugin] skipped Model.KVP: ", 0), 0u);
}

TEST_F(PluginWindow, TheScanNamesTheTypeOfAFaultAndGoesOn) {
    open_window();
    place(plugins_dir(), "good.kvp2", "a.kvp2");
    place(plugins_dir(), "v2.kvp2", "b.kvp2");
    place(plugins_dir(), "three.kvp2", "c.kvp2");
    fs::create_directory_symlink(dir_ / "elsewhere", plugins_dir() / "linked");
    place("v2.kvp2", "elsewhere/never.kvp2");
    plugins().load_wasm_plugins = [](const fs::path& path, bool force) -> std::vector<PluginLoading::PluginPtr> {
        if (path.filename() == "a.kvp2") throw std::logic_error("loader fault");
        if (path.filename() == "b.kvp2")
            throw fs::filesystem_error("cannot read", path, std::make_error_code(std::errc::permission_denied));
        const auto list = plugin_wasm::load_plugins(path, force);
        return {list.begin(), list.end()};
    };
    plugins()._autoload_plugins();
    const Log lines = plugin_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[plugin] skipped a.kvp2: logic_error: loader fault");
    EXPECT_EQ(lines[1].rfind("[plugin] skipped b.kvp2: ", 0), 0u);
    EXPECT_EQ(lines[1].find("filesystem_error"), std::string::npos) << lines[1];
    EXPECT_EQ(plugins()._loaded_plugin_paths, (Table{{"1.0", plugins_dir() / "c.kvp2"}}));
}

// ---- Open Plugins Folder

TEST_F(PluginWindow, OpenPluginsFolderMakesTheFolderAndHandsItToTheDesktop) {
    open_window();
    window_->statusBar()->showMessage("before");
    window_->_open_plugins_action->trigger();
    EXPECT_TRUE(fs::is_directory(plugins_dir()));
    EXPECT_EQ(log_, (Log{"desktop " + plugins_dir().string()}));
    EXPECT_EQ(status(), "before");
    window_->_open_plugins_action->trigger();
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_EQ(status(), "before");

    desktop_answer_ = false;
    window_->_open_plugins_action->trigger();
    EXPECT_EQ(status(), "Failed to open plugins folder: no file manager is registered");
}

TEST_F(PluginWindow, AFileInThePlaceOfTheFolderGivesTheSystemsMessage) {
    open_window();
    dir_.write(plugins_dir().lexically_relative(dir_.path()), "a file");
    plugins()._on_open_plugins_folder_clicked();
    const std::string prefix = "Failed to open plugins folder: ";
    EXPECT_EQ(status().substr(0, prefix.size()), prefix);
    EXPECT_GT(status().size(), prefix.size());
    EXPECT_EQ(status().find("no file manager"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(plugins_dir()));
    EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace kvr::gui
