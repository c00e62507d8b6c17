// `run` with every outside operation replaced by a recording spy, on the test's own application object: the
// order of the start-up steps, the stored release channel, the update feed (shipped builds only), the icon,
// and the command-line recordings that reach _on_drop once the window is shown.
#include <QEvent>
#include <QSettings>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <fstream>
#include <iostream>
#include <optional>

#include <gtest/gtest.h>

#include "audio/fake_audio_backend.h"
#include "command_line_files.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/run.h"
#include "mainwindow/run_internal.h"
#include "plugins/wasm_native_tier_internal.h"
#include "plugins/wasm_runtime.h"
#include "support/data_dir.h"
#include "support/diagnostic_lines.h"
#include "support/long_accessor_module.h"

namespace kvr::gui {
namespace {

struct Spy {
    std::vector<std::string> calls;
    std::vector<winsparkle::ConfigureArgs> configured;
    std::vector<QStringList> drops;
};

class SpyLoadedFiles final : public LoadedFiles {
public:
    SpyLoadedFiles(MainWindowContext& context, Spy& spy) : LoadedFiles(context), spy_(spy) {}
    void open_dropped(const QStringList& paths) override {
        spy_.calls.push_back("_on_drop");
        spy_.drops.push_back(paths);
    }

private:
    Spy& spy_;
};

// Records the window's first show and closes it a few turns of the event loop later (after queued drops).
class ShowSpy final : public QObject {
public:
    ShowSpy(QWidget* window, Spy& spy) : QObject(window), window_(window), spy_(spy) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            spy_.calls.push_back("show");
            QTimer::singleShot(0, window_, [w = window_] { QTimer::singleShot(0, w, [w] { w->close(); }); });
        }
        return false;
    }

private:
    QWidget* window_;
    Spy& spy_;
    bool shown_ = false;
};

struct Options {
    bool frozen = true;
    PlatformFlags platform{false, false, true, "x64"};
    std::optional<std::filesystem::path> icon;
    std::optional<std::string> update_library_failure;
};

RunServices spy_services(Spy& spy, const test::DataDir& dir, const Options& options) {
    RunServices s;
    auto record = [&spy](const char* name) { spy.calls.push_back(name); };
    s.init_logging = [record](const std::string& version) {
        EXPECT_EQ(version, "2026.11.6");
        record("init_logging");
    };
    s.shutdown_logging = [record] { record("shutdown_logging"); };
    s.install_message_handler = [record](QtMessageHandler h) {
        EXPECT_EQ(h, &_qt_message_handler);
        record("install_message_handler");
    };
    s.set_app_user_model_id = [record](const std::string& id) {
        EXPECT_EQ(id, "com.kelvarinth.vantrel-tool");
        record("set_app_user_model_id");
        throw std::runtime_error("not on this system");  // ignored
    };
    s.create_application = [record](int&, char**) -> std::unique_ptr<QApplication> {
        record("create_application");
        return nullptr;  // the test's application object
    };
    s.settings_file = [record, &dir] {
        record("settings_file");
        return dir.user_dir() / "settings.ini";
    };
    s.detect_initial_language = [record](QSettings&) {
        record("detect_initial_language");
        return std::string("de");
    };
    s.install_translator = [record](QCoreApplication&, const std::string& lang) {
        EXPECT_EQ(lang, "de");
        record("install_translator");
        return true;
    };
    s.is_frozen = [record, frozen = options.frozen] {
        record("is_frozen");
        return frozen;
    };
    s.platform = [p = options.platform] { return p; };
    s.update_library_failure = [record, failure = options.update_library_failure] {
        record("update_library_failure");
        return failure;
    };
    s.configure = [record, &spy](const winsparkle::ConfigureArgs& args) {
        record("configure");
        spy.configured.push_back(args);
    };
    s.init = [record] { record("init"); };
    s.cleanup = [record] { record("cleanup"); };
    s.icon_path = [record, icon = options.icon] {
        record("icon_path");
        return icon;
    };
    s.window_context = [] { return MainWindowContext{}; };
    s.make_main_window = [record, &spy](MainWindowContext context) {
        record("make_main_window");
        EXPECT_NE(context.settings, nullptr);
        MainWindowParts parts;
        parts.loaded_files = [&spy](MainWindowContext& c) { return std::make_unique<SpyLoadedFiles>(c, spy); };
        auto window = std::make_unique<MainWindow>(std::move(context), std::move(parts));
        window->installEventFilter(new ShowSpy(window.get(), spy));
        return window;
    };
    // Recorded only: the process-wide stream reaper, once in its exit, would cut every later test's stops short.
    s.begin_exit = [record] { record("begin_exit"); };
    return s;
}

