// The live window over the real input broker (fake backend, manual clock) and a scripted tracker: the audio path
// from the callback to the tracker and the canvas, start failures, sessions (minimise, hide, close), the stall
// recovery and watchdog, and the analysis settings acting on the running tracker.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "canvas_access.h"
#include "doa/mic_array.h"
#include "doa/engine_block_text.h"
#include "live_window_support.h"

namespace {

using namespace kvr::views;
using namespace kvr::views::live_test;
using Access = DoaCameraWindowAccess;
using kvr::test::pump_until;

struct LiveFixture : ::testing::Test {
    void SetUp() override {
        qputenv("KVR_DOA_NO_CAMERA", "1");
        Access::reset_caches();
    }
    void TearDown() override {
        qunsetenv("KVR_DOA_NO_CAMERA");
        Access::reset_caches();
    }
};

std::vector<std::string> lines_with(const kvr::test::DiagnosticLines& log, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& l : log.lines())
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

TEST_F(LiveFixture, Int32BlocksReachTheTrackerAsScaledChannelMajorHops) {
    LiveBench bench(capture_device(12, true));
    auto w = bench.window();
    w->show();
    ASSERT_TRUE(Access::showing(*w));
    EXPECT_EQ(bench.log.starting("[doa-cam] showEvent: starting").size(), 1u);
    EXPECT_EQ(bench.log.starting("[doa-cam] worker thread started (alive=True)").size(), 1u);
    EXPECT_EQ(bench.log.starting("[doa-cam] KVR_DOA_NO_CAMERA set -- skipping camera (black canvas + dot only)").size(),
              1u);
    ASSERT_NE(bench.stream(), nullptr);
    // Channel c at 0.001 * (c + 1): the int32 stream carries round(v * 2^31), scaled back by 2^-31.
    bench.stream()->pump_input(block(128, 12, 0.001f, 0.001f));
    ASSERT_TRUE(pump_until([&] { return bench.engines->hop_count() == 1; }));
    {
        std::lock_guard l(bench.engines->m);
        ASSERT_EQ(bench.engines->rows[0], 12);
        const auto& hop = bench.engines->hops[0];
        ASSERT_EQ(hop.size(), 12u * 128u);
        for (int c = 0; c < 12; ++c)
            EXPECT_NEAR(hop[static_cast<std::size_t>(c) * 128 + 5], 0.001f * (c + 1), 1e-8) << c;
        EXPECT_EQ(bench.engines->gains[0], 10.0);  // the configuration's input gain
    }
    const auto first = bench.log.starting("[doa-cam] first audio chunk arrived (");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("shape=(128, 12), dtype=int32"), std::string::npos) << first[0];
    const DoaSessionRecord r = Access::diag(*w)->snapshot();
    ASSERT_TRUE(r.mic_cardioid_rms);
    ASSERT_EQ(r.mic_cardioid_rms->size(), 4u);
    EXPECT_NEAR((*r.mic_cardioid_rms)[0], 0.002, 1e-6);  // column 1, normalised
    w->close();
}

TEST_F(LiveFixture, OddBlockSizesLoseAndRepeatNothingAndTheGateIsStrict) {
    LiveBench bench;
    auto w = bench.window();
    w->show();
    // A ramp over 100-frame blocks: every hop continues where the last one ended.
    int sample = 0;
    for (int b = 0; b < 9; ++b) {
        std::vector<float> in(100 * 12);
        for (int f = 0; f < 100; ++f, ++sample)
            for (int c = 0; c < 12; ++c) in[static_cast<std::size_t>(f) * 12 + c] = 0.01f + sample * 1e-5f;
        bench.stream()->pump_input(in);
    }
    ASSERT_TRUE(pump_until([&] { return bench.engines->hop_count() == 7; }));  // 900 samples: 7 hops, 4 left over
    {
        std::lock_guard l(bench.engines->m);
        for (std::size_t h = 0; h < 7; ++h)
            for (int i = 0; i < 128; ++i)
                ASSERT_FLOAT_EQ(bench.engines->hops[h][static_cast<std::size_t>(i)], 0.01f + (h * 128 + i) * 1e-5f)
                    << h;
    }
    // RMS just below 1e-05 is gated; at 1e-05 it runs (4 samples still pending shift by one hop's worth).
    bench.stream()->pump_input(block(124, 12, 0.5f));  // completes the pending hop
    ASSERT_TRUE(pump_until([&] { return bench.engines->hop_count() == 8; }));
    bench.stream()->pump_input(block(128, 12, 0.99e-5f));
    bench.stream()->pump_input(block(128, 12, 1.0001e-5f));
    ASSERT_TRUE(pump_until([&] { return bench.engines->hop_count() == 9; }));
    w->close();
    const DoaSessionRecord r = Access::diag(*w)->snapshot();
    EXPECT_EQ(r.silence_gated, 1);
    EXPECT_EQ(r.hops, 9);
}

