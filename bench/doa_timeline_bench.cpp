// Offline DoA sweeps: track_timeline over 60 s of 12-channel, 48 kHz talker audio with no silent hop, as a
// multiple of real time (target: at least 50x with DEFAULT_SPEC on the compiled tier). Printed beside it: the
// ring sweep, both sweeps on two threads at once, a 16-mic generic array at 4096 points, and the interpreter.
// Each compiled figure is the median of several sweeps.
// Plain main printing figures. Run without arguments; it re-runs itself with --interpreter for the last one.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "doa/doa_timeline.h"
#include "plugins/plugin_wasm_internal.h"
#include "scene.h"
#include "scratch_native_cache.h"

namespace de = kvr::doa_engine;
namespace ks = kvr::kit_scene;

namespace {

constexpr double kFs = 48000.0;

// `seconds` of a talker at 30 degrees right over a faint noise floor (so no hop is silent) on `capsules`,
// interleaved with `width` channels (the capsules first, loud noise after them).
std::vector<float> talker(const std::vector<ks::Capsule>& capsules, std::size_t width, double seconds) {
    constexpr double piece_s = 10.0;
    const auto piece_frames = static_cast<std::size_t>(piece_s * kFs);
    const auto voice = ks::speech_like(kFs, piece_s, 3, 0.1);
    const auto rendered = ks::render(capsules, {{voice, ks::doa_direction(30.0, 5.0), 1.0}}, kFs, piece_frames);
    const auto frames = static_cast<std::size_t>(seconds * kFs);
    std::vector<float> out(frames * width);
    std::mt19937 rng(1);
    std::normal_distribution<float> floor(0.0f, 1e-3f), loud(0.0f, 0.3f);
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < width; ++c)
            out[f * width + c] = c < capsules.size() ? rendered[c][f % piece_frames] + floor(rng) : loud(rng);
    return out;
}

double sweep_seconds(const std::vector<float>& audio, std::size_t width, const de::SweepOptions& options) {
    const auto t0 = std::chrono::steady_clock::now();
    const de::Timeline timeline = de::track_timeline(kvr::dsp::AudioView::interleaved(audio, width), options);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (timeline.empty()) std::printf("  (warning: empty timeline)\n");
    return s;
}

// One sweep takes well under a tenth of a second, so a single timing scatters with whatever else the machine
// does; the figure is the median of kRuns sweeps.
constexpr int kRuns = 7;

template <class Sweep>
double median_seconds(Sweep&& sweep) {
    std::vector<double> runs;
    for (int k = 0; k < kRuns; ++k) runs.push_back(sweep());
    std::nth_element(runs.begin(), runs.begin() + kRuns / 2, runs.end());
    return runs[kRuns / 2];
}

void report(const char* what, double audio_s, double wall_s) {
    std::printf("%-58s %8.2f s  %8.1fx real time\n", what, wall_s, audio_s / wall_s);
}

std::vector<ks::Capsule> vantrel_w_y() {
    std::vector<ks::Capsule> capsules;
    for (const ks::Capsule& y : ks::vantrel_board()) {
        capsules.push_back({y.pos_m, y.axis, ks::Directivity::Omni});
        capsules.push_back(y);
    }
    return capsules;
}

de::EngineSpec generic_16() {
    de::EngineSpec::Fields f;
    f.array = "generic";
    std::vector<de::MicRecord> mics;
    std::vector<int> cols;
    for (int k = 0; k < 16; ++k) {
        const double phi = 2.0 * M_PI * k / 16;
        mics.push_back({30.0 * std::cos(phi), 30.0 * std::sin(phi), 0.0, 0.0, 0.0, 1.0, de::PATTERN_OMNI});
        cols.push_back(k);
    }
    f.mics = mics;
    f.mic_columns = cols;
    f.n_input_channels = 16;
    f.grid_points = 4096;
    return de::EngineSpec(f);
}

}  // namespace

int main(int argc, char** argv) {
    const bool interpreter = argc > 1 && std::string(argv[1]) == "--interpreter";
    try {
        const std::filesystem::path module(KVR_BENCH_KIT_MODULE);
        kvr::plugin_wasm::set_bundled_search_dirs(std::vector<std::filesystem::path>{module.parent_path()});
        // The compiled tier's objects go to a scratch folder of the run (its first build stays out of the figures
        // below), never to the user's cache.
        const kvr::bench::ScratchNativeCache scratch("kvr-doa-timeline-bench");
        if (interpreter) {
            setenv("KVR_WASM_BACKEND", "interpreter", 1);
            constexpr double seconds = 4.0;
            const auto audio = talker(vantrel_w_y(), 12, seconds);
            report("interpreter, DEFAULT_SPEC, 4 s", seconds, sweep_seconds(audio, 12, {}));
            return 0;
        }
        constexpr double seconds = 60.0;
        const auto audio = talker(vantrel_w_y(), 12, seconds);
        de::SweepOptions half, ring;
        ring.spec = de::spec_for_search_mode(de::DEFAULT_SPEC, false);
        sweep_seconds(audio, 12, half);  // the compiled tier's first build and load stay out of the figures
        const double half_s = median_seconds([&] { return sweep_seconds(audio, 12, half); });
        report("compiled, DEFAULT_SPEC (target >= 50x)", seconds, half_s);
        std::printf("  %s\n", seconds / half_s >= 50.0 ? "target met" : "TARGET MISSED");
        report("compiled, ring", seconds, median_seconds([&] { return sweep_seconds(audio, 12, ring); }));
        const double both_s = median_seconds([&] {
            const auto t0 = std::chrono::steady_clock::now();
            {
                std::jthread a([&] { sweep_seconds(audio, 12, half); });
                std::jthread b([&] { sweep_seconds(audio, 12, ring); });
            }
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        });
        report("compiled, half-sphere and ring on two threads (wall)", seconds, both_s);
        std::vector<ks::Capsule> sixteen;
        for (int k = 0; k < 16; ++k) {
            const double phi = 2.0 * M_PI * k / 16;
            sixteen.push_back({{0.03 * std::cos(phi), 0.03 * std::sin(phi), 0.0}, {0, 0, 1}, ks::Directivity::Omni});
        }
        constexpr double generic_seconds = 20.0;
        const auto generic_audio = talker(sixteen, 16, generic_seconds);
        de::SweepOptions generic;
        generic.spec = generic_16();
        report("compiled, 16-mic generic array, 4096 points, 20 s", generic_seconds,
               median_seconds([&] { return sweep_seconds(generic_audio, 16, generic); }));
        std::fflush(stdout);
        const std::string self = std::string("\"") + argv[0] + "\" --interpreter";
        return std::system(self.c_str()) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "doa_timeline_bench: %s\n", e.what());
        return 1;
    }
}
