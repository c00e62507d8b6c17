// The DoA window's live feed over the real input broker on the fake audio backend: a plane wave through the
// shipped module's estimator, scripted readings and the readout's rounding, the audio callback's conversions and
// drops, stopping with a backlog, a repeated estimator failure, the diagnostic line; screenshots of the window.
#include "plugins/plugin_wasm_internal.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <thread>

#include "doa_window_support.h"
#include "scene.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "views/selector/cascading_combo.h"
#include "views/doa_sphere/doa_sphere_widget.h"

namespace kvr::views::test {
namespace {

namespace ks = kvr::kit_scene;
using Json = nlohmann::ordered_json;
using kvr::test::pump_until;

constexpr std::array<int, 4> COLUMNS = {2, 5, 7, 9};  // W, X, Y, Z in the 12-channel capture

// A started window over the rig, with the scripted estimator unless `factory` is given.
struct LiveWindow {
    explicit LiveWindow(bool int32_only = true, std::optional<DoaStreamFactory> factory = std::nullopt,
                        const Json& view_settings = nullptr)
        : rig(int32_only),
          w(nullptr, raw_provider(), COLUMNS[0], COLUMNS[1], COLUMNS[2], COLUMNS[3], nullptr, &rig.broker,
            view_settings, {}, factory ? *factory : scripted_factory(control)) {}
    void pump(const std::vector<float>& block, int count = 1) {
        ASSERT_EQ(rig.stream().pump_input(block, count), count);
    }

