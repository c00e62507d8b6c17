#include "dsp/sample_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvr::dsp {

bool sanitize_samples(std::span<float> samples) {
    // A run of samples is first tested as a whole (the exponent bits of every sample, four at a time): only a
    // run holding a NaN or an infinity is repaired sample by sample.
    typedef std::uint32_t Bits4 __attribute__((vector_size(16)));
    constexpr std::uint32_t EXPONENT = 0x7f800000u;
    constexpr std::size_t RUN = 64;
    bool replaced = false;
    for (std::size_t begin = 0; begin < samples.size(); begin += RUN) {
        const std::size_t end = std::min(samples.size(), begin + RUN);
        std::size_t i = begin;
        Bits4 any{};
        for (; i + 4 <= end; i += 4) {
            Bits4 v;
            std::memcpy(&v, samples.data() + i, sizeof v);
            any |= reinterpret_cast<Bits4>((v & EXPONENT) == EXPONENT);
        }
        bool suspect = (any[0] | any[1] | any[2] | any[3]) != 0;
        for (; i < end; ++i) suspect = suspect || !std::isfinite(samples[i]);
        if (!suspect) continue;
        for (i = begin; i < end; ++i) {
            float& s = samples[i];
            if (std::isfinite(s)) continue;
            s = finite_sample(s);
            replaced = true;
        }
    }
    return replaced;
}

void SampleGain::apply(const float* src, std::size_t n, float* dst) const {
    if (!applied) {
        if (dst != src) std::copy_n(src, n, dst);
        return;
    }
    // The products first (a loop the compiler vectorises), then the run test and repair of sanitize_samples.
    const float f = factor;
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i] * f;
    sanitize_samples(std::span<float>(dst, n));
}

void copy_repaired_uncached(const float* src, std::size_t n, float* dst) {
    std::size_t i = 0;
#if defined(__SSE2__)  // part of every x86-64
    // Up to a cache line's boundary one at a time, then whole lines of four stores each.
    constexpr std::size_t LINE = 64;
    for (; i < n && reinterpret_cast<std::uintptr_t>(dst + i) % LINE != 0; ++i) dst[i] = finite_sample(src[i]);
    const __m128i exponent = _mm_set1_epi32(0x7f800000);
    for (; i + 16 <= n; i += 16) {
        __m128 v[4];
        int suspect = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            v[k] = _mm_loadu_ps(src + i + 4 * k);
            const __m128i bits = _mm_and_si128(_mm_castps_si128(v[k]), exponent);
            suspect |= _mm_movemask_epi8(_mm_cmpeq_epi32(bits, exponent));
        }
        if (suspect != 0) {
            alignas(16) float repaired[16];
            for (std::size_t k = 0; k < 16; ++k) repaired[k] = finite_sample(src[i + k]);
            for (std::size_t k = 0; k < 4; ++k) v[k] = _mm_load_ps(repaired + 4 * k);
        }
        for (std::size_t k = 0; k < 4; ++k) _mm_stream_ps(dst + i + 4 * k, v[k]);
    }
    _mm_sfence();
#endif
    for (; i < n; ++i) dst[i] = finite_sample(src[i]);
}

}  // namespace kvr::dsp
