// The resampler's filtering kernel. Each output sample is one channel's dot product of a window of frames with
// a polyphase branch, summed in tap order; the speed comes from lanes across channels (8 with AVX, then 4, then
// 1) and from several outputs filtered at once, which gives the processor independent sums to overlap without
// changing any sum's order.
#include <cstring>

#include "dsp/resampler_internal.h"

namespace kvr::resampler::detail {

namespace {

// Outputs filtered together: their sums are independent chains, enough to hide the adder's latency.
constexpr int kOutputsAtOnce = 4;

template <int W>
struct Lanes {
    typedef float type __attribute__((vector_size(W * sizeof(float))));
};
template <>
struct Lanes<1> {
    typedef float type;
};

// Channels c .. c + W - 1 of R outputs: lane c of output r sums win[r][k * C + c] * taps[r][k] over k in order
// (taps[0][k] for every output when they share one branch).
template <int W, int R, bool SharedTaps>
[[gnu::always_inline]] inline void filter_lanes(const float* const (&win)[R], const float* const (&taps)[R],
                                                float* const (&y)[R], std::size_t K, std::size_t C, std::size_t c) {
    using Vec = typename Lanes<W>::type;
    Vec acc[R];
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) acc[r] = Vec{};
    for (std::size_t k = 0; k < K; ++k) {
#pragma GCC unroll 8
        for (int r = 0; r < R; ++r) {
            Vec v;
            std::memcpy(&v, win[r] + k * C + c, sizeof v);
            acc[r] += v * (SharedTaps ? taps[0][k] : taps[r][k]);
        }
    }
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) std::memcpy(y[r] + c, &acc[r], sizeof acc[r]);
}

template <bool Wide, int R, bool SharedTaps>
[[gnu::always_inline]] inline void filter_channels(const float* const (&win)[R], const float* const (&taps)[R],
                                                   float* const (&y)[R], std::size_t K, std::size_t C) {
    std::size_t c = 0;
    if constexpr (Wide) {
        for (; c + 8 <= C; c += 8) filter_lanes<8, R, SharedTaps>(win, taps, y, K, C, c);
    }
    for (; c + 4 <= C; c += 4) filter_lanes<4, R, SharedTaps>(win, taps, y, K, C, c);
    for (; c < C; ++c) filter_lanes<1, R, SharedTaps>(win, taps, y, K, C, c);
}

// The window and branch of output j.
[[gnu::always_inline]] inline void locate(const FilterJob& job, std::int64_t j, const float*& win, const float*& taps) {
    const std::int64_t u = j * job.M;
    const std::int64_t m = u / job.L;
    const std::int64_t p = u % job.L;
    win = job.frames + static_cast<std::size_t>(m - (job.K - 1) - job.first_frame) * job.channels;
    taps = job.bank + static_cast<std::size_t>(p * job.K);
}

// R outputs starting at j, `stride` apart, filtered together (one branch for all when they share it).
template <bool Wide, int R, bool SharedTaps>
[[gnu::always_inline]] inline void filter_group(const FilterJob& job, std::int64_t j, std::int64_t stride,
                                                std::int64_t j0, float* y) {
    const float* win[R];
    const float* taps[R];
    float* out[R];
    for (int r = 0; r < R; ++r) {
        locate(job, j + r * stride, win[r], taps[r]);
        out[r] = y + static_cast<std::size_t>(j + r * stride - j0) * job.channels;
    }
    filter_channels<Wide, R, SharedTaps>(win, taps, out, static_cast<std::size_t>(job.K), job.channels);
}

template <bool Wide>
[[gnu::always_inline]] inline void filter_range(const FilterJob& job, std::int64_t j0, std::int64_t j1, float* y) {
    constexpr int R = kOutputsAtOnce;
    const std::int64_t L = job.L;
    std::int64_t j = j0;
    // Outputs L apart use the same branch (their positions differ by M whole frames): in each span of R * L
    // outputs, the R outputs of each branch share its taps.
    for (; j + R * L <= j1; j += R * L) {
        for (std::int64_t q = 0; q < L; ++q) filter_group<Wide, R, true>(job, j + q, L, j0, y);
    }
    // What is left, R neighbours at a time with their own branches, then one by one.
    for (; j + R <= j1; j += R) filter_group<Wide, R, false>(job, j, 1, j0, y);
    for (; j < j1; ++j) filter_group<Wide, 1, true>(job, j, 1, j0, y);
}

void filter_range_portable(const FilterJob& job, std::int64_t j0, std::int64_t j1, float* y) {
    filter_range<false>(job, j0, j1, y);
}

#if defined(__x86_64__) || defined(__i386__)
// AVX for the 8-lane vectors; no FMA, so every product is rounded before its sum as in the portable form.
__attribute__((target("avx"))) void filter_range_avx(const FilterJob& job, std::int64_t j0, std::int64_t j1, float* y) {
    filter_range<true>(job, j0, j1, y);
}
#endif

}  // namespace

bool filter_kernel_available(FilterKernel kernel) {
    if (kernel == FilterKernel::portable) return true;
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
#else
    return false;
#endif
}

FilterKernel fastest_filter_kernel() {
    static const FilterKernel fastest =
        filter_kernel_available(FilterKernel::avx) ? FilterKernel::avx : FilterKernel::portable;
    return fastest;
}

void filter_outputs(FilterKernel kernel, const FilterJob& job, std::int64_t j0, std::int64_t j1, float* y) {
#if defined(__x86_64__) || defined(__i386__)
    if (kernel == FilterKernel::avx) {
        filter_range_avx(job, j0, j1, y);
        return;
    }
#endif
    (void)kernel;
    filter_range_portable(job, j0, j1, y);
}

}  // namespace kvr::resampler::detail
