// Ambisonic renderer speed: 60 s of Pellavine capsules rendered in 1024-sample blocks in each mode with each
// calibration table, estimate_front on seven minutes, and construction. Prints multiples of real time and the
// mean block time against the 21.3 ms block period. Targets: binaural with the 4x4 at least 20x real time;
// estimate_front at most 1 s. Also one player output callback in binaural mode with live input (a 480-frame
// input block queued per callback, as a host might deliver), against the same period.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "ambisonics/ambisonics_player.h"
#include "ambisonics/ambisonics_player_internal.h"
#include "ambisonics/front_estimate.h"
#include "audio/fake_audio_backend.h"
#include "ambisonics/view_renderer.h"

namespace {

using namespace kvr::ambisonics;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::vector<float> capsules(std::size_t frames, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<float> d(0.0f, 0.05f);
    std::vector<float> x(frames * 4);
    for (float& v : x) v = d(gen);
    return x;
}

}  // namespace

int main() {
    const double period_ms = 1000.0 * HOP / SAMPLE_RATE;
    const std::size_t frames = 60 * SAMPLE_RATE;
    const std::vector<float> x = capsules(frames, 1);

    auto t0 = Clock::now();
    ViewRenderer renderer;
    std::printf("construction: %.1f ms\n", 1000.0 * seconds_since(t0));

    std::vector<float> out(HOP * 2);
    for (bool four : {false, true}) {
        for (RenderMode mode : {RenderMode::beam, RenderMode::stereo, RenderMode::binaural}) {
            renderer.reset();
            renderer.use_z = four;
            renderer.mode = mode;
            std::size_t blocks = 0;
            t0 = Clock::now();
            for (std::size_t pos = 0; pos + HOP <= frames; pos += HOP, ++blocks)
                renderer.process(std::span<const float>(x.data() + pos * 4, HOP * 4), 4,
                                 yaw_matrix(1e-5 * static_cast<double>(pos)), out);
            const double secs = seconds_since(t0);
            std::printf("%-8s %s: %6.1fx real time, %.3f ms per block (period %.1f ms)\n",
                        std::string(render_mode_name(mode)).c_str(), four ? "4x4" : "3x3", 60.0 / secs,
                        1000.0 * secs / static_cast<double>(blocks), period_ms);
        }
    }

    const std::size_t seven_minutes = 7 * 60 * SAMPLE_RATE;
    CapsuleArray<float> recording{capsules(seven_minutes, 2), 4};
    t0 = Clock::now();
    const std::optional<double> front = estimate_front(recording, &renderer);
    std::printf("estimate_front on seven minutes: %.3f s (%s)\n", seconds_since(t0), front ? "a direction" : "none");

    // The player's output callback with live input, binaural, 4x4 table, the head turning every buffer.
    kvr::audio::FakeDevice in_dev, out_dev;
    in_dev.info = {0, "kit", 0, "", 4, 0, 0.005, 0.05, 0.01, 0.1, 48000};
    out_dev.info = {1, "headphones", 0, "", 0, 2, 0.005, 0.05, 0.01, 0.1, 48000};
    kvr::audio::FakeAudioBackend backend({in_dev, out_dev});
    AmbisonicsPlayer player(backend);
    player.set_render_mode(RENDER_BINAURAL);
    if (!player.start_live({"kit", 0, 4, {0, 1, 2, 3}})) {
        std::printf("player: live input did not start: %s\n", player.error().value_or("").c_str());
        return 1;
    }
    // The fake's streams run no callback unless pumped, so the bench calls them directly, one at a time.
    const std::size_t callbacks = 2000;
    std::vector<float> stereo(HOP * 2);
    double worst = 0.0;
    t0 = Clock::now();
    for (std::size_t k = 0; k < callbacks; ++k) {
        const std::size_t pos = (k * 480) % (frames - 1024);
        kvr::ambisonics::internal::PlayerAccess::input_callback(player, x.data() + pos * 4, 480);
        kvr::ambisonics::internal::PlayerAccess::input_callback(player, x.data() + (pos + 480) * 4, 480);
        player.set_yaw(1e-3 * static_cast<double>(k));
        const auto c0 = Clock::now();
        kvr::ambisonics::internal::PlayerAccess::output_callback(player, stereo.data(), HOP);
        worst = std::max(worst, seconds_since(c0));
    }
    const double per = seconds_since(t0) / static_cast<double>(callbacks);
    std::printf(
        "player output callback, binaural, live input: %.3f ms mean (inputs included), %.3f ms worst "
        "(period %.1f ms)\n",
        1000.0 * per, 1000.0 * worst, period_ms);
    return 0;
}
