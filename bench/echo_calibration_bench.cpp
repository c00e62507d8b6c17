// Echo-reference latency measurement: measure_latency on a 12-column 48 kHz capture of samples_needed frames
// (an echo on every column), median milliseconds over repeated runs; target at most 100 ms, since it runs on
// the GUI thread once per take (plain main printing figures). Usage: echo_calibration_bench [threads]
// (default: the hardware's count).
#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "audio/echo_calibration.h"
#include "common/parallel_for.h"

using namespace kvr::echo_calibration;

int main(int argc, char** argv) {
    const kvr::parallel::ScopedThreadLimit limit(argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0u);
    const int sr = 48000;
    const std::size_t frames = static_cast<std::size_t>(samples_needed(sr));
    const std::size_t columns = 12;
    const std::vector<float> played = playback_signal({}, sr);
    std::vector<float> capture(frames * columns);
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    for (std::size_t c = 0; c < columns; ++c)
        for (std::size_t f = 0; f < frames; ++f)
            capture[f * columns + c] = noise(rng) + (f >= 4000 + c ? 0.3f * played[f - 4000 - c] : 0.0f);
    const kvr::dsp::AudioView view{capture.data(), frames, columns, false};
    measure_latency(view, sr);  // plans made once
    std::vector<double> ms;
    for (int run = 0; run < 15; ++run) {
        const auto t = std::chrono::steady_clock::now();
        const Measurement m = measure_latency(view, sr);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
        if (!m.lag) std::printf("no echo found\n");
    }
    std::sort(ms.begin(), ms.end());
    std::printf("measure_latency, 12 columns x %zu frames at 48 kHz, %u threads: median %.1f ms (target <= 50 ms)\n",
                frames, kvr::parallel::thread_count(), ms[ms.size() / 2]);
    return 0;
}