int run_with(Spy& spy, const test::DataDir& dir, const Options& options, std::vector<std::string> args) {
    args.insert(args.begin(), "KelvarinthVantrelInterface");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    const int status = run(argc, argv.data(), spy_services(spy, dir, options));
    // The test's application object outlives this run: drop the quit connections run made on it.
    QObject::disconnect(qApp, &QCoreApplication::aboutToQuit, nullptr, nullptr);
    return status;
}

TEST(Run, StepsRunInOrderInAShippedBuild) {
    test::DataDir dir;
    Spy spy;
    EXPECT_EQ(run_with(spy, dir, {}, {}), 0);
    const std::vector<std::string> expected = {"init_logging",
                                               "install_message_handler",
                                               "set_app_user_model_id",
                                               "create_application",
                                               "settings_file",
                                               "detect_initial_language",
                                               "install_translator",
                                               "is_frozen",
                                               "update_library_failure",
                                               "configure",
                                               "init",
                                               "icon_path",
                                               "make_main_window",
                                               "show",
                                               "begin_exit",
                                               "cleanup",
                                               "shutdown_logging"};
    EXPECT_EQ(spy.calls, expected);
    ASSERT_EQ(spy.configured.size(), 1u);
    const auto& args = spy.configured[0];
    EXPECT_EQ(args.appcast_url, update_feed_url_("stable", {false, false, true, "x64"}));
    EXPECT_EQ(args.eddsa_public_key_b64, std::string(WINSPARKLE_PUBLIC_KEY));
    EXPECT_EQ(args.lang, "de");
    EXPECT_TRUE(args.can_shutdown());
    EXPECT_EQ(QApplication::applicationName(), "Kelvarinth Vantrel Interface");
    EXPECT_EQ(QApplication::organizationName(), "Kelvarinth");
    EXPECT_EQ(QApplication::organizationDomain(), QString::fromLatin1(KVR_ORGANISATION_DOMAIN));
    EXPECT_EQ(QApplication::applicationVersion(), "2026.11.6");
    EXPECT_EQ(QGuiApplication::desktopFileName(), "com.kelvarinth.vantrel-tool");
    EXPECT_EQ(QApplication::font().families().mid(1),
              (QStringList{"Microsoft YaHei UI", "Malgun Gothic", "Nirmala UI"}));
}

// Records the refill after the device probe and closes the window.
class ProbeSpyDevices final : public DeviceSelection {
public:
    ProbeSpyDevices(MainWindowContext& context, Spy& spy, QWidget*& window)
        : DeviceSelection(context), spy_(spy), window_(window) {}
    void on_devices_probed() override {
        DeviceSelection::on_devices_probed();
        spy_.calls.push_back("_on_devices_probed");
        if (window_) window_->close();
    }

private:
    Spy& spy_;
    QWidget*& window_;
};

// Fulfils a promise at the window's first show.
class ShowPromise final : public QObject {
public:
    ShowPromise(QObject* parent, Spy& spy, std::promise<void>& shown) : QObject(parent), spy_(spy), shown_(shown) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !done_) {
            done_ = true;
            spy_.calls.push_back("show");
            shown_.set_value();
        }
        return false;
    }

private:
    Spy& spy_;
    std::promise<void>& shown_;
    bool done_ = false;
};

