// The main window's construction: release channel, settings read and removed, the shipped generalized
// beamformers on the development channel, timers, geometry, the first show; the result-queue drain with its
// handlers; the memory line.
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QMenu>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_broker.h"
#include "audio/audio_player.h"
#include "audio/fake_audio_backend.h"
#include "audio/live_monitor.h"
#include "config/vantrel_config.h"
#include "mainwindow/base/memory_log.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/devices/device_selection_internal.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "polar/polar_index.h"
#include "registry/kit_registry.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "support/settle_for_grab.h"
#include "support/temp_dir.h"

namespace kvr::gui {
namespace {

using test::DiagnosticLines;

// Restores the release-channel gate and the environment variable after each test.
class MainWindowConstruction : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("KVR_UPDATE_CHANNEL"); }
    void TearDown() override {
        unsetenv("KVR_UPDATE_CHANNEL");
        vantrel_config::set_stable_only(false);
    }
    QSettings& settings() {
        if (!settings_)
            settings_ =
                std::make_unique<QSettings>(QString::fromStdString(dir_.file("settings.ini")), QSettings::IniFormat);
        return *settings_;
    }
    MainWindowContext context(std::function<void()> register_ziz = {}) {
        MainWindowContext c;
        c.settings = &settings();
        c.audio = &audio_;
        c.register_bundled_ziz = std::move(register_ziz);
        return c;
    }

    test::TempDir dir_;
    std::unique_ptr<QSettings> settings_;
    audio::FakeAudioBackend audio_{{audio::FakeDevice{}}};
};

TEST(ReleaseChannel, TheEnvironmentTrimmedWinsElseTheStoredValueExactly) {
    struct Case {
        const char* env;
        std::string stored;
        bool development;
    };
    const Case cases[] = {
        {" development ", "stable", true}, {"stable", "development", false}, {"Development", "stable", false},
        {nullptr, "development", true},    {"", "development", true},        {"   ", "development", true},
        {"beta", "development", false},    {nullptr, "beta", false},         {nullptr, "stable", false},
        {"\tdevelopment\n", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_development_channel_(c.env, c.stored), c.development)
            << (c.env ? c.env : "(unset)") << " / " << c.stored;
}

TEST_F(MainWindowConstruction, TheChannelSetsTheRegistryGateAndDecidesTheShippedBeamformers) {
    int ziz_calls = 0;
    {
        setenv("KVR_UPDATE_CHANNEL", "stable", 1);
        settings().setValue("update_channel", "development");
        MainWindow window(context([&] { ++ziz_calls; }));
        EXPECT_FALSE(window.dev_channel());
        EXPECT_FALSE(vantrel_config::dev_channel());
    }
    EXPECT_EQ(ziz_calls, 0);
    {
        unsetenv("KVR_UPDATE_CHANNEL");
        MainWindow window(context([&] { ++ziz_calls; }));
        EXPECT_TRUE(window.dev_channel());
        EXPECT_TRUE(vantrel_config::dev_channel());
    }
    EXPECT_EQ(ziz_calls, 1);
}

// The kit lists of a window's menus: Help > the kits' manuals, then File > Samples (submenus as "title/").
QStringList kit_lists(const MainWindow& window) {
    QStringList out;
    for (QAction* action : window.menus().manuals_menu->actions()) out << action->text();
    out << QStringLiteral("|");
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& prefix) {
        for (QAction* action : menu->actions()) {
            out << prefix + action->text();
            if (action->menu()) walk(action->menu(), prefix + action->text() + QStringLiteral("/"));
        }
    };
    walk(window.menus().samples_menu, QString());
    return out;
}