TEST_F(LiveFixture, FirstTrackLineAndTheCanvasGetsEveryResult) {
    LiveBench bench;
    bench.engines->answer = {{0.1, 0.0, 0.5, 0.0}, {0.0, 0.2, 0.8, 0.83}, {0, 0, 0, 0}};
    auto w = bench.window();
    w->show();
    bench.stream()->pump_input(block(128, 12, 0.1f));
    ASSERT_TRUE(pump_until([&] { return !bench.log.starting("[doa-cam:worker] first non-zero track (").empty(); }));
    EXPECT_TRUE(bench.log.starting("[doa-cam:worker] first non-zero track (")[0].ends_with("energy=0.83000)"));
    ASSERT_TRUE(pump_until([&] { return w->canvas->track_cell()->get()->size() == 3; }));
    EXPECT_EQ((*w->canvas->track_cell()->get())[1].energy, 0.83);
    const DoaSessionRecord r = Access::diag(*w)->snapshot();
    EXPECT_EQ(r.first_track_energy, 0.83);
    w->close();
}

TEST(DoaCameraAudio, TheCallbackDropsTheBlockAfterAFullQueueOnceLogged) {
    kvr::test::DiagnosticLines log;
    kvr::audio::ManualClock clock;
    DoaLiveState live(150, 12, {1, 3, 5, 7}, &clock, std::make_shared<DoaTrackCell>());
    const std::vector<float> in = block(128, 12, 0.25f);
    const kvr::audio::CaptureBlock b{in.data(), 128, 12};
    for (int i = 0; i < 152; ++i) on_broker_chunk(live, b, "float32");
    EXPECT_EQ(live.queue.size(), 150u);
    EXPECT_EQ(log.starting("[doa-cam:broker] audio queue full"),
              std::vector<std::string>{"[doa-cam:broker] audio queue full (Full: ) -- block dropped, qsize=150"});
    // Narrow blocks are logged each time and never queued; wider ones forward their first 12 columns.
    live.queue.clear();
    const std::vector<float> narrow = block(128, 8, 0.1f);
    on_broker_chunk(live, {narrow.data(), 128, 8}, "float32");
    on_broker_chunk(live, {narrow.data(), 128, 8}, "float32");
    EXPECT_EQ(log.starting("[doa-cam:broker] chunk too narrow (8 < 12) -- dropped").size(), 2u);
    const std::vector<float> wide = block(128, 14, 0.0f, 1.0f);
    on_broker_chunk(live, {wide.data(), 128, 14}, "float32");
    auto got = live.queue.get(0.0);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->channels, 12);
    EXPECT_EQ(got->data[11 * 128], 11.0f);
    // int32 extremes.
    const std::int32_t extremes[12] = {INT32_MIN, INT32_MAX, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    on_broker_chunk(live, {extremes, 1, 12}, "int32");
    got = live.queue.get(0.0);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data[0], -1.0f);
    EXPECT_EQ(got->data[1], 1.0f);
    // The slots are allocated once: a block longer than a slot is dropped, logged once; the queue runs on.
    const std::vector<float> longer = block(DoaBlockQueue::MAX_FRAMES + 1, 12, 0.1f);
    for (int i = 0; i < 2; ++i) on_broker_chunk(live, {longer.data(), DoaBlockQueue::MAX_FRAMES + 1, 12}, "float32");
    EXPECT_EQ(live.queue.size(), 0u);
    EXPECT_EQ(log.starting("[doa-cam:broker] block too long (1025 > 1024 frames) -- dropped").size(), 1u);
    on_broker_chunk(live, b, "float32");
    got = live.queue.get(0.0);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->frames, 128);
    EXPECT_EQ(got->data[5 * 128 + 3], in[3 * 12 + 5]);  // channel 5 of frame 3, channel-major
}