TEST(Run, DevicesAreProbedOnAWorkerAfterTheWindowIsShownThenThePickersRefill) {
    test::DataDir dir;
    Spy spy;
    RunServices s = spy_services(spy, dir, {});
    QWidget* window = nullptr;
    std::promise<void> shown;
    std::atomic<bool> shown_before_probe{false};
    std::atomic<bool> probed_off_gui_thread{false};
    s.make_main_window = [&](MainWindowContext context) {
        MainWindowParts parts;
        parts.device_selection = [&](MainWindowContext& c) {
            return std::make_unique<ProbeSpyDevices>(c, spy, window);
        };
        auto made = std::make_unique<MainWindow>(std::move(context), std::move(parts));
        window = made.get();
        made->installEventFilter(new ShowPromise(made.get(), spy, shown));
        QTimer::singleShot(20000, made.get(), [w = made.get()] { w->close(); });  // the refill never came
        return made;
    };
    // The probe waits for the show: run before it on the GUI thread, it would wait in vain.
    s.probe_audio_devices = [&, shown_future = shown.get_future().share()] {
        probed_off_gui_thread = QThread::currentThread() != qApp->thread();
        shown_before_probe = shown_future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    std::vector<std::string> args = {"KelvarinthVantrelInterface"};
    std::vector<char*> argv = {args[0].data(), nullptr};
    int argc = 1;
    EXPECT_EQ(run(argc, argv.data(), s), 0);
    QObject::disconnect(qApp, &QCoreApplication::aboutToQuit, nullptr, nullptr);
    EXPECT_TRUE(probed_off_gui_thread);
    EXPECT_TRUE(shown_before_probe);
    const std::vector<std::string> tail(std::find(spy.calls.begin(), spy.calls.end(), "show"), spy.calls.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"show", "_on_devices_probed", "begin_exit", "cleanup", "shutdown_logging"}));
}

// A fake backend that notes, on a shared count of steps, when the GUI thread first asks for the devices once
// the window is made.
class FirstShownQuery final : public audio::AudioBackend {
public:
    FirstShownQuery(std::atomic<int>& steps, const std::atomic<bool>& made) : steps_(steps), made_(made) {}
    mutable std::atomic<int> asked_at{0};  // 0: not asked

    void initialize() override { fake_.initialize(); }
    void terminate() override { fake_.terminate(); }
    std::vector<audio::HostApiInfo> host_apis() const override {
        int none = 0;
        if (made_ && QThread::currentThread() == qApp->thread()) asked_at.compare_exchange_strong(none, ++steps_);
        return fake_.host_apis();
    }
    std::vector<audio::DeviceInfo> devices() const override { return fake_.devices(); }
    std::optional<int> default_input_device() const override { return fake_.default_input_device(); }
    std::optional<int> default_output_device() const override { return fake_.default_output_device(); }
    std::pair<bool, std::string> is_format_supported(const std::optional<audio::StreamParameters>& input,
                                                     const std::optional<audio::StreamParameters>& output,
                                                     double sample_rate) const override {
        return fake_.is_format_supported(input, output, sample_rate);
    }
    std::unique_ptr<audio::AudioStream> open_input_stream(const audio::StreamParameters& params, double sample_rate,
                                                          unsigned long frames,
                                                          audio::InputCallback callback) override {
        return fake_.open_input_stream(params, sample_rate, frames, std::move(callback));
    }
    std::unique_ptr<audio::AudioStream> open_output_stream(const audio::StreamParameters& params, double sample_rate,
                                                           unsigned long frames,
                                                           audio::OutputCallback callback) override {
        return fake_.open_output_stream(params, sample_rate, frames, std::move(callback));
    }

private:
    audio::FakeAudioBackend fake_;
    std::atomic<int>& steps_;
    const std::atomic<bool>& made_;
};

// The device check the window's first show queues asks before the probe starts: asked while the probe
// initialises the backend, it would wait for it before the window's first frame.
TEST(Run, TheFirstShowsDeviceCheckAsksBeforeTheProbeStarts) {
    test::DataDir dir;
    Spy spy;
    RunServices s = spy_services(spy, dir, {});
    std::atomic<int> steps{0};
    std::atomic<bool> made{false};
    FirstShownQuery backend(steps, made);
    s.window_context = [&backend] {
        MainWindowContext context;
        context.audio = &backend;
        return context;
    };
    QWidget* window = nullptr;
    s.make_main_window = [&](MainWindowContext context) {
        MainWindowParts parts;
        parts.device_selection = [&](MainWindowContext& c) {
            return std::make_unique<ProbeSpyDevices>(c, spy, window);
        };
        auto made_window = std::make_unique<MainWindow>(std::move(context), std::move(parts));
        window = made_window.get();
        QTimer::singleShot(20000, window, [w = window] { w->close(); });  // the refill never came
        made = true;
        return made_window;
    };
    std::atomic<int> probed_at{0};
    s.probe_audio_devices = [&] { probed_at = ++steps; };
    std::vector<std::string> args = {"KelvarinthVantrelInterface"};
    std::vector<char*> argv = {args[0].data(), nullptr};
    int argc = 1;
    EXPECT_EQ(run(argc, argv.data(), s), 0);
    QObject::disconnect(qApp, &QCoreApplication::aboutToQuit, nullptr, nullptr);
    ASSERT_GT(backend.asked_at, 0);
    ASSERT_GT(probed_at, 0);
    EXPECT_LT(backend.asked_at, probed_at);
}