// The program's start: the window is built while the shipped kits wait for a worker. Building it binds none;
// its kit lists are those of a window over bound kits; the start's changes of the kits (the plugins' autoload,
// the development channel's beamformers) come once the kits are bound, once.
TEST_F(MainWindowConstruction, AWindowBuiltBeforeTheKitsAreBoundBindsNoneAndListsWhatABoundOneLists) {
    namespace fs = std::filesystem;
    setenv("KVR_UPDATE_CHANNEL", "development", 1);
    std::atomic<int> loads{0};
    kit_registry::RegistrySources sources = kit_registry::default_sources();
    sources.load_bundled_interfaces =
        [&loads, load = kit_registry::bundled_loader_for(fs::path(KVR_TEST_KIT_MODULE))](bool force_reload) {
            ++loads;
            return load(force_reload);
        };
    sources.ziz_bundled_dirs = [] { return std::vector<fs::path>{}; };
    sources.user_ziz_dir = [] { return fs::path(); };
    kit_registry::Registry lazy(sources, kit_registry::ShippedKitBinding::on_first_use);
    kit_registry::Registry bound(sources);
    ASSERT_EQ(loads, 1);

    int bound_ziz = 0;
    MainWindowContext over_bound = context([&] { ++bound_ziz; });
    over_bound.registry = &bound;
    const QStringList expected = kit_lists(MainWindow(over_bound));
    EXPECT_EQ(bound_ziz, 1);

    int ziz_calls = 0;
    MainWindowContext c = context([&] { ++ziz_calls; });
    c.registry = &lazy;
    c.shipped_kits_later = true;
    MainWindow window(c);
    EXPECT_EQ(loads, 1) << "building the window bound the kits";
    EXPECT_FALSE(lazy.shipped_kits_bound());
    EXPECT_EQ(ziz_calls, 0);
    EXPECT_FALSE(window.plugins().loading().autoload_pending_);
    EXPECT_EQ(kit_lists(window), expected);

    lazy.bind_shipped_kits();
    EXPECT_EQ(loads, 2);
    window.on_shipped_kits_bound();
    EXPECT_EQ(kit_lists(window), expected);
    EXPECT_EQ(ziz_calls, 1);
    EXPECT_TRUE(window.plugins().loading().autoload_pending_);
    window.on_shipped_kits_bound();
    EXPECT_EQ(ziz_calls, 1);
    EXPECT_TRUE(test::pump_until([&] { return !window.plugins().loading().autoload_pending_; }));
}

// The binding thread may take the beamformers' registration along: it is handed over once, made where it is
// run, and the window's own start changes leave it out; outside the development channel, or with the kits bound
// while the window is built, there is none to take.
TEST_F(MainWindowConstruction, TheBeamformersRegistrationGoesWithTheKitBindingOnce) {
    struct Case {
        const char* channel;
        bool kits_later;
        bool handed_over;
    };
    for (const Case& row :
         {Case{"development", true, true}, Case{"stable", true, false}, Case{"development", false, false}}) {
        SCOPED_TRACE(std::string(row.channel) + (row.kits_later ? " kits later" : " kits bound"));
        setenv("KVR_UPDATE_CHANNEL", row.channel, 1);
        std::atomic<int> ziz_calls{0};
        MainWindowContext c = context([&] { ++ziz_calls; });
        c.shipped_kits_later = row.kits_later;
        MainWindow window(c);
        const int at_build = ziz_calls.load();
        std::function<void()> registration = window.loaded_files().take_bundled_ziz_registration();
        EXPECT_EQ(static_cast<bool>(registration), row.handed_over);
        EXPECT_FALSE(window.loaded_files().take_bundled_ziz_registration()) << "handed over twice";
        if (registration) std::jthread([&] { registration(); }).join();
        window.on_shipped_kits_bound();
        window.on_shipped_kits_bound();
        const bool made = std::string(row.channel) == "development";
        EXPECT_EQ(ziz_calls.load(), made ? 1 : 0) << "registrations at the build: " << at_build;
    }
}

TEST_F(MainWindowConstruction, AFailingShippedBeamformerIsOneLineAndTheWindowStillOpens) {
    setenv("KVR_UPDATE_CHANNEL", "development", 1);
    kit_registry::registry();  // loaded before the window, as the program's module set-up does
    DiagnosticLines diag;
    MainWindow window(context([] { throw std::runtime_error("no calibration"); }));
    EXPECT_EQ(diag.lines(), std::vector<std::string>{"[plugin] Generalized Beamformer skipped: no calibration"});
    window.show();
    EXPECT_TRUE(test::pump_until([&] { return window.isVisible(); }));
}

TEST_F(MainWindowConstruction, SettingsReadAndObsoleteKeysRemoved) {
    {
        MainWindow fresh(context());
        EXPECT_TRUE(fresh.auto_normalize());
    }
    const QStringList obsolete = {"recorder_config_by_family", "input_device", "input_device_rate",
                                  "doa_camera_index",          "session",      "transcription_metric"};
    for (const QString& key : obsolete) settings().setValue(key, 1);
    settings().setValue("auto_normalize", false);
    settings().setValue("chipset", "Orv");
    settings().setValue("input_device_name", "kept");
    MainWindow window(context());
    EXPECT_FALSE(window.auto_normalize());
    for (const QString& key : obsolete) EXPECT_FALSE(settings().contains(key)) << key.toStdString();
    EXPECT_EQ(settings().value("chipset").toString(), "Orv");
    EXPECT_EQ(settings().value("input_device_name").toString(), "kept");
    EXPECT_EQ(settings().value("auto_normalize").toBool(), false);
}