    std::shared_ptr<ScriptControl> control = std::make_shared<ScriptControl>();
    kvr::test::DiagnosticLines log;
    BrokerRig rig;
    DoaWindow w;
};

std::vector<float> flat_block(float v = 0.01f) {
    return block_of([v](std::size_t) { return v; });
}

// The azimuth of a "HORIZ: ..." readout.
std::optional<int> readout_azimuth(const QLabel* readout) {
    const QString text = readout->text();
    if (!text.startsWith(QStringLiteral("HORIZ:"))) return std::nullopt;
    return text.mid(6, 4).trimmed().remove(QChar(0xB0)).toInt();
}

// One second of a voiced plane wave from (azimuth counter-clockwise, elevation up) with a little sensor
// noise, pumped into the capture as 128-frame blocks in 200 ms bursts, each burst drained by the worker.
void pump_plane_wave(LiveWindow& live, double az_ccw_deg, double el_up_deg) {
    const double fs = 48000.0;
    const std::vector<float> talk = ks::vowel_drone(fs, 1.0, 11, 0.1);
    auto caps = ks::render(ks::pellavine_capsules(), {{talk, ks::pellavine_direction(az_ccw_deg, el_up_deg), 1.0}}, fs,
                           talk.size());
    for (std::size_t c = 0; c < 4; ++c) caps[c] = ks::add(caps[c], ks::white_noise(fs, 1.0, 40 + c, 0.003));
    const int per_burst = audio::InputBroker::blocks_per_period(48000);
    ASSERT_EQ(per_burst, 75);
    std::size_t frame = 0;
    for (int burst = 0; burst < 5; ++burst) {
        for (int b = 0; b < per_burst; ++b, frame += 128) {
            std::vector<float> block(128 * 12, 0.0f);
            for (std::size_t f = 0; f < 128; ++f)
                for (std::size_t k = 0; k < 4; ++k) block[f * 12 + COLUMNS[k]] = caps[k][frame + f];
            live.pump(block);
        }
        live.rig.clock.advance(0.2);
        ASSERT_TRUE(pump_until([&] { return live.w.run_->queue->size() == 0; }));
    }
    EXPECT_EQ(frame, 48000u);
}

// The elevation of a "... ELEV: +12°" readout.
std::optional<int> readout_elevation(const QLabel* readout) {
    const QString text = readout->text();
    const qsizetype at = text.indexOf(QStringLiteral("ELEV:"));
    if (at < 0) return std::nullopt;
    return text.mid(at + 5).trimmed().remove(QChar(0xB0)).toInt();
}

TEST(DoaWindowLive, APlaneWaveAtNinetyDegreesReadsWithinTenDegreesThroughTheShippedEstimator) {
    plugin_wasm::set_bundled_search_dirs(
        std::vector<std::filesystem::path>{std::filesystem::path(KVR_KIT_MODULE_PATH).parent_path()});
    LiveWindow live(true, default_doa_stream_factory());
    live.w.show();
    ASSERT_TRUE(live.w.broker_handle_) << live.w.status_label_->text().toStdString();
    EXPECT_EQ(live.log.starting("[doa] subscribed"),
              (std::vector<std::string>{"[doa] subscribed to broker device='Kelvarinth Raw' idx=0"}));

    pump_plane_wave(live, 90.0, 0.0);
    EXPECT_EQ(live.log.starting("[doa] first broker chunk"),
              (std::vector<std::string>{"[doa] first broker chunk: shape=(128, 12) dtype=int32"}));
    ASSERT_TRUE(pump_until([&] {
        const auto az = readout_azimuth(live.w.readout_);
        return az && std::abs(*az - 90) <= 10;
    })) << live.w.readout_->text().toStdString();
    EXPECT_FALSE(live.w.shared_->cb_err.load());
    EXPECT_TRUE(live.log.starting("[doa-diag]").empty());
    live.w.hide();
    plugin_wasm::set_bundled_search_dirs(std::nullopt);
}

TEST(DoaWindowLive, ATalkerAboveTheDeviceIsDrawnAboveTheEquatorAndReadsUp) {
    plugin_wasm::set_bundled_search_dirs(
        std::vector<std::filesystem::path>{std::filesystem::path(KVR_KIT_MODULE_PATH).parent_path()});
    for (const double el_up : {30.0, -30.0}) {
        SCOPED_TRACE(el_up);
        LiveWindow live(true, default_doa_stream_factory(), Json{{"algorithm", "standard"}, {"three_d", true}});
        live.w.show();
        ASSERT_TRUE(live.w.broker_handle_) << live.w.status_label_->text().toStdString();
        pump_plane_wave(live, 90.0, el_up);
        ASSERT_TRUE(pump_until([&] {
            const auto el = readout_elevation(live.w.readout_);
            return el && std::abs(*el - el_up) <= 12;
        })) << live.w.readout_->text().toStdString();
        ASSERT_TRUE(live.w.sphere->elev_deg_);
        EXPECT_GT(*live.w.sphere->elev_deg_ * el_up, 0.0);  // the dot on the talker's side of the equator
        // The dot itself: above the sphere's centre for a talker above.
        const QPointF centre = live.w.sphere->project(90.0, 0.0, 100.0, 100.0, 50.0, 20.0);
        const QPointF dot = live.w.sphere->project(90.0, *live.w.sphere->elev_deg_, 100.0, 100.0, 50.0, 20.0);
        EXPECT_EQ(dot.y() < centre.y(), el_up > 0);
        live.w.hide();
    }
    plugin_wasm::set_bundled_search_dirs(std::nullopt);
}

TEST(DoaWindowLive, ScriptedReadingsReachTheSphereAndTheReadout) {
    LiveWindow live;
    live.w.show();
    live.pump(flat_block(), 3);
    ASSERT_TRUE(pump_until([&] { return live.w.readout_->text().startsWith(QStringLiteral("HORIZ")); }));
    EXPECT_EQ(live.w.readout_->text().toStdString(), "HORIZ:  90°    ELEV:  +0°");
    EXPECT_EQ(live.w.sphere->azim_deg_, 90.0);
    EXPECT_TRUE(live.w.status_label_->isHidden());

    // The readout's rounding: half to even, wrapped into 0..359, three-character fields.
    // The reading's elevation counts downwards; the readout and the sphere count upwards.
    const struct {
        double az, el;
        const char* text;
    } table[] = {{-0.4, 0.0, "HORIZ:   0°    ELEV:  +0°"},     {359.6, -7.0, "HORIZ:   0°    ELEV:  +7°"},
                 {-1.2, 12.0, "HORIZ: 359°    ELEV: -12°"},    {180.5, -45.0, "HORIZ: 180°    ELEV: +45°"},
                 {2.5, -3.5, "HORIZ:   2°    ELEV:  +4°"},     {720.4, 90.0, "HORIZ:   0°    ELEV: -90°"},
                 {12.0, -123.0, "HORIZ:  12°    ELEV: +123°"}, {5.0, -0.0, "HORIZ:   5°    ELEV:  +0°"}};
    live.w.hide();  // no worker writes the reading cell now
    for (const auto& row : table) {
        {
            std::lock_guard l(live.w.run_->reading->lock);
            live.w.run_->reading->latest = doa_estimator::PellavineReading{row.az, row.el, 0.8};
        }
        live.w.tick();
        EXPECT_EQ(live.w.readout_->text().toStdString(), row.text);
    }
}

TEST(DoaWindowLive, TheCallbackConvertsInt32ExactlyAndDropsNarrowBlocksAndAFullQueueSilently) {
    kvr::test::DiagnosticLines log;
    auto shared = std::make_shared<FeedShared>();
    FeedRun run(shared, {0, 1, 2, 3}, 150, false);
    const std::int32_t row[4] = {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0,
                                 1 << 30};
    std::vector<std::int32_t> ints(128 * 4);
    for (std::size_t f = 0; f < 128; ++f)
        for (std::size_t c = 0; c < 4; ++c) ints[f * 4 + c] = row[c];
    DoaWindow::on_broker_chunk(run, {ints.data(), 128, 4}, "int32");
    CapsuleChunk out;
    ASSERT_TRUE(run.queue->try_take(out));
    EXPECT_EQ(out.frames, 128u);
    EXPECT_EQ(out.columns[0][127], 1.0f);
    EXPECT_EQ(out.columns[1][0], -1.0f);
    EXPECT_EQ(out.columns[2][5], 0.0f);
    EXPECT_EQ(out.columns[3][9], 0.5f);

    const std::vector<float> floats = block_of([](std::size_t c) { return 0.25f * static_cast<float>(c); }, 128, 4);
    DoaWindow::on_broker_chunk(run, {floats.data(), 128, 4}, "float32");
    ASSERT_TRUE(run.queue->try_take(out));
    EXPECT_EQ(out.columns[3][0], 0.75f);

    const std::vector<float> narrow(128 * 3, 0.1f);  // 3 columns: the highest capsule column is 3
    DoaWindow::on_broker_chunk(run, {narrow.data(), 128, 3}, "float32");
    EXPECT_EQ(run.queue->size(), 0u);
    for (int i = 0; i < 151; ++i) DoaWindow::on_broker_chunk(run, {floats.data(), 128, 4}, "float32");
    EXPECT_EQ(run.queue->size(), 150u);
    EXPECT_FALSE(shared->cb_err.load());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[doa] first broker chunk: shape=(128, 4) dtype=int32"}));
}

TEST(DoaWindowLive, AWorkerHeldInTheEstimatorDropsTheHundredFiftyFirstChunkAndStopEmptiesTheQueue) {
    LiveWindow live;
    live.control->set_hold(true);
    live.w.show();
    live.pump(flat_block());
    ASSERT_TRUE(pump_until([&] { return live.control->entered.load() == 1; }));
    ASSERT_EQ(live.w.run_->queue->size(), 0u);
    live.pump(flat_block(), 151);
    EXPECT_EQ(live.w.run_->queue->size(), 150u);
    EXPECT_FALSE(live.w.shared_->cb_err.load());

    // The estimator is let go once the stop has been asked for: the stop finds the queue full and empties it.
    const std::shared_ptr<FeedRun> run = live.w.run_;
    std::jthread releaser([run, control = live.control](std::stop_token st) {
        while (!run->stop.stop_requested() && !st.stop_requested()) std::this_thread::yield();
        control->set_hold(false);
    });
    live.w.hide();
    EXPECT_EQ(run->queue->size(), 0u);
    EXPECT_EQ(live.rig.broker.n_subscribers(), 0);
    EXPECT_TRUE(live.w.late_workers_.empty());
    EXPECT_EQ(live.log.starting("[doa] first broker chunk").size(), 1u);

    // A restart does not work off the old backlog and logs no second first-chunk line.
    const int calls = live.control->calls.load();
    live.w.show();
    ASSERT_NE(live.w.run_, run);
    live.pump(flat_block(), 2);
    ASSERT_TRUE(pump_until([&] { return live.control->calls.load() == calls + 2; }));
    EXPECT_EQ(live.log.starting("[doa] first broker chunk").size(), 1u);
}

TEST(DoaWindowLive, ARepeatedEstimatorFailureIsLoggedOnceAndStaysShown) {
    LiveWindow live;
    {
        std::lock_guard l(live.control->lock);
        live.control->fail_with = "Pellavine DOA: W, X, Y, Z must be the same length.";
    }
    live.w.show();
    for (int i = 1; i <= 5; ++i) {
        live.pump(flat_block());
        ASSERT_TRUE(pump_until([&] { return live.control->calls.load() == i; }));
    }
    const std::string shown = "DoA error: the audio does not fit the DoA estimator (the log has the details)";
    ASSERT_TRUE(pump_until([&] { return live.w.status_label_->text().toStdString() == shown; }));
    EXPECT_TRUE(live.w.status_label_->isVisibleTo(&live.w));
    const auto lines = live.log.starting("[doa-window:worker]");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[doa-window:worker] AlgoInputError: Pellavine DOA: W, X, Y, Z must be the same length.");
    EXPECT_NE(lines[1].find("AlgoInputError: Pellavine DOA"), std::string::npos);
    EXPECT_EQ(live.w.readout_->text(), "Azimuth: —    Elevation: —");

    {
        std::lock_guard l(live.control->lock);
        live.control->fail_with.clear();
    }
    live.w.hide();
    live.w.show();
    live.pump(flat_block(), 3);
    ASSERT_TRUE(pump_until([&] { return live.control->calls.load() >= 8; }));
    live.w.tick();
    EXPECT_EQ(live.w.status_label_->text().toStdString(), shown);
    EXPECT_TRUE(live.w.status_label_->isVisibleTo(&live.w));
    EXPECT_EQ(live.w.readout_->text(), "Azimuth: —    Elevation: —") << "no reading is shown once an error is stored";
}

TEST(DoaWindowLive, DiagnosticLineOncePerSecondWithDoaDiag) {
    ::setenv("DOA_DIAG", "1", 1);
    LiveWindow live;
    live.w.show();
    ::unsetenv("DOA_DIAG");
    const auto block = flat_block();
    ASSERT_TRUE(pump_until([&] {
        live.pump(block);
        return !live.log.starting("[doa-diag]").empty();
    }));
    const std::string line = live.log.starting("[doa-diag]")[0];
    EXPECT_TRUE(line.starts_with("[doa-diag] q_avg=")) << line;
    for (const char* key : {" drains/s=", " chunk_ms/s=", " emits/s="}) EXPECT_NE(line.find(key), std::string::npos);
}

// Screenshots for a person to look at: the standard and the light estimator, a dot in front and above (a reading
// of -20: the estimator counts elevation downwards) and one behind and below.
TEST(DoaWindowLive, Screenshots) {
    const struct {
        const char* file;
        Json settings;
        doa_estimator::PellavineReading reading;
    } shots[] = {
        {"doa_window_standard_front.png", Json{{"algorithm", "standard"}, {"three_d", true}}, {35.0, -20.0, 0.95}},
        {"doa_window_standard_behind.png", Json{{"algorithm", "standard"}, {"three_d", true}}, {160.0, 15.0, 0.9}},
        {"doa_window_light_front.png", Json{{"algorithm", "light"}}, {300.0, 0.0, 0.8}},
        {"doa_window_light_behind.png", Json{{"algorithm", "light"}}, {215.0, 0.0, 0.6}},
    };
    for (const auto& s : shots) {
        LiveWindow live(true, std::nullopt, s.settings);
        {
            std::lock_guard l(live.control->lock);
            live.control->reading = s.reading;
        }
        live.w.show();
        live.pump(flat_block(), 2);
        ASSERT_TRUE(pump_until([&] { return live.w.readout_->text().startsWith(QStringLiteral("HORIZ")); }));
        live.w.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/%1").arg(QString::fromLatin1(s.file)));
    }
}

}  // namespace
}  // namespace kvr::views::test