// Records the refill once the kits are bound and closes the window a few turns later, once `may_close` holds: the
// binding's worker prepares the kits' streams after it hands the refill over, and a close before that, on a busy
// machine, would end the run with the preparation rightly skipped.
class KitSpyWindow final : public MainWindow {
public:
    KitSpyWindow(MainWindowContext context, MainWindowParts parts, Spy& spy, std::function<bool()> may_close)
        : MainWindow(std::move(context), std::move(parts)), spy_(spy), may_close_(std::move(may_close)) {}
    void on_shipped_kits_bound() override {
        MainWindow::on_shipped_kits_bound();
        spy_.calls.push_back("kits_bound");
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { close_when_allowed(); }); });
    }

private:
    void close_when_allowed() {
        if (may_close_())
            close();
        else
            QTimer::singleShot(5, this, [this] { close_when_allowed(); });
    }
    Spy& spy_;
    std::function<bool()> may_close_;
};

// The command-line recordings are dropped on the first turn after the show, once (their cards wait for their
// kits); the shipped kits are bound on a worker after the show, whatever the binding's outcome; then the kit lists
// are refilled and the command line's plugin opens. What the kits' streams need is made on
// the same worker after the binding, whatever the outcome of either; a failure of it is one line.
TEST(Run, TheRecordingsDropAtOnceAndTheKitsAreBoundOnAWorkerAfterTheShowThenTheListsRefill) {
    const struct Case {
        const char* name;
        std::function<void()> outcome;
        std::vector<std::string> lines;
        std::function<void()> preparation = [] {};
        std::vector<std::string> preparation_lines = {};
    } cases[] = {
        {"bound", [] {}, {}},
        {"a failure",
         [] { throw std::runtime_error("the module was refused"); },
         {"[vantrel_kit] kit binding failed: runtime_error: the module was refused"}},
        {"an unknown failure", [] { throw 7; }, {"[vantrel_kit] kit binding failed: unknown error"}},
        {"a failing preparation",
         [] {},
         {},
         [] { throw std::runtime_error("no compiler"); },
         {"[vantrel_kit] kit stream preparation failed: runtime_error: no compiler"}},
        {"an unknown failure of the preparation",
         [] {},
         {},
         [] { throw 7; },
         {"[vantrel_kit] kit stream preparation failed: unknown error"}},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        const auto files = test::make_command_line_files(dir.root());
        test::DiagnosticLines log;
        Spy spy;
        RunServices s = spy_services(spy, dir, {});
        std::promise<void> shown;
        std::atomic<bool> shown_before_binding{false};
        std::atomic<bool> bound_off_gui_thread{false};
        std::atomic<bool> preparation_ended{false};
        s.make_main_window = [&](MainWindowContext context) {
            MainWindowParts parts;
            parts.loaded_files = [&spy](MainWindowContext& m) { return std::make_unique<SpyLoadedFiles>(m, spy); };
            auto made = std::make_unique<KitSpyWindow>(std::move(context), std::move(parts), spy,
                                                       [&preparation_ended] { return preparation_ended.load(); });
            made->installEventFilter(new ShowPromise(made.get(), spy, shown));
            QTimer::singleShot(20000, made.get(), [w = made.get()] { w->close(); });  // the binding never landed
            return made;
        };
        std::atomic<bool> binding_ended{false};
        std::atomic<bool> prepared_after_binding{false};
        std::atomic<bool> prepared_off_gui_thread{false};
        // The binding waits for the show: run before it on the GUI thread, it would wait in vain.
        s.bind_kits = [&, shown_future = shown.get_future().share()] {
            bound_off_gui_thread = QThread::currentThread() != qApp->thread();
            shown_before_binding = shown_future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            binding_ended = true;
            c.outcome();
        };
        s.prepare_kit_streams = [&] {
            prepared_off_gui_thread = QThread::currentThread() != qApp->thread();
            prepared_after_binding = binding_ended.load();
            struct Ended {
                std::atomic<bool>& ended;
                ~Ended() { ended = true; }
            } const ended{preparation_ended};
            c.preparation();
        };
        std::vector<std::string> args = files.args;
        args.insert(args.begin(), "KelvarinthVantrelInterface");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        EXPECT_EQ(run(argc, argv.data(), s), 0) << c.name;
        QObject::disconnect(qApp, &QCoreApplication::aboutToQuit, nullptr, nullptr);
        EXPECT_TRUE(bound_off_gui_thread) << c.name;
        EXPECT_TRUE(shown_before_binding) << c.name;
        const std::vector<std::string> tail(std::find(spy.calls.begin(), spy.calls.end(), "show"), spy.calls.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"show", "_on_drop", "kits_bound", "_on_drop", "begin_exit", "cleanup",
                                                  "shutdown_logging"}))
            << c.name;
        // The recordings at once, the plugin archive once the kits are bound.
        ASSERT_EQ(spy.drops.size(), 2u) << c.name;
        EXPECT_EQ(spy.drops[0].front(), QString::fromStdString(files.accepted_wav)) << c.name;
        EXPECT_FALSE(spy.drops[0].contains(QString::fromStdString(files.archive))) << c.name;
        EXPECT_EQ(spy.drops[1], QStringList{QString::fromStdString(files.archive)}) << c.name;
        EXPECT_EQ(log.starting("[vantrel_kit] kit binding"), c.lines) << c.name;
        EXPECT_TRUE(prepared_after_binding) << c.name;
        EXPECT_TRUE(prepared_off_gui_thread) << c.name;
        EXPECT_EQ(log.starting("[vantrel_kit] kit stream preparation"), c.preparation_lines) << c.name;
    }
}