TEST_F(LiveFixture, StartFailures) {
    {
        LiveBench bench;
        bench.device.reset();
        auto w = bench.window();
        w->show();
        EXPECT_EQ(Access::status(*w)->text().toStdString(), "Mic stream failed: Kelvarinth Raw not detected.");
        EXPECT_FALSE(Access::status(*w)->isHidden());
        EXPECT_EQ(bench.rescans, 1);
        EXPECT_EQ(bench.provider_calls, 2);
        EXPECT_EQ(Access::engine(*w), nullptr);
        EXPECT_EQ(bench.engines->closed, 1);
        EXPECT_FALSE(w->canvas->timer_active());
        EXPECT_EQ(Access::diag(*w)->snapshot().start_error, "Mic stream failed: Kelvarinth Raw not detected.");
        w->close();
        EXPECT_TRUE(lines_with(bench.log,
                               "VERDICT: mic/engine failed to start: Mic stream failed: Kelvarinth Raw not detected.")
                            .size() == 1u ||
                    pump_until([&] { return lines_with(bench.log, "VERDICT: mic/engine failed").size() == 1u; }));
    }
    {
        LiveBench bench;
        auto o = bench.options();
        o.rescan_callback = nullptr;
        auto w = bench.window(o, bench.seams());
        bench.device.reset();
        w->show();
        EXPECT_EQ(bench.provider_calls, 1);  // no rescan: a single attempt
        w->close();
    }
    {
        LiveBench bench;
        auto w = std::make_unique<DoaCameraWindow>(
            nullptr,
            []() -> std::pair<std::optional<int>, std::string> { throw std::runtime_error("device list gone"); },
            bench.options(), bench.seams());
        w->show();
        EXPECT_EQ(Access::status(*w)->text().toStdString(),
                  "Mic stream failed: an unexpected error (the log has the details)");
        w->close();
    }
    {
        LiveBench bench;
        auto o = bench.options();
        o.input_broker = nullptr;
        auto w = bench.window(o, bench.seams());
        w->show();
        EXPECT_EQ(Access::status(*w)->text().toStdString(), "Kelvarinth Raw not detected.");
        w->close();
    }
    {
        LiveBench bench;
        auto s = bench.seams();
        s.tracker_factory = [](bool, const kvr::doa_engine::EngineSpec&) -> std::shared_ptr<DoaTracker> {
            throw kvr::doa_engine::DoaEngineError("Unknown DoA search grid 'x'.");
        };
        auto w = bench.window(bench.options(), s);
        w->show();
        EXPECT_EQ(Access::status(*w)->text().toStdString(),
                  "DoA engine init failed: an unexpected error (the log has the details)");
        EXPECT_EQ(bench.provider_calls, 0);
        w->close();
    }
}

TEST_F(LiveFixture, SessionsMinimiseHideShowAndClose) {
    LiveBench bench;
    auto w = bench.window();
    w->show();
    const auto engine = Access::engine(*w);
    const auto handle = Access::broker_handle(*w);
    const void* worker = Access::worker(*w);
    w->showMinimized();
    QCoreApplication::processEvents();
    w->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(Access::engine(*w), engine);
    EXPECT_EQ(Access::broker_handle(*w), handle);
    EXPECT_EQ(Access::worker(*w), worker);
    EXPECT_EQ(bench.log.starting("[doa-cam] showEvent: starting").size(), 1u);
    w->hide();
    EXPECT_FALSE(Access::showing(*w));
    EXPECT_EQ(Access::engine(*w), nullptr);
    EXPECT_EQ(bench.broker.n_subscribers(), 0);
    ASSERT_TRUE(pump_until([&] { return lines_with(bench.log, "=== DOA SESSION SUMMARY ===").size() == 1u; }));
    w->show();
    EXPECT_EQ(bench.log.starting("[doa-cam] showEvent: starting").size(), 2u);
    EXPECT_NE(Access::engine(*w), nullptr);
    EXPECT_EQ(Access::reheal_count(*w), 0);
    EXPECT_EQ(bench.engines->made, 2);
    w->close_programmatically();
    EXPECT_FALSE(Access::showing(*w));
    ASSERT_TRUE(pump_until([&] { return lines_with(bench.log, "=== DOA SESSION SUMMARY ===").size() == 2u; }));
    w->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(lines_with(bench.log, "=== DOA SESSION SUMMARY ===").size(), 2u);
}