TEST_F(MainWindowConstruction, TimersStateAndGeometry) {
    MainWindow window(context());
    struct Expect {
        QTimer* timer;
        int interval;
        bool single_shot, active;
    };
    for (const Expect& e :
         {Expect{window.timers().playhead, 33, false, true}, Expect{window.timers().results, 30, false, true},
          Expect{window.timers().device_change, 500, true, false},
          Expect{window.timers().mem_log, 60000, false, true}}) {
        ASSERT_NE(e.timer, nullptr);
        EXPECT_EQ(e.timer->interval(), e.interval);
        EXPECT_EQ(e.timer->isSingleShot(), e.single_shot);
        EXPECT_EQ(e.timer->isActive(), e.active);
        EXPECT_EQ(e.timer->parent(), &window);
    }
    EXPECT_TRUE(window.isHidden());
    EXPECT_FALSE(window.input_broker().is_open());
    EXPECT_EQ(audio_.streams_opened(), 0);  // nothing opens until played, monitored or subscribed
    EXPECT_EQ(LiveRecordingInternals::mic_monitor(window.live_recording()), nullptr);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // 1500 x 800, within the screen's free area.
        EXPECT_EQ(window.size(), QSize(1500, 800).boundedTo(screen->availableGeometry().size()));
        EXPECT_LE((window.frameGeometry().center() - screen->availableGeometry().center()).manhattanLength(), 1);
    }
    EXPECT_EQ(window.windowTitle(), "Kelvarinth Vantrel Interface v2026.11.6");

    DeviceSelection& d = window.device_selection();
    EXPECT_EQ(DeviceSelectionInternals::input_device_channels(d), 12);
    EXPECT_TRUE(DeviceSelectionInternals::input_device_is_torvu(d));
    EXPECT_EQ(DeviceSelectionInternals::input_device_rate(d), 48000);
    EXPECT_FALSE(DeviceSelectionInternals::input_device_idx(d).has_value());
    EXPECT_TRUE(LoadedFilesInternals::files(window.loaded_files()).empty());
    EXPECT_EQ(TracksInternals::proc_cache(window.tracks()).bytes(), 0);
    EXPECT_EQ(TracksInternals::polar_index(window.tracks()),
              polar_pattern::load_index());  // the shipped index, read once
}

// Counts the deferred first-show calls.
struct CountingDevices final : DeviceSelection {
    using DeviceSelection::DeviceSelection;
    void update_input_status_widget() override { ++status_refreshes; }
    int status_refreshes = 0;
};
struct CountingCompanions final : CompanionWindows {
    using CompanionWindows::CompanionWindows;
    void sync_all_live_doa_windows() override { ++syncs; }
    int syncs = 0;
};

TEST_F(MainWindowConstruction, TheFirstShowSchedulesItsTwoCallsOnce) {
    MainWindowParts parts;
    parts.device_selection = [](MainWindowContext& c) { return std::make_unique<CountingDevices>(c); };
    parts.companion_windows = [](MainWindowContext& c) { return std::make_unique<CountingCompanions>(c); };
    MainWindow window(context(), std::move(parts));
    auto& devices = dynamic_cast<CountingDevices&>(window.device_selection());
    auto& companions = dynamic_cast<CountingCompanions&>(window.companion_windows());
    // The texts applied by the layout, the Input picker's first selection, then the constructor's own refresh.
    EXPECT_EQ(devices.status_refreshes, 3);
    EXPECT_EQ(companions.syncs, 0);
    window.show();
    ASSERT_TRUE(test::pump_until([&] { return companions.syncs == 1; }));
    EXPECT_EQ(devices.status_refreshes, 4);
    window.hide();
    window.show();
    QTimer idle;
    idle.start(50);
    bool ticked = false;
    QObject::connect(&idle, &QTimer::timeout, [&] { ticked = true; });
    ASSERT_TRUE(test::pump_until([&] { return ticked; }));
    EXPECT_EQ(devices.status_refreshes, 4);
    EXPECT_EQ(companions.syncs, 1);
}

