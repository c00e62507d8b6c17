#include "views/plot/spectrogram_kernels.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "common/vector_lanes.h"
#include "dsp/fft.h"

namespace kvr::views {

namespace {

// Vectors of floats and 32-bit integers (GCC vector extensions: lane-wise IEEE operations, so every lane gives
// the bits the scalar expression would, whatever the width). Four lanes fit SSE2, which every x86-64 has; eight
// lanes serve machines with AVX2, chosen at run time. No FMA: the products and sums round as written.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using F8 = float __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));

// The helpers below are forced inline: as calls, their vectors would pass through memory. Being file-local and
// never called out of line, the eight-lane ones have no calling convention to keep, hence no -Wpsabi note.
#define KVR_INLINE inline __attribute__((always_inline))
#pragma GCC diagnostic ignored "-Wpsabi"

using vector_lanes::load;
using vector_lanes::store;

template <class F>
KVR_INLINE F splat(float x) {
    return F{} + x;
}

// The smallest float that is not below the double 1e-12: powers under it take the floor's decibel value.
const float kFloorPower = [] {
    const auto f = static_cast<float>(1e-12);
    return static_cast<double>(f) < 1e-12 ? std::nextafter(f, 1.0f) : f;
}();
// The floor's value as the double form computes it.
const float kFloorDb = static_cast<float>(10.0 * std::log10(1e-12));

// Decibels of a vector of powers. Natural logarithm as in Cephes' logf (mantissa reduced to [sqrt(1/2),
// sqrt(2)), its degree-8 polynomial, the exponent's ln 2 in two parts; about 1e-7 relative error), times
// 10 / ln 10.
template <class F, class I>
KVR_INLINE F db_of(F power) {
    const I bits = std::bit_cast<I>(power);
    I exponent = ((bits >> 23) & 0xff) - 127;
    F m = std::bit_cast<F>((bits & 0x007fffff) | 0x3f800000);  // [1, 2)
    const I upper = m > 1.41421356f;
    m = upper ? m * 0.5f : m;
    exponent -= upper;  // the mask is -1 where true
    const F e = __builtin_convertvector(exponent, F);
    const F x = m - 1.0f;
    const F z = x * x;
    // The polynomial in Estrin's order (pairs, then pairs of pairs): a shorter chain of dependent steps than
    // Horner's, so more vectors are in flight at once.
    const F z2 = z * z;
    const F q0 = x * -2.4999993993e-1f + 3.3333331174e-1f;
    const F q1 = x * -1.6668057665e-1f + 2.0000714765e-1f;
    const F q2 = x * -1.2420140846e-1f + 1.4249322787e-1f;
    const F q3 = x * -1.1514610310e-1f + 1.1676998740e-1f;
    const F r0 = q0 + q1 * z;
    const F r1 = q2 + q3 * z;
    const F polynomial = r0 + r1 * z2 + z2 * z2 * 7.0376836292e-2f;
    F y = polynomial * z * x;
    y = y + e * -2.12194440e-4f;
    y = y - z * 0.5f;
    const F ln = x + y + e * 0.693359375f;
    F db = ln * 4.34294481903251828f;
    db = power < kFloorPower ? splat<F>(kFloorDb) : db;
    db = power == std::numeric_limits<float>::infinity() ? power : db;
    return power != power ? splat<F>(-120.0f) : db;  // NaN
}

// The even lanes of a followed by b (odd: the odd lanes), in their order: the real (imaginary) parts of
// interleaved pairs. __builtin_shufflevector, which GCC and clang both have, takes the lanes as constants.
template <class F>
KVR_INLINE F even_lanes(F a, F b) {
    if constexpr (sizeof(F) == 16)
        return __builtin_shufflevector(a, b, 0, 2, 4, 6);
    else
        return __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
}
template <class F>
KVR_INLINE F odd_lanes(F a, F b) {
    if constexpr (sizeof(F) == 16)
        return __builtin_shufflevector(a, b, 1, 3, 5, 7);
    else
        return __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
}

// Decibels of the interleaved (re, im) pairs of one vector's width of bins.
template <class F, class I>
KVR_INLINE F bins_db_of(const float* pairs) {
    constexpr int lanes = sizeof(F) / sizeof(float);
    static_assert(lanes == 4 || lanes == 8);
    const F a = load<F>(pairs);
    const F b = load<F>(pairs + lanes);
    const F re = even_lanes(a, b);
    const F im = odd_lanes(a, b);
    return db_of<F, I>(re * re + im * im);
}

template <class F, class I>
KVR_INLINE void bins_db(const float* spectrum, int count, float* db) {
    constexpr int lanes = sizeof(F) / sizeof(float);
    int k = 0;
    for (; k + lanes <= count; k += lanes) store(db + k, bins_db_of<F, I>(spectrum + 2 * k));
    if (k == count) return;
    // The last bins through the same code, padded with zeros.
    float pairs[2 * lanes] = {};
    float out[lanes];
    std::memcpy(pairs, spectrum + 2 * k, sizeof(float) * 2 * (count - k));
    store(out, bins_db_of<F, I>(pairs));
    std::memcpy(db + k, out, sizeof(float) * (count - k));
}

#if defined(__x86_64__)
#define KVR_TARGET_AVX2 __attribute__((target("avx2")))
const bool kHasAvx2 = [] {
    __builtin_cpu_init();  // this may run before the library's own start-up has looked at the processor
    return __builtin_cpu_supports("avx2") != 0;
}();
#else
#define KVR_TARGET_AVX2
const bool kHasAvx2 = false;
#endif

KVR_TARGET_AVX2 void bins_db_avx2(const float* spectrum, int count, float* db) { bins_db<F8, I8>(spectrum, count, db); }

void bins_db_sse2(const float* spectrum, int count, float* db) { bins_db<F4, I4>(spectrum, count, db); }

// How far ahead of the windowing the samples are fetched: 2 KB of one channel, 128 samples of interleaved ones.
constexpr int kPrefetchSamples = 512;
constexpr std::int64_t kPrefetchStrided = 128;

// Fetches the line of base[offset] ahead of use. The address may lie past the buffer's end (a prefetch never
// faults), so it is formed as an integer rather than by pointer arithmetic.
KVR_INLINE void prefetch_sample(const float* base, std::int64_t offset) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) +
                                                     static_cast<std::uintptr_t>(offset) * sizeof(float)));
}

}  // namespace