TEST_F(LiveFixture, TheOwnersCloseReturnsOnceTheCameraIsReleased) {
    qunsetenv("KVR_DOA_NO_CAMERA");
    LiveBench bench;
    auto latch = std::make_shared<kvr::test::Latch>();
    bench.cams.script(0, {.frames = {canvas_test::solid(64, 48, {0, 0, 200})}});
    window_test::ScopedDiscovery d(window_test::discovery(CameraOs::Linux, {{0, "Kit Cam"}}, bench.cams.factory()));
    auto w = bench.window();
    w->show();
    ASSERT_TRUE(w->canvas->wait_for_pending_releases(std::chrono::seconds(20)));
    ASSERT_NE(DoaCameraWidgetAccess::installed(*w->canvas), nullptr);
    EXPECT_EQ(bench.log.starting("[doa-cam] camera select: indices=[0] -> picked cv2 index 0").size(), 1u);
    w->close_programmatically();
    EXPECT_EQ(bench.cams.counts(0).released.load(), bench.cams.counts(0).made.load());
}

// A tracker that throws ends the worker: the canvas says so (the window's own poll, unscaled), and the session's
// verdict names the worker's end, not the engine.
TEST_F(LiveFixture, AWorkerThatEndsSaysWhyOnTheCanvasAndInTheSummary) {
    LiveBench bench;
    bench.engines->fail_hops = true;
    DoaCameraWindowSeams seams = bench.seams();
    seams.timer_scale = 1.0;
    auto w = bench.window(bench.options(), std::move(seams));
    w->show();
    ASSERT_TRUE(Access::fault_timer(*w)->isActive());
    EXPECT_LE(Access::fault_timer(*w)->interval(), 2000);
    bench.stream()->pump_input(block(128, 12, 0.1f));
    // The failure's words go to the summary (the log), never to the canvas.
    const QString shown = QStringLiteral("DoA tracker stopped: an unexpected error (the log has the details)");
    ASSERT_TRUE(pump_until([&] { return w->canvas->fault_lines() == QStringList{shown}; }));
    w->resize(720, 560);
    QCoreApplication::processEvents();
    DoaCameraWidgetAccess::tick(*w->canvas);
    EXPECT_TRUE(w->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/doa_camera_window_tracker_stopped.png")));
    EXPECT_EQ(Access::verdict(*w), "DoA worker ended early: runtime_error: tracker blew up");
    w->close();
    EXPECT_FALSE(Access::fault_timer(*w)->isActive());
    ASSERT_TRUE(pump_until([&] { return !lines_with(bench.log, "=== DOA SESSION SUMMARY ===").empty(); }));
    EXPECT_NE(lines_with(bench.log, "=== DOA SESSION SUMMARY ===")[0].find(
                  "  VERDICT: DoA worker ended early: runtime_error: tracker blew up"),
              std::string::npos);
    // The next session starts without the old failure.
    bench.engines->fail_hops = false;
    w->show();
    EXPECT_TRUE(w->canvas->fault_lines().isEmpty());
    w->close();
}

// A kit camera that cannot be opened: the reason on the canvas and in the summary's camera line.
TEST_F(LiveFixture, ACameraThatCannotOpenIsNamedOnTheCanvasAndInTheSummary) {
    qunsetenv("KVR_DOA_NO_CAMERA");
    LiveBench bench;
    bench.cams.script(0, {.refuse_open = true});
    window_test::ScopedDiscovery d(window_test::discovery(CameraOs::Linux, {{0, "Kit Cam"}}, bench.cams.factory()));
    auto w = bench.window();
    w->show();
    ASSERT_TRUE(w->canvas->wait_for_pending_releases(std::chrono::seconds(20)));
    w->resize(720, 560);
    QCoreApplication::processEvents();
    DoaCameraWidgetAccess::tick(*w->canvas);
    EXPECT_EQ(w->canvas->fault_lines(), QStringList{QStringLiteral("Camera 0 could not be opened.")});
    EXPECT_TRUE(w->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/doa_camera_window_camera_not_opened.png")));
    w->close_programmatically();
    ASSERT_TRUE(pump_until([&] { return !lines_with(bench.log, "=== DOA SESSION SUMMARY ===").empty(); }));
    EXPECT_NE(lines_with(bench.log, "=== DOA SESSION SUMMARY ===")[0].find(
                  "first_frame=NONE (never streamed); failed: camera 0 could not be opened"),
              std::string::npos);
}

TEST_F(LiveFixture, SelfHealByTheClockAndByHops) {
    LiveBench bench;
    auto w = bench.window();
    w->show();
    bench.stream()->pump_input(block(128, 12, 0.1f));
    ASSERT_TRUE(pump_until([&] { return bench.engines->hop_count() == 1; }));
    bench.clock.advance(1.5);
    Access::selfheal_check(*w);
    EXPECT_TRUE(bench.log.starting("[doa-cam] self-heal").empty());
    bench.clock.advance(0.4);
    const auto engine = Access::engine(*w);
    Access::selfheal_check(*w);
    EXPECT_EQ(
        bench.log.starting("[doa-cam] self-heal"),
        std::vector<std::string>{"[doa-cam] self-heal: mic stopped delivering for 1.9s -- re-opening mic stream + "
                                 "engine (attempt 1/5)"});
    EXPECT_NE(Access::engine(*w), engine);
    EXPECT_EQ(bench.engines->made, 2);
    EXPECT_TRUE(w->canvas->timer_active());  // the camera side is untouched
    // The re-open closed the stream (last subscriber) and opened a new one: no stall until it delivers and stops.
    bench.log.clear();
    Access::diag(*w)->update([](DoaSessionRecord& r) { r.hops = 899; });
    Access::selfheal_check(*w);
    EXPECT_TRUE(bench.log.starting("[doa-cam] self-heal").empty());
    Access::diag(*w)->update([](DoaSessionRecord& r) { r.hops = 900; });
    Access::selfheal_check(*w);
    EXPECT_EQ(bench.log.starting("[doa-cam] self-heal"),
              std::vector<std::string>{"[doa-cam] self-heal: audio flowing (900 hops) but engine never locked -- "
                                       "re-opening mic stream + engine (attempt 2/5)"});
    EXPECT_EQ(Access::diag(*w)->snapshot().hops, 0);
    Access::diag(*w)->update([](DoaSessionRecord& r) { r.hops = 5000, r.max_e_ever = 0.3; });
    Access::selfheal_check(*w);
    EXPECT_EQ(Access::reheal_count(*w), 2);  // locked: never re-opened for not locking
    for (int i = 0; i < 6; ++i) {
        Access::diag(*w)->update([](DoaSessionRecord& r) { r.hops = 900, r.max_e_ever = 0.0; });
        Access::selfheal_check(*w);
    }
    EXPECT_EQ(Access::reheal_count(*w), 5);
    EXPECT_EQ(bench.log.starting("[doa-cam] self-heal").size(), 4u);
    // The watchdog: lines while no dot, nothing after one.
    bench.log.clear();
    Access::watchdog(*w);
    const auto wd = bench.log.starting("[doa-cam] WATCHDOG: no dot after 25s\n  camera: idx=None");
    ASSERT_EQ(wd.size(), 1u);
    EXPECT_NE(wd[0].find("\n  provisional verdict: "), std::string::npos);
    bench.engines->answer = {{0, 0, 1, 0.5}};
    bench.stream()->pump_input(block(128, 12, 0.1f));
    ASSERT_TRUE(pump_until([&] { return !bench.log.starting("[doa-cam:worker] first non-zero track").empty(); }));
    bench.log.clear();
    Access::watchdog(*w);
    EXPECT_TRUE(bench.log.starting("[doa-cam] WATCHDOG").empty());
    w->close();
    Access::selfheal_check(*w);  // a pending check after the close does nothing
    Access::watchdog(*w);
    EXPECT_TRUE(bench.log.starting("[doa-cam] WATCHDOG").empty());
}

TEST_F(LiveFixture, SettingsActOnTheRunningTrackerOrRebuildIt) {
    LiveBench bench;
    auto w = bench.window();
    // Hidden: picking Azimuth changes the grid, no line, no rebuild; the owner hears of it.
    w->findChild<QCheckBox*>("doa_azimuth")->setChecked(true);
    EXPECT_EQ(Access::effective(*w).search_grid(), "ring");
    EXPECT_TRUE(bench.log.starting("[doa-cam] search grid").empty());
    ASSERT_EQ(bench.view_changes.size(), 1u);
    EXPECT_EQ(bench.view_changes[0].dump(),
              R"({"vad":true,"n_speakers":1,"show_grid":false,"three_d":false,"hold_latency_s":0.0})");
    w->show();
    EXPECT_EQ(bench.engines->created.back().second.search_grid(), "ring");
    w->findChild<QCheckBox*>("doa_azimuth_elevation")->setChecked(true);
    EXPECT_EQ(bench.log.starting("[doa-cam] search grid -> "),
              std::vector<std::string>{"[doa-cam] search grid -> half-sphere (Azimuth+Elevation)"});
    EXPECT_EQ(bench.engines->made, 2);
    EXPECT_EQ(bench.engines->created.back().second.search_grid(), "halfsphere");
    // VAD and hold go to the running tracker.
    w->findChild<QCheckBox*>("doa_vad")->setChecked(false);
    w->findChild<QComboBox*>("doa_hold")->setCurrentIndex(2);  // 0.3 s
    {
        std::lock_guard l(bench.engines->m);
        EXPECT_EQ(bench.engines->vad_calls, std::vector<bool>{false});
        EXPECT_EQ(bench.engines->hold_calls, std::vector<double>{0.3});
    }
    EXPECT_EQ(bench.engines->made, 2);
    EXPECT_EQ(bench.view_changes.back()["hold_latency_s"], 0.3);
    // A restore calls nothing back; an unplaceable hold is appended.
    const std::size_t changes = bench.view_changes.size();
    w->set_view_settings({.vad = true, .n_speakers = 2.9, .show_grid = true, .hold_latency_s = 0.4});
    EXPECT_EQ(bench.view_changes.size(), changes);
    EXPECT_EQ(w->findChild<QComboBox*>("doa_speakers")->currentIndex(), 1);
    EXPECT_EQ(w->findChild<QComboBox*>("doa_hold")->currentText(), "0.4 s");
    EXPECT_EQ(w->findChild<QComboBox*>("doa_hold")->count(), 7);
    w->set_view_settings({});
    EXPECT_EQ(bench.view_changes.size(), changes);
    const auto settings = w->current_doa_settings();
    EXPECT_EQ(settings.dump(),
              R"({"n_speakers":2,"vad":true,"trim":[0.0,0.0],"input_gain":10.0,"hold_latency_s":0.4,"three_d":true})");
    // The owner's configuration: a change of grid or hold only rebuilds nothing; another rectangle rebuilds once.
    auto f = kvr::doa_engine::DEFAULT_SPEC.fields();
    f.search_grid = "ring";
    f.hold_latency_s = 0.9;
    w->set_engine_spec(kvr::doa_engine::EngineSpec(f));
    EXPECT_TRUE(bench.log.starting("[doa-cam] engine spec changed").empty());
    f.h_mm = 60.0;
    f.input_gain = 4.0;
    w->set_engine_spec(kvr::doa_engine::EngineSpec(f));
    const auto changed = bench.log.starting("[doa-cam] engine spec changed: EngineSpec(array='vantrel_cardioid', ");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], "[doa-cam] engine spec changed: " + kvr::doa_engine::engine_spec_text(Access::effective(*w)));
    EXPECT_EQ(bench.engines->made, 3);
    EXPECT_EQ(w->current_doa_settings()["input_gain"], 4.0);
    w->close();
}