// ---- The result queue and its drain ----

// Writes what reaches the file and track handlers into one log; a marked message throws, another takes a whole
// drain budget of work.
struct Log {
    std::vector<std::string> events;
};
struct LoggingFiles final : LoadedFiles {
    LoggingFiles(MainWindowContext& c, Log& log) : LoadedFiles(c), log(log) {}
    void on_load_progress(const std::string& path, std::int64_t n) override {
        if (path == "boom") throw std::runtime_error("handler failed");
        if (path == "heavy")
            for (const auto start = std::chrono::steady_clock::now();
                 std::chrono::steady_clock::now() - start < MainWindow::DRAIN_BUDGET;) {}
        log.events.push_back("progress " + path + " " + std::to_string(n));
    }
    void on_load_done(const std::string& path, std::int64_t n) override {
        log.events.push_back("done " + path + " " + std::to_string(n));
    }
    void on_load_error(const std::string& path, const std::string& msg) override {
        log.events.push_back("error " + path + " " + msg);
    }
    Log& log;
};
struct LoggingTracks final : Tracks {
    LoggingTracks(MainWindowContext& c, Log& log) : Tracks(c), log(log) {}
    void on_chunk_done(const ProcCacheKey& key, std::int64_t start, int idx, int n_chunks, dsp::AudioBlock data,
                       bool is_last) override {
        log.events.push_back("chunk " + key.path + " " + std::to_string(start) + " " + std::to_string(idx) + "/" +
                             std::to_string(n_chunks) + " " + std::to_string(data.frames()) + (is_last ? " last" : ""));
    }
    // Every render message counts as its job's (no job runs here).
    bool accepts_job_message(const ProcCacheKey&, std::uint64_t) const override { return true; }
    void on_input_error(const ProcCacheKey& key, const std::string& msg) override {
        log.events.push_back("input_error " + key.path + " " + msg);
    }
    void on_processing_error(const ProcCacheKey& key, const std::string& msg, const std::exception_ptr&) override {
        log.events.push_back("processing_error " + key.path + " " + msg);
    }
    Log& log;
};

class ResultDrain : public MainWindowConstruction {
protected:
    std::unique_ptr<MainWindow> make_window() {
        MainWindowContext c = context();
        c.report_unhandled = [this](std::exception_ptr) { ++crash_reports; };
        MainWindowParts parts;
        parts.loaded_files = [this](MainWindowContext& ctx) { return std::make_unique<LoggingFiles>(ctx, log); };
        parts.tracks = [this](MainWindowContext& ctx) { return std::make_unique<LoggingTracks>(ctx, log); };
        auto window = std::make_unique<MainWindow>(std::move(c), std::move(parts));
        window->timers().results->stop();  // passes are run by hand
        return window;
    }
    Log log;
    int crash_reports = 0;
};

TEST_F(ResultDrain, EveryKindReachesItsHandlerInOrderInOnePass) {
    auto window = make_window();
    window->drain_results();
    EXPECT_TRUE(log.events.empty());
    ResultQueue& q = *window->context().results;
    const ProcCacheKey key{"x.wav", "kit", "Beam", -1, std::nullopt, 16000};
    q.put(LoadProgressMsg{"x.wav", 480000});
    q.put(ChunkMsg{key, 0, 0, 2, {std::vector<float>(5, 0.5f)}, false});
    q.put(LoadDoneMsg{"x.wav", 1200000});
    q.put(InputErrorMsg{key, "bad input"});
    q.put(ProcessingErrorMsg{key, "kit failed"});
    q.put(LoadErrorMsg{"y.flac", "corrupt"});
    q.put(ChunkMsg{key, 5, 1, 2, {std::vector<float>(3)}, true});
    window->drain_results();
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"progress x.wav 480000", "chunk x.wav 0 0/2 5", "done x.wav 1200000",
                                        "input_error x.wav bad input", "processing_error x.wav kit failed",
                                        "error y.flac corrupt", "chunk x.wav 5 1/2 3 last"}));
    EXPECT_EQ(crash_reports, 0);
    EXPECT_FALSE(q.take().has_value());
}

