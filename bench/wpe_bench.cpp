// WPE dereverberation at the offline pipeline's defaults: a 60 s, 8-channel, 48 kHz recording analysed at
// nfft 1024 / hop 512 (a single-precision spectrum), filters estimated with 10 taps, delay 3, 3 iterations,
// frame stride 2 up to 8000 Hz, then applied. Prints the time of each step and the process's peak resident
// memory against the input spectrum and the 64,000,000-byte budget of one block's stack.
// Usage: wpe_bench [threads]   (default: the hardware's count; 1 runs every bin on the calling thread)
#include <sys/resource.h>

#include <chrono>
#include <complex>
#include <cstdio>
#include <random>
#include <string>

#include "calibrator/stages/dereverb.h"
#include "calibrator/base/exact_product_internal.h"
#include "calibrator/record/ubf_config.h"
#include "common/parallel_for.h"

namespace {

double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss counts kilobytes on Linux
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kvr::calibrator;
    const kvr::parallel::ScopedThreadLimit limit(argc > 1 ? static_cast<unsigned>(std::stoul(argv[1])) : 0u);
    std::printf("threads: %u; products in the %s form\n", kvr::parallel::thread_count(),
                exact_product::uses_avx2() ? "AVX2" : "baseline");
    const UBFConfig cfg;
    const double sr = 48000.0, seconds = 60.0;
    const Index channels = 8, nfft = cfg.nfft, hop = cfg.hop;
    const Index n = static_cast<Index>(sr * seconds);
    const Index F = nfft / 2 + 1, T = 1 + (n + nfft - hop) / hop;
    // Random spectra cost the same as a recording's: the work depends only on the shape.
    Spectrum<float> X(Shape{F, T, channels});
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    for (Index i = 0; i < X.size(); ++i) X[i] = std::complex<float>(noise(rng), noise(rng));
    const double spectrum_mb = static_cast<double>(X.size() * sizeof(std::complex<float>)) / 1e6;
    const long long max_bins = static_cast<long long>(cfg.dereverb_max_hz / (sr / static_cast<double>(nfft)));
    std::printf("spectrum (%td, %td, %td) complex float: %.1f MB; peak resident before WPE: %.1f MiB\n", F, T, channels,
                spectrum_mb, peak_resident_mb());

    auto start = std::chrono::steady_clock::now();
    const Spectrum<double> G =
        wpe_filters(X, cfg.dereverb_taps, cfg.dereverb_delay, cfg.dereverb_iters, 1e-8, max_bins, cfg.dereverb_stride);
    std::printf("wpe_filters: %.2f s for %lld bins; peak resident %.1f MiB\n", seconds_since(start), max_bins,
                peak_resident_mb());
    start = std::chrono::steady_clock::now();
    const Spectrum<float> Y = wpe_apply(X, G, cfg.dereverb_taps, cfg.dereverb_delay);
    std::printf(
        "wpe_apply:   %.2f s; peak resident %.1f MiB (input and output spectra %.1f MB, stack budget 64.0 MB)\n",
        seconds_since(start), peak_resident_mb(), 2.0 * spectrum_mb);
    return Y.size() == X.size() ? 0 : 1;
}
