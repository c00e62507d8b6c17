// End to end with the shipped tracker: a synthetic talker on the Vantrel board geometry, captured through the
// broker and pumped at the capture's pace, puts a dot near the talker's pixel within a second of audio.
#include "plugins/plugin_wasm_internal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "canvas_access.h"
#include "doa/doa_projection.h"
#include "live_window_support.h"
#include "scene.h"

#include <QLabel>

namespace {

using namespace kvr::views;
using namespace kvr::views::live_test;
namespace ks = kvr::kit_scene;

TEST(DoaCameraWindowTracker, ASyntheticTalkerPutsADotNearItsPixelWithinASecond) {
    qputenv("KVR_DOA_NO_CAMERA", "1");
    kvr::plugin_wasm::set_bundled_search_dirs(
        std::vector<std::filesystem::path>{std::filesystem::path(KVR_KIT_MODULE_PATH).parent_path()});
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx")) __asm__ volatile("vzeroupper");  // the render below runs libm's sin and cos
#endif
    constexpr double fs = 48000.0;
    constexpr double talker_az = 20.0;
    const std::size_t frames = 48000 * 3 / 2;
    std::vector<ks::Capsule> capsules;
    for (const ks::Capsule& y : ks::vantrel_board()) {
        capsules.push_back({y.pos_m, y.axis, ks::Directivity::Omni});  // W beside its Y
        capsules.push_back(y);
    }
    const auto talker = ks::vowel_drone(fs, 1.5, 7, 0.1);
    const auto rendered = ks::render(capsules, {{talker, ks::doa_direction(talker_az, 0.0), 1.0}}, fs, frames);
    std::vector<float> interleaved(frames * 12, 0.0f);
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < 8; ++c) interleaved[f * 12 + c] = rendered[c][f];

    LiveBench bench;
    kvr::test::TempDir dir;
    auto o = bench.options();
    o.calibration_path = dir.write("doa_camera_calibration.json", canvas_test::calibration_json("")).string();
    auto s = bench.seams();
    s.tracker_factory = nullptr;  // the shipped tracker
    auto w = bench.window(o, s);
    w->show();
    ASSERT_EQ(bench.log.starting("[doa-cam] worker thread started (alive=True)").size(), 1u)
        << w->findChild<QLabel*>("doa_status")->text().toStdString();
    const auto cell = w->canvas->track_cell();
    auto lit = [&]() -> std::optional<DoaCanvasTrack> {
        for (const DoaCanvasTrack& t : *cell->get())
            if (t.energy > 0.0) return t;
        return std::nullopt;
    };
    // Bursts of 75 blocks every 0.2 s, as the broker delivers them; stop at the first dot.
    std::size_t pumped = 0;
    const auto start = std::chrono::steady_clock::now();
    while (!lit() && pumped + 75 * 128 <= frames) {
        bench.stream()->pump_input(std::span<const float>(interleaved.data() + pumped * 12, 128 * 12), 1);
        for (int b = 1; b < 75; ++b)
            bench.stream()->pump_input(std::span<const float>(interleaved.data() + (pumped + b * 128) * 12, 128 * 12));
        pumped += 75 * 128;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(200 * pumped / (75 * 128)));
    }
    ASSERT_TRUE(kvr::test::pump_until([&] { return lit().has_value(); }, std::chrono::seconds(10)));
    EXPECT_LE(pumped, 48000u) << "audio pumped before the first dot";
    const DoaCanvasTrack t = *lit();
    const double len = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    const double a = talker_az * M_PI / 180.0;
    const double off_deg = std::acos(std::clamp((t.x * std::sin(a) + t.z * std::cos(a)) / len, -1.0, 1.0)) * 180 / M_PI;
    EXPECT_LT(off_deg, 10.0);
    const cv::Point want = DoaCameraWidgetAccess::project(*w->canvas, std::sin(a), 0.0, std::cos(a));
    const cv::Point got = DoaCameraWidgetAccess::project(*w->canvas, t.x, t.y, t.z);
    EXPECT_LT(std::hypot(want.x - got.x, want.y - got.y), 40.0) << want << " " << got;
    w->close();
    qunsetenv("KVR_DOA_NO_CAMERA");
    kvr::plugin_wasm::set_bundled_search_dirs(std::nullopt);
}

}  // namespace