TEST_F(LiveFixture, ARefusedAzimuthPickWhenTheRingCannotRun) {
    LiveBench bench;
    auto w = bench.window(bench.options(), bench.seams(false));
    w->show();
    Access::three_d_toggled(*w, false);
    EXPECT_TRUE(w->findChild<QCheckBox*>("doa_azimuth_elevation")->isChecked());
    EXPECT_TRUE(bench.view_changes.empty());
    EXPECT_EQ(bench.engines->made, 1);
    w->set_view_settings({.three_d = false});
    EXPECT_TRUE(Access::three_d(*w));
    w->close();
}

TEST_F(LiveFixture, EffectiveSpec) {
    LiveBench bench;
    auto o = bench.options();
    auto f = kvr::doa_engine::DEFAULT_SPEC.fields();
    f.h_mm = 52.0;
    o.engine_spec = kvr::doa_engine::EngineSpec(f);
    auto w = bench.window(o, bench.seams());
    Access::set_three_d(*w, false);
    Access::set_hold_s(*w, 0.3);
    const auto e = Access::effective(*w);
    EXPECT_EQ(e.search_grid(), "ring");
    EXPECT_EQ(e.hold_latency_s(), 0.3);
    EXPECT_EQ(e.h_mm(), 52.0);
    EXPECT_EQ(Access::effective(*w), e);
    EXPECT_EQ(
        kvr::doa_engine::engine_spec_text(kvr::doa_engine::DEFAULT_SPEC),
        "EngineSpec(array='vantrel_cardioid', model='mini', h_mm=None, v_mm=None, input_gain=10.0, input_cols=None, "
        "tracked_source_rate=None, search_grid='halfsphere', grid_points=None, hold_latency_s=0.0, mics=None, "
        "mic_columns=None, n_input_channels=None, sound_speed_mps=None)");
}

