#include "dsp/sample_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

}  // namespace kvr::dsp