float spectrogram_power_db_(float power) {
    float out[4];
    store(out, db_of<F4, I4>(splat<F4>(power)));
    return out[0];
}

void spectrogram_bins_db_(const float* spectrum, int count, float* db) {
    if (kHasAvx2) {
        bins_db_avx2(spectrum, count, db);
    } else {
        bins_db_sse2(spectrum, count, db);
    }
}

void spectrogram_windowed_frame_(const float* src, std::int64_t stride, const float* window, int n, float* dst) {
    int i = 0;
    if (stride == 1) {
        for (; i + 4 <= n; i += 4) {
            // A frame spans several pages, at each of which the hardware's own prefetch starts anew.
            if (i % 16 == 0) prefetch_sample(src, i + kPrefetchSamples);
            const F4 x = load<F4>(src + i);
            const I4 finite = (std::bit_cast<I4>(x) & 0x7f800000) != 0x7f800000;
            store(dst + i, (finite ? x : splat<F4>(0.0f)) * load<F4>(window + i));
        }
    }
    for (; i < n; ++i) {
        // One channel of interleaved ones: nearly every sample on a line of its own, fetched ahead.
        prefetch_sample(src, (i + kPrefetchStrided) * stride);
        const float x = src[i * stride];
        dst[i] = (std::isfinite(x) ? x : 0.0f) * window[i];
    }
}

std::size_t spectrogram_split_above_(std::span<const float> values, float threshold, std::vector<float>& above) {
    const float* x = values.data();
    const std::size_t n = values.size();
    std::size_t equal = 0;
    std::size_t i = 0;
    while (i + 4 <= n) {
        // Lane counts in blocks short enough that they cannot overflow.
        I4 lane_equal = {};
        const std::size_t block_end = i + std::min<std::size_t>((n - i) / 4 * 4, std::size_t{1} << 20);
        for (; i < block_end; i += 4) {
            const F4 v = load<F4>(x + i);
            const I4 greater = v > threshold;
            lane_equal -= v == threshold;  // the mask is -1 where true
            if ((greater[0] | greater[1] | greater[2] | greater[3]) != 0) {
                for (std::size_t k = i; k < i + 4; ++k) {
                    if (x[k] > threshold) above.push_back(x[k]);
                }
            }
        }
        for (int lane = 0; lane < 4; ++lane) equal += static_cast<std::size_t>(lane_equal[lane]);
    }
    for (; i < n; ++i) {
        if (x[i] > threshold) above.push_back(x[i]);
        equal += x[i] == threshold ? 1 : 0;
    }
    return equal;
}

// ---- SpectrogramFft ----------------------------------------------------------------------------------------

struct SpectrogramFft::Plan {
    fftwf_plan plan = nullptr;
};

SpectrogramFft::SpectrogramFft(int size, int batch)
    : size_(size),
      spectrum_stride_((static_cast<std::size_t>(size / 2 + 1) * 2 + 15) / 16 * 16),
      plan_(std::make_unique<Plan>()) {
    in_ = fftwf_alloc_real(static_cast<std::size_t>(size) * batch);
    out_ = fftwf_alloc_real(spectrum_stride_ * batch);
    if (in_ != nullptr && out_ != nullptr) {
        const int distance = static_cast<int>(spectrum_stride_ / 2);  // in complex values
        std::lock_guard lock(dsp::fftw_planner_mutex());
        auto* spectra = reinterpret_cast<fftwf_complex*>(out_);
        plan_->plan = fftwf_plan_many_dft_r2c(1, &size_, batch, in_, nullptr, 1, size, spectra, nullptr, 1, distance,
                                              FFTW_ESTIMATE);
    }
    if (plan_->plan == nullptr) {
        fftwf_free(in_);
        fftwf_free(out_);
        throw std::bad_alloc();
    }
}

SpectrogramFft::~SpectrogramFft() {
    {
        std::lock_guard lock(dsp::fftw_planner_mutex());
        fftwf_destroy_plan(plan_->plan);
    }
    fftwf_free(in_);
    fftwf_free(out_);
}

void SpectrogramFft::execute() { fftwf_execute(plan_->plan); }

}  // namespace kvr::views