TEST_F(LiveFixture, LifecycleLoopWhileBlocksPumpThenDestructionInsideAHop) {
    LiveBench bench;
    bench.engines->answer = {{0, 0, 1, 0.4}};
    // A subscriber of the test's own keeps the capture stream open across the window's teardowns, so the pumping
    // thread's stream stays alive.
    const auto keeper = kvr::audio::make_subscriber([](const kvr::audio::CaptureBlock&, std::string_view) {});
    bench.broker.subscribe(keeper, 0, 12, 48000);
    kvr::audio::FakeStream* stream = bench.stream();
    auto w = bench.window();
    std::atomic<bool> done = false;
    std::thread pump([&] {
        const std::vector<float> b = block(128, 12, 0.05f);
        while (!done.load()) stream->pump_input(b);
    });
    for (int i = 0; i < 5; ++i) {
        w->show();
        pump_until([&] { return bench.engines->hop_count() > static_cast<std::size_t>(i * 3); },
                   std::chrono::seconds(5));
        Access::reinit(*w);
        w->set_view_settings({.three_d = i % 2 == 0});
        w->showMinimized();
        QCoreApplication::processEvents();
        w->showNormal();
        auto f = kvr::doa_engine::DEFAULT_SPEC.fields();
        f.h_mm = 40.0 + i;
        w->set_engine_spec(kvr::doa_engine::EngineSpec(f));
        Access::selfheal_check(*w);
        w->hide();
    }
    w->show();
    auto latch = std::make_shared<kvr::test::Latch>();
    {
        std::lock_guard l(bench.engines->m);
        bench.engines->hop_latch = latch;
    }
    ASSERT_TRUE(pump_until([&] { return latch->waiting() == 1; }));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // lets the destructor start waiting
        latch->open();
    });
    w.reset();  // the worker is inside process_hop
    release.join();
    done = true;
    pump.join();
    bench.broker.unsubscribe(keeper);
}

TEST_F(LiveFixture, Screenshot) {
    LiveBench bench;
    kvr::test::TempDir dir;
    bench.engines->answer = {{0.25, 0.1, 0.9, 0.95}, {-0.5, 0.0, 0.6, 0.4}, {0, 0, 0, 0}};
    auto o = bench.options();
    o.kit_label = "Ostrel";
    o.calibration_path = dir.write("doa_camera_calibration.json", canvas_test::calibration_json("")).string();
    o.view_settings = nlohmann::ordered_json{{"show_grid", true}, {"hold_latency_s", 0.3}, {"n_speakers", 2}};
    auto w = bench.window(o, bench.seams());
    w->show();
    bench.stream()->pump_input(block(128, 12, 0.1f));
    Q_EMIT w->canvas->markedDirectionChanged(QVariantList{0.1, -0.5, 0.86});
    ASSERT_TRUE(pump_until(
        [&] { return !w->canvas->pixmap().isNull() && !DoaCameraWidgetAccess::readout_tracks(*w->canvas).empty(); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/doa_camera_window.png")));
    w->close();
}

}  // namespace