TEST_F(ResultDrain, AThrowingHandlerLosesItsMessageAndTheRestWaitsForTheNextTick) {
    auto window = make_window();
    ResultQueue& q = *window->context().results;
    q.put(LoadProgressMsg{"a", 1});
    q.put(LoadProgressMsg{"boom", 2});
    q.put(LoadProgressMsg{"c", 3});
    window->drain_results();
    EXPECT_EQ(log.events, std::vector<std::string>{"progress a 1"});
    EXPECT_EQ(crash_reports, 1);
    window->timers().results->start();  // the next tick
    ASSERT_TRUE(test::pump_until([&] { return log.events.size() == 2; }));
    EXPECT_EQ(log.events.back(), "progress c 3");
    EXPECT_EQ(crash_reports, 1);
}

TEST_F(ResultDrain, AWorkersMessageIsTakenWithoutWaitingForTheTimer) {
    auto window = make_window();  // its timer stopped: only the queue's waker can start a pass
    std::shared_ptr<ResultQueue> queue = window->context().results;
    std::jthread([queue] { queue->put(LoadProgressMsg{"x.wav", 7}); }).join();
    ASSERT_TRUE(test::pump_until([&] { return !log.events.empty(); }));
    EXPECT_EQ(log.events, std::vector<std::string>{"progress x.wav 7"});
    // A worker that posts after the window is gone posts into a queue nobody drains, and wakes nothing.
    window.reset();
    std::jthread([queue] { queue->put(LoadProgressMsg{"late", 1}); }).join();
    test::pump_until_idle();
    EXPECT_EQ(log.events.size(), 1U);
    EXPECT_FALSE(queue->empty());
}

// A message that may wait wakes nothing: it is taken by the next pass, which the next waking message starts at once
// even though the queue was not empty when it landed (a render's last chunk behind its quiet ones: its display's
// "ready" never waits for the timer), and both come out in order.
TEST_F(ResultDrain, AMessageThatMayWaitIsTakenWithTheNextWakingOne) {
    auto window = make_window();  // its timer stopped: only the queue's waker can start a pass
    std::shared_ptr<ResultQueue> queue = window->context().results;
    std::jthread([queue] { queue->put(LoadProgressMsg{"quiet", 1}, false); }).join();
    test::pump_until_idle();
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(queue->empty());
    std::jthread([queue] { queue->put(LoadDoneMsg{"loud", 2}); }).join();
    ASSERT_TRUE(test::pump_until([&] { return log.events.size() == 2; }));
    EXPECT_EQ(log.events, (std::vector<std::string>{"progress quiet 1", "done loud 2"}));
    // Once a pass found the queue empty, a waking message wakes it again.
    std::jthread([queue] { queue->put(LoadProgressMsg{"again", 3}); }).join();
    ASSERT_TRUE(test::pump_until([&] { return log.events.size() == 3; }));
    EXPECT_EQ(crash_reports, 0);
}

TEST_F(ResultDrain, APassThatSpendsItsBudgetLeavesTheRestToTheNextTurnInOrder) {
    auto window = make_window();  // its timer stopped and the queue's waker off: the pass itself queues the next
    ResultQueue& q = *window->context().results;
    q.set_waker({});
    q.put(LoadProgressMsg{"heavy", 1});
    q.put(LoadProgressMsg{"a", 2});
    q.put(LoadDoneMsg{"b", 3});
    window->drain_results();
    EXPECT_EQ(log.events, std::vector<std::string>{"progress heavy 1"});
    ASSERT_TRUE(test::pump_until([&] { return log.events.size() == 3; }));
    EXPECT_EQ(log.events, (std::vector<std::string>{"progress heavy 1", "progress a 2", "done b 3"}));
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(crash_reports, 0);
}

TEST_F(ResultDrain, ManyProducersLoseNothingAndKeepTheirOrder) {
    auto window = make_window();
    std::shared_ptr<ResultQueue> queue = window->context().results;
    constexpr int PRODUCERS = 8, EACH = 10000;
    std::vector<std::jthread> producers;
    for (int p = 0; p < PRODUCERS; ++p)
        producers.emplace_back([queue, p] {
            for (int i = 0; i < EACH; ++i) queue->put(LoadDoneMsg{"p" + std::to_string(p), i});
        });
    // Drain while they post.
    while (log.events.size() < static_cast<std::size_t>(PRODUCERS) * EACH) window->drain_results();
    producers.clear();
    window->drain_results();
    ASSERT_EQ(log.events.size(), static_cast<std::size_t>(PRODUCERS * EACH));
    std::vector<int> next(PRODUCERS, 0);
    for (const std::string& e : log.events) {
        const auto space = e.find(' ', 6);
        const int p = std::stoi(e.substr(6, space - 6));
        ASSERT_EQ(std::stoi(e.substr(space + 1)), next[p]++) << e;
    }
}

