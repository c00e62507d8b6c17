// Streaming resampler throughput: 12 channels (a Torvu capture) from 48 kHz to 16 kHz in 10-second chunks,
// and in live-sized 480-frame blocks, on one thread. Prints input frames per second and the real-time factor,
// and beside them libsoxr's HQ quality on the same job (interleaved float32, one thread) and the ratio: the two
// run alternately and each figure is the best of several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "dsp/resampler.h"

#ifdef KVR_BENCH_HAVE_SOXR
#include <soxr.h>
#endif

namespace {

constexpr std::size_t kChannels = 12;
constexpr std::size_t kTotalFrames = 48000 * 60;  // one minute of capture
constexpr int kRuns = 5;

// Where chunk `pos` of the minute is read from the 11-second source buffer.
const float* chunk_at(const std::vector<float>& x, std::size_t pos, std::size_t chunk_frames) {
    return x.data() + (pos % (x.size() / kChannels - chunk_frames + 1)) * kChannels;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double run_ours(std::size_t chunk_frames, const std::vector<float>& x) {
    kvr::resampler::StreamResampler rs(48000, 16000);
    std::size_t out = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t pos = 0; pos < kTotalFrames; pos += chunk_frames) {
        const std::size_t n = std::min(chunk_frames, kTotalFrames - pos);
        kvr::dsp::AudioView v{chunk_at(x, pos, chunk_frames), n, kChannels, false};
        out += rs.process(v).frames();
    }
    out += rs.flush().frames();
    const double secs = seconds_since(t0);
    if (out == 0) std::printf("no output\n");
    return static_cast<double>(kTotalFrames) / secs;
}

#ifdef KVR_BENCH_HAVE_SOXR
// libsoxr at its HQ quality on one thread, fed the same chunks; 0 when it fails.
double run_soxr(std::size_t chunk_frames, const std::vector<float>& x) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t err = nullptr;
    soxr_t s = soxr_create(48000, 16000, kChannels, &err, &io, &quality, &runtime);
    if (err != nullptr) {
        std::printf("libsoxr: %s\n", err);
        return 0.0;
    }
    std::vector<float> y((chunk_frames / 3 + 4096) * kChannels);
    const std::size_t y_frames = y.size() / kChannels;
    std::size_t out = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t pos = 0; pos < kTotalFrames && err == nullptr; pos += chunk_frames) {
        const float* in = chunk_at(x, pos, chunk_frames);
        std::size_t left = std::min(chunk_frames, kTotalFrames - pos);
        while (left > 0 && err == nullptr) {
            std::size_t used = 0, made = 0;
            err = soxr_process(s, in, left, &used, y.data(), y_frames, &made);
            in += used * kChannels;
            left -= used;
            out += made;
            if (used == 0 && made == 0) break;  // nothing moved: do not spin
        }
    }
    for (std::size_t made = 1; made > 0 && err == nullptr;) {
        err = soxr_process(s, nullptr, 0, nullptr, y.data(), y_frames, &made);
        out += made;
    }
    const double secs = seconds_since(t0);
    soxr_delete(s);
    if (err != nullptr) {
        std::printf("libsoxr: %s\n", err);
        return 0.0;
    }
    if (out == 0) std::printf("no output\n");
    return static_cast<double>(kTotalFrames) / secs;
}
#endif

void print_load() {
    double one = 0.0, five = 0.0, fifteen = 0.0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &one, &five, &fifteen) == 3)
            std::printf("load average: %.2f, %.2f, %.2f\n", one, five, fifteen);
        std::fclose(f);
    }
}

}  // namespace

int main() {
    std::vector<float> x(48000 * 11 * kChannels);
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (float& v : x) v = d(gen);

    print_load();
#ifndef KVR_BENCH_HAVE_SOXR
    std::printf("libsoxr peer missing (install libsoxr-dev and configure again): ours alone\n");
#endif
    for (std::size_t chunk : {std::size_t{480000}, std::size_t{480}}) {
        double ours = 0.0;
        double peer = 0.0;
        for (int rep = 0; rep < kRuns; ++rep) {
            ours = std::max(ours, run_ours(chunk, x));
#ifdef KVR_BENCH_HAVE_SOXR
            peer = std::max(peer, run_soxr(chunk, x));
#endif
        }
        std::printf("resampler 48000->16000 Hz, %zu channels, chunks of %zu frames: %.0f frames/s (%.1fx real time)\n",
                    kChannels, chunk, ours, ours / 48000.0);
        if (peer > 0.0) {
            std::printf("  libsoxr HQ, one thread, same job: %.0f frames/s (%.1fx real time); ours / libsoxr = %.2fx\n",
                        peer, peer / 48000.0, ours / peer);
        }
    }
    print_load();
    return 0;
}
