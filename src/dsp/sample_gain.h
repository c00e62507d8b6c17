#pragma once
// The repair of samples that are not finite numbers, and the display gain a track's samples are read at.
// Every block of kit output passes the repair; a track shows and plays its raw output read through its gain,
// each sample times the gain in float32 and then repaired the same way, so that what is drawn, analysed and
// played never holds an infinity or a NaN and equals a scaled copy byte for byte without one being made.
// Plain values and functions over their arguments; any thread, no allocation.
#include <cmath>
#include <cstddef>
#include <span>

namespace kvr::dsp {

// One sample as the repair leaves it: a finite value as it is, NaN as 0.0, +inf as 1.0, -inf as -1.0.
inline float finite_sample(float s) {
    if (std::isfinite(s)) return s;
    return std::isnan(s) ? 0.0f : (s > 0.0f ? 1.0f : -1.0f);
}

// In place: every sample made finite_sample of itself. True when something was replaced.
bool sanitize_samples(std::span<float> samples);

// dst[i] = finite_sample(src[i]) for i < n (`dst` may be `src`), stored past the processor's caches where it
// has such stores: for a large destination written once and read again only later, such as a track's output,
// whose lines are then neither read in before they are written nor left to push the source out of the cache.
// The stores are complete before the call returns, so that a release by the caller publishes them.
void copy_repaired_uncached(const float* src, std::size_t n, float* dst);

// The gain samples are read at. Not applied: each sample as it is (a non-finite one too). Applied: x read as
// finite_sample(x * factor), the product in float32.
struct SampleGain {
    bool applied = false;
    float factor = 1.0f;

    // None for a scale of exactly 1.0; else the scale rounded to float32, applied.
    static SampleGain of(double scale) {
        return scale == 1.0 ? SampleGain{} : SampleGain{true, static_cast<float>(scale)};
    }
    float operator()(float x) const { return applied ? finite_sample(x * factor) : x; }
    // dst[i] = (*this)(src[i]) for i < n; `dst` may be `src`.
    void apply(const float* src, std::size_t n, float* dst) const;

    bool operator==(const SampleGain&) const = default;
};

}  // namespace kvr::dsp
