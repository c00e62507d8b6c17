// Streaming resampler throughput: 12 channels (a Torvu capture) from 48 kHz to 16 kHz in 10-second chunks,
// and in live-sized 480-frame blocks. Prints input frames per second and the real-time factor.
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "dsp/resampler.h"

namespace {

double run(std::size_t chunk_frames, std::size_t total_frames, std::size_t channels, const std::vector<float>& x) {
    kvr::resampler::StreamResampler rs(48000, 16000);
    std::size_t out = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t pos = 0; pos < total_frames; pos += chunk_frames) {
        const std::size_t n = std::min(chunk_frames, total_frames - pos);
        kvr::dsp::AudioView v{x.data() + (pos % (x.size() / channels - chunk_frames + 1)) * channels, n,
                                   channels, false};
        out += rs.process(v).frames();
    }
    out += rs.flush().frames();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (out == 0) std::printf("no output\n");
    return static_cast<double>(total_frames) / secs;
}

}  // namespace

int main() {
    constexpr std::size_t C = 12;
    constexpr std::size_t total = 48000 * 60;  // one minute of capture
    std::vector<float> x(48000 * 11 * C);
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (float& v : x) v = d(gen);

    for (std::size_t chunk : {std::size_t{480000}, std::size_t{480}}) {
        double best = 0.0;
        for (int rep = 0; rep < 3; ++rep) best = std::max(best, run(chunk, total, C, x));
        std::printf("resampler 48000->16000 Hz, %zu channels, chunks of %zu frames: %.0f frames/s (%.1fx real time)\n",
                    C, chunk, best, best / 48000.0);
    }
    return 0;
}