TEST_F(ResultDrain, APostAfterTheWindowIsGoneIsHarmless) {
    std::shared_ptr<ResultQueue> queue;
    std::atomic<bool> window_gone{false};
    std::jthread late_producer;
    {
        auto window = make_window();
        queue = window->context().results;
        late_producer = std::jthread([queue, &window_gone] {
            while (!window_gone.load()) std::this_thread::yield();
            for (int i = 0; i < 100; ++i) queue->put(LoadProgressMsg{"late", i});
        });
    }
    window_gone = true;
    late_producer.join();
    int left = 0;
    while (queue->take()) ++left;
    EXPECT_EQ(left, 100);
    EXPECT_TRUE(log.events.empty());
}

// ---- The memory line ----

TEST(MemoryLine, FiguresAndForms) {
    EXPECT_EQ(memory_line(std::nullopt, {}),
              "[mem] rss=n/a files=0 audio=0.0M proc_cache=0 cache_bytes=0.0M partial=0.0M");
    MemoryCounts counts;
    counts.files = 1;
    counts.audio_bytes = 8388608;
    counts.cache_entries = 3;
    counts.cache_bytes = 52428;  // under 0.05 MiB
    counts.partial_bytes = 1572864;
    EXPECT_EQ(memory_line(std::uint64_t{157286400}, counts),
              "[mem] rss=150.0M files=1 audio=8.0M proc_cache=3 cache_bytes=0.0M partial=1.5M");
}

TEST(MemoryLine, ResidentSizeFromStatm) {
    test::TempDir dir;
    const auto statm = dir.write("statm", "1000 256 20 1 0 100 0\n");
    const auto bytes = resident_set_bytes(statm);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes % 256, 0u);
    EXPECT_GE(*bytes, 256u * 4096u / 4);
    EXPECT_FALSE(resident_set_bytes(dir / "missing").has_value());
    EXPECT_FALSE(resident_set_bytes(dir.write("bad", "x y\n")).has_value());
    EXPECT_TRUE(resident_set_bytes().has_value());  // this process
}

TEST_F(MainWindowConstruction, TheWindowsMemoryLineCountsBuffers) {
    MainWindowContext c = context();
    c.resident_set_bytes = [] { return std::optional<std::uint64_t>{}; };
    MainWindow window(std::move(c));
    DiagnosticLines diag;
    window.log_memory_now();
    auto file = std::make_shared<LoadedFile>();
    file->audio = std::make_shared<AudioBuffer>(1048576, 2);
    auto& records = LoadedFilesInternals::files(window.loaded_files());
    records["a.wav"] = file;
    records["b.wav"] = std::make_shared<LoadedFile>();  // no buffer yet: not counted
    TracksInternals::partial_buf(window.tracks())[ProcCacheKey{"a.wav", "", "Raw", -1, std::nullopt, 48000}] =
        std::make_shared<dsp::AudioBlock>(dsp::AudioBlock{std::vector<float>(262144)});
    window.log_memory_now();
    window.context().resident_set_bytes = [] { return std::optional<std::uint64_t>{1048576}; };
    window.log_memory_now();
    EXPECT_EQ(diag.lines(), (std::vector<std::string>{
                                "[mem] rss=n/a files=0 audio=0.0M proc_cache=0 cache_bytes=0.0M partial=0.0M",
                                "[mem] rss=n/a files=1 audio=8.0M proc_cache=0 cache_bytes=0.0M partial=1.0M",
                                "[mem] rss=1.0M files=1 audio=8.0M proc_cache=0 cache_bytes=0.0M partial=1.0M"}));
}

TEST(MemoryLine, AFailureWhileCountingIsOneLineAndTheNextCallIsNormal) {
    DiagnosticLines diag;
    log_memory_snapshot([]() -> MemoryCounts { throw std::length_error("registry changed"); },
                        [] { return std::nullopt; });
    log_memory_snapshot([] { return MemoryCounts{}; },
                        []() -> std::optional<std::uint64_t> { throw std::runtime_error("x"); });
    EXPECT_EQ(diag.lines(), (std::vector<std::string>{
                                "[mem] snapshot failed: length_error: registry changed",
                                "[mem] rss=n/a files=0 audio=0.0M proc_cache=0 cache_bytes=0.0M partial=0.0M"}));
}

}  // namespace
}  // namespace kvr::gui
