#pragma once
// The plugin window tests' fixture: an offscreen main window with a temporary per-user data folder, the
// card-kits registry, scripted open dialog, warning and desktop, and logging tracks and device parts.
#include "plugins/plugin_wasm.h"
#include "plugins/wasm_native_tier_internal.h"

#include <QSettings>
#include <QStandardItemModel>
#include <QStatusBar>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "card_kits.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/parts/plugins/plugin_part_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "support/wav_files.h"
#include "views/selector/cascading_combo.h"
#include "window_test_support.h"

namespace kvr::gui::plugin_test {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;
using Table = std::vector<std::pair<std::string, fs::path>>;

inline fs::path fixture(const std::string& name) { return fs::path(KVR_WINDOW_PLUGIN_DIR) / name; }

class LoggingTracks final : public Tracks {
public:
    LoggingTracks(MainWindowContext& c, Log& log) : Tracks(c), log_(log) {}
    void sync_hw_for_file(const std::string& key) override {
        log_.push_back("sync " + key);
        Tracks::sync_hw_for_file(key);
    }

private:
    Log& log_;
};

class LoggingDevices final : public DeviceSelection {
public:
    LoggingDevices(MainWindowContext& c, Log& log) : DeviceSelection(c), log_(log) {}
    void refresh_aec_output_visible() override {
        log_.push_back("aec");
        DeviceSelection::refresh_aec_output_visible();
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

// How a test's window starts: `kits_later`, built as the program builds it (the start's changes of the kits wait
// for `on_shipped_kits_bound`); `wait_for_folder`, the start returns once the plugins folder has landed.
struct WindowStart {
    bool kits_later = false;
    bool wait_for_folder = true;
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

    void open_window(WindowStart start = {}) {
        MainWindowContext c = base_context();
        c.registry = registry_.get();
        c.shipped_kits_later = start.kits_later;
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
        shared().warning_box = [this](QWidget* parent, const QString& title, const QString& text) {
            EXPECT_EQ(parent, window_.get());
            warnings_.push_back(title.toStdString() + "|" + text.toStdString());
        };
        shared().get_open_file_names = [this](QWidget* parent, const QString& caption, const QString& start,
                                              const QString& filter) {
            EXPECT_EQ(parent, window_.get());
            dialogs_.push_back(caption.toStdString() + "|" + start.toStdString() + "|" + filter.toStdString());
            return chosen_;
        };
        // The plugins folder starts loading on the window's first turn of the event loop, and lands later.
        EXPECT_TRUE(test::pump_until([this] { return !plugins().autoload_pending_; }));
        if (start.wait_for_folder) {
            EXPECT_TRUE(test::pump_until([this] { return !plugins().folder_load_running(); }));
        }
        log_.clear();
    }
    // The plugins folder loaded again, once it has landed.
    void load_plugins_folder() {
        plugins().autoload_plugins();
        EXPECT_TRUE(test::pump_until([this] { return !plugins().folder_load_running(); }));
    }

    PluginLoading& plugins() { return window_->plugins().loading(); }
    ZizCalibrations& calibrations() { return window_->plugins().calibrations(); }
    PluginShared& shared() { return PluginPartInternals::shared(window_->plugins()); }
    auto& loaded_plugin_paths() { return PluginLoadingInternals::loaded_plugin_paths(plugins()); }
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
        plugins().on_load_plugin_clicked();
    }
    // A new two-channel recording opened as a drop, once it has loaded.
    FileWidget* open_recording(const std::string& name) {
        const std::string path = dir_.file(name);
        test::write_wav(path, 2, 48000, 4800);
        window_->open_dropped({QString::fromStdString(path)});
        EXPECT_TRUE(test::pump_until([&] {
            for (const auto& [key, lf] : LoadedFilesInternals::files(window_->loaded_files()))
                if (lf->loading) return false;
            return true;
        }));
        return LoadedFilesInternals::file_widget_for(window_->loaded_files(), path);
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
    // The plugin lines, without the note that the interpreter reads a module the compiled tier could not build in
    // its share of the file's budget: on a busy machine the translation or the compiler may run past it, and the
    // module still loads.
    std::vector<std::string> plugin_lines() const {
        std::vector<std::string> lines = diagnostics_.starting("[plugin]");
        std::erase_if(lines, [](const std::string& line) {
            return line.starts_with("[plugin] compiled WebAssembly tier unavailable (") &&
                   line.find("ran past the time the file's budget left for it") != std::string::npos;
        });
        return lines;
    }
    std::vector<std::string> skipped_lines() const { return diagnostics_.starting("[plugin] skipped "); }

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

}  // namespace kvr::gui::plugin_test