// A first start that must build the kit module for this computer (here: a module of one long accessor, which keeps
// the system compiler busy for many seconds, built outside any file's budget as the shipped module is): the status
// line says what is prepared, and closing the window then ends the build, so the run returns at once.
TEST(Run, QuitWhileTheKitModuleIsBuiltEndsTheBuildAndTheRun) {
    if (wasm_engine::native::backend_from_environment() != wasm_engine::Backend::Compiled ||
        !wasm_engine::native::cache_key(std::vector<std::uint8_t>{0}))
        GTEST_SKIP() << "no compiled tier here";
    test::DataDir dir;
    const std::filesystem::path module = dir.root() / "long.kvp2";
    {
        const std::vector<std::uint8_t> bytes = test::long_accessor_module(100000);
        std::ofstream(module, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    wasm_engine::native::set_cache_dir(dir.root() / "native-cache");
    const std::uint64_t compiled_before = wasm_engine::native::build_stats().compilations;
    test::DiagnosticLines log;
    Spy spy;
    RunServices s = spy_services(spy, dir, {});
    QString said;
    std::optional<std::chrono::steady_clock::time_point> closed_at;
    s.make_main_window = [&](MainWindowContext context) {
        auto made = std::make_unique<MainWindow>(std::move(context));
        auto* poll = new QTimer(made.get());
        QObject::connect(poll, &QTimer::timeout, made.get(), [&, w = made.get()] {
            if (closed_at || !w->statusBar()->currentMessage().startsWith("Preparing the kits")) return;
            said = w->statusBar()->currentMessage();
            closed_at = std::chrono::steady_clock::now();
            w->close();
        });
        poll->start(10);
        QTimer::singleShot(120000, made.get(), [w = made.get()] { w->close(); });  // the build never showed
        return made;
    };
    s.bind_kits = [&] { wasm_runtime::load_module(module); };
    s.prepare_kit_streams = [] {};
    std::vector<std::string> args = {"KelvarinthVantrelInterface"};
    std::vector<char*> argv = {args[0].data(), nullptr};
    int argc = 1;
    EXPECT_EQ(run(argc, argv.data(), s), 0);
    const auto returned = std::chrono::steady_clock::now();
    QObject::disconnect(qApp, &QCoreApplication::aboutToQuit, nullptr, nullptr);
    wasm_engine::native::set_cache_dir({});
    ASSERT_TRUE(closed_at.has_value()) << "the status line never said what it prepares";
    EXPECT_EQ(said.left(50), "Preparing the kits for this computer (done once): ");
    EXPECT_TRUE(said.endsWith(" s so far\u2026")) << said.toStdString();
    std::cout << "[ the run returned " << std::chrono::duration<double, std::milli>(returned - *closed_at).count()
              << " ms after the window was closed ]\n";
    const std::vector<std::string> lines = log.starting("[vantrel_kit] kit binding failed");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("was cancelled"), std::string::npos) << lines[0];
    EXPECT_EQ(wasm_engine::native::build_stats().compilations, compiled_before);
    const std::filesystem::path cache = dir.root() / "native-cache";
    EXPECT_TRUE(!std::filesystem::exists(cache) || std::filesystem::is_empty(cache)) << "the build left its folder";
}

TEST(Run, FromSourceNoUpdateCallAndAboutToQuitStillClosesTheLog) {
    test::DataDir dir;
    Spy spy;
    Options options;
    options.frozen = false;
    EXPECT_EQ(run_with(spy, dir, options, {}), 0);
    for (const char* update_call : {"update_library_failure", "configure", "init", "cleanup"})
        EXPECT_EQ(std::count(spy.calls.begin(), spy.calls.end(), update_call), 0) << update_call;
    EXPECT_EQ(spy.calls.back(), "shutdown_logging");
}

TEST(Run, AShippedBuildWithoutTheUpdateLibrarySaysSoOnceAndStartsWithoutIt) {
    test::DataDir dir;
    Spy spy;
    Options options;
    options.update_library_failure = "WinSparkle.dll not found beside the program";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_with(spy, dir, options, {}), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("WinSparkle: update checks are off: WinSparkle.dll not found beside the program\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("WinSparkle: "), err.rfind("WinSparkle: ")) << "one line";
    for (const char* update_call : {"configure", "init", "cleanup"})
        EXPECT_EQ(std::count(spy.calls.begin(), spy.calls.end(), update_call), 0) << update_call;
    EXPECT_NE(std::find(spy.calls.begin(), spy.calls.end(), "show"), spy.calls.end());
    EXPECT_EQ(spy.calls.back(), "shutdown_logging");
}

TEST(Run, AnEmptySettingsFileGetsTheStableChannelInGeneral) {
    test::DataDir dir;
    std::filesystem::create_directories(dir.user_dir());
    std::ofstream(dir.user_dir() / "settings.ini") << "";
    Spy spy;
    run_with(spy, dir, {}, {});
    const std::string ini = test::read_file(dir.user_dir() / "settings.ini");
    EXPECT_NE(ini.find("[General]\nupdate_channel=stable\n"), std::string::npos) << ini;
}

TEST(Run, AStoredChannelIsKeptAndNamesTheFeed) {
    test::DataDir dir;
    std::filesystem::create_directories(dir.user_dir());
    std::ofstream(dir.user_dir() / "settings.ini") << "[General]\nupdate_channel=development\n";
    Spy spy;
    run_with(spy, dir, {}, {});
    ASSERT_EQ(spy.configured.size(), 1u);
    EXPECT_TRUE(spy.configured[0].appcast_url.find("&update_channel=development&os=linux&arch=x64") !=
                std::string::npos);
    EXPECT_NE(test::read_file(dir.user_dir() / "settings.ini").find("update_channel=development"), std::string::npos);
}

TEST(Run, CommandLineRecordingsReachOnDropOnceAfterShow) {
    test::DataDir dir;
    const auto files = test::make_command_line_files(dir.root());
    Spy spy;
    run_with(spy, dir, {}, files.args);
    ASSERT_EQ(spy.drops.size(), 1u);
    EXPECT_EQ(spy.drops[0],
              (QStringList{QString::fromStdString(files.accepted_wav), QString::fromStdString(files.missing),
                           QString::fromStdString(files.folder), QString::fromStdString(files.archive),
                           QString::fromStdString(files.accepted_flac)}));
    const auto show = std::find(spy.calls.begin(), spy.calls.end(), "show");
    const auto drop = std::find(spy.calls.begin(), spy.calls.end(), "_on_drop");
    EXPECT_LT(show, drop);
}

TEST(Run, OptionsAndOtherFilesAreNoPathsToOpen) {
    test::DataDir dir;
    Spy spy;
    std::ofstream(dir.root() / "notes.txt") << "text";
    run_with(spy, dir, {}, {"--some-option", "-x", (dir.root() / "notes.txt").string()});
    EXPECT_TRUE(spy.drops.empty());
}

TEST(Run, TheIconBecomesTheWindowIconWhenThereIsOne) {
    test::DataDir dir;
    Spy spy;
    Options options;
    options.icon = std::filesystem::path(KVR_TEST_SOURCE_DIR) / "src/mainwindow/icon.ico";
    qApp->setWindowIcon(QIcon());
    run_with(spy, dir, options, {});
    EXPECT_FALSE(qApp->windowIcon().isNull());
}

TEST(Run, TheWaitCursorIsRestoredWhenTheWindowFailsToBuild) {
    test::DataDir dir;
    Spy spy;
    RunServices s = spy_services(spy, dir, {});
    s.make_main_window = [](MainWindowContext) -> std::unique_ptr<MainWindow> {
        throw std::runtime_error("no window");
    };
    std::string arg0 = "prog";
    char* argv[] = {arg0.data(), nullptr};
    int argc = 1;
    EXPECT_THROW(run(argc, argv, s), std::runtime_error);
    QObject::disconnect(qApp, &QCoreApplication::aboutToQuit, nullptr, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- The update feed ----

struct FeedCase {
    const char* name;
    std::string stored;
    PlatformFlags platform;
    std::string query;  // what follows the base URL
};
void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

class UpdateFeedUrl : public testing::TestWithParam<FeedCase> {};

TEST_P(UpdateFeedUrl, FollowsTheStoredChannelAndThePlatform) {
    EXPECT_EQ(update_feed_url_(GetParam().stored, GetParam().platform),
              std::string(WINSPARKLE_APPCAST_BASE_URL) + GetParam().query);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, UpdateFeedUrl,
    testing::Values(
        FeedCase{"StableOnWindows", "stable", {true, false, false, "x64"}, "&update_channel=stable"},
        FeedCase{"DevelopmentOnWindows", "development", {true, false, false, "x64"}, "&update_channel=development"},
        FeedCase{"BetaIsStable", "beta", {true, false, false, "x64"}, "&update_channel=stable"},
        FeedCase{"CapitalisedIsStable", "Development", {true, false, false, "x64"}, "&update_channel=stable"},
        FeedCase{"EmptyIsStable", "", {true, false, false, "x64"}, "&update_channel=stable"},
        FeedCase{"Linux", "stable", {false, false, true, "x64"}, "&update_channel=stable&os=linux&arch=x64"},
        FeedCase{
            "MacOs", "development", {false, true, false, "arm64"}, "&update_channel=development&os=macos&arch=arm64"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateFeedUrl, BaseAndKeyHaveTheirForm) {
    const std::string base(WINSPARKLE_APPCAST_BASE_URL);
    EXPECT_TRUE(base.starts_with("https://"));
    EXPECT_TRUE(base.ends_with("/software_downloads/download.php?file=KelvarinthVantrelInterface&query=manifest"));
    const std::string key(WINSPARKLE_PUBLIC_KEY);
    EXPECT_EQ(key.size(), 44u);
    EXPECT_EQ(key.back(), '=');
    EXPECT_NE(key[42], '=');
}

// ---- The toolkit's messages ----

struct MessageCase {
    const char* name;
    QtMsgType type;
    const char* file;
    int line;
    std::string expected;
};
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class QtMessageHandler : public testing::TestWithParam<MessageCase> {};

TEST_P(QtMessageHandler, WritesOneTaggedLine) {
    const QMessageLogContext context(GetParam().file, GetParam().line, nullptr, nullptr);
    testing::internal::CaptureStderr();
    _qt_message_handler(GetParam().type, context, QStringLiteral("hello there"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, QtMessageHandler,
    testing::Values(MessageCase{"WarningWithoutLocation", QtWarningMsg, nullptr, 0, "[qt:warning] hello there\n"},
                    MessageCase{"EmptyFileIsNoLocation", QtInfoMsg, "", 3, "[qt:info] hello there\n"},
                    MessageCase{"DebugWithLocation", QtDebugMsg, "widget.cpp", 42,
                                "[qt:debug] hello there [widget.cpp:42]\n"},
                    MessageCase{"Critical", QtCriticalMsg, nullptr, 0, "[qt:critical] hello there\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvr::gui
