// The display gain samples are read through: each sample as the scaled copy holds it (the float32 product, then
// the repair of kit output), read one at a time or a run at once, for gains that round, underflow, overflow and
// are infinite, over samples that are zeros of both signs, subnormal, huge, infinite and NaN; no gain reads
// every sample as it is. The repairing store leaves what the repair leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dsp/sample_gain.h"

namespace kvr::dsp {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (bits(a[i]) != bits(b[i])) return false;
    return true;
}

TEST(SampleGain, ASampleIsReadAsTheScaledCopyHoldsIt) {
    std::vector<float> samples = {0.0f,    -0.0f, 0.25f, -0.5f,         1e-40f, -3.0e38f,
                                  3.0e38f, kInf,  -kInf, std::nanf(""), 1.0f,   0.999f};
    for (int i = 0; i < 200; ++i) samples.push_back(0.01f * static_cast<float>(i % 37) - 0.18f);  // several runs
    struct Case {
        double scale;
        std::vector<float> first;  // what the first twelve samples read as (NaN: not checked here)
    };
    const float unchecked = std::nanf("");  // a subnormal product
    const std::vector<Case> cases = {
        {2.0, {0.0f, -0.0f, 0.5f, -1.0f, unchecked, -1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 2.0f, 1.998f}},
        {0.5, {0.0f, -0.0f, 0.125f, -0.25f, unchecked, -1.5e38f, 1.5e38f, 1.0f, -1.0f, 0.0f, 0.5f, 0.4995f}},
        // A factor of 0 (the scale underflows): an infinity times 0 is NaN, read as 0.
        {1e-50, {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        // A factor of +inf (the scale overflows): a zero times it is NaN, read as 0; the rest as +-1.
        {1e50, {0.0f, 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f}},
        {1.0000000001, {}},  // rounds to a factor of 1: applied all the same (non-finite samples repaired)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const SampleGain gain = SampleGain::of(c.scale);
        ASSERT_TRUE(gain.applied);
        EXPECT_EQ(gain.factor, static_cast<float>(c.scale));
        // The copy as it was made: every product in float32, then the repair.
        std::vector<float> copy(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) copy[i] = samples[i] * static_cast<float>(c.scale);
        sanitize_samples(copy);
        std::vector<float> one_by_one(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) one_by_one[i] = gain(samples[i]);
        std::vector<float> run(samples.size());
        gain.apply(samples.data(), samples.size(), run.data());
        std::vector<float> in_place = samples;
        gain.apply(in_place.data(), in_place.size(), in_place.data());
        EXPECT_TRUE(same_bits(one_by_one, copy));
        EXPECT_TRUE(same_bits(run, copy));
        EXPECT_TRUE(same_bits(in_place, copy));
        for (float s : copy) EXPECT_TRUE(std::isfinite(s));
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            if (std::isnan(c.first[i])) continue;
            EXPECT_EQ(bits(copy[i]), bits(c.first[i])) << i << ": " << copy[i];
        }
    }
    // No gain (a scale of exactly 1): every sample as it is, a NaN and the infinities too.
    const SampleGain none = SampleGain::of(1.0);
    EXPECT_FALSE(none.applied);
    std::vector<float> read(samples.size());
    none.apply(samples.data(), samples.size(), read.data());
    EXPECT_TRUE(same_bits(read, samples));
    EXPECT_TRUE(std::isnan(none(std::nanf(""))));
}

// The repairing store writes what the repair in place leaves, bit for bit, from every start and length across
// cache lines (a non-finite sample at the lines' edges, inside and outside the stretch written), in place too,
// and nothing past the samples it was given.
TEST(SampleGain, TheRepairingStoreWritesWhatTheRepairLeaves) {
    std::vector<float> source(300);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = 0.37f * static_cast<float>(i % 23) - 4.0f;
    for (const std::size_t at : {0u, 15u, 16u, 17u, 63u, 64u, 100u, 161u, 299u}) source[at] = std::nanf("");
    source[31] = kInf;
    source[32] = -kInf;
    source[47] = 1e-40f;
    source[48] = -0.0f;
    constexpr float UNTOUCHED = -7.0f;
    alignas(64) float dst[320];
    for (const std::size_t offset : {0u, 1u, 3u, 4u, 13u}) {
        for (const std::size_t n : {0u, 1u, 5u, 16u, 17u, 33u, 64u, 65u, 200u, 280u}) {
            SCOPED_TRACE(std::to_string(offset) + " in, " + std::to_string(n) + " samples");
            std::vector<float> want(source.begin() + 2, source.begin() + 2 + static_cast<std::ptrdiff_t>(n));
            sanitize_samples(want);
            std::fill(std::begin(dst), std::end(dst), UNTOUCHED);
            copy_repaired_uncached(source.data() + 2, n, dst + offset);
            EXPECT_TRUE(same_bits(std::vector<float>(dst + offset, dst + offset + n), want));
            EXPECT_TRUE(std::all_of(dst, dst + offset, [](float v) { return v == UNTOUCHED; }));
            EXPECT_TRUE(std::all_of(dst + offset + n, std::end(dst), [](float v) { return v == UNTOUCHED; }));
            std::copy(source.begin() + 2, source.begin() + 2 + static_cast<std::ptrdiff_t>(n), dst + offset);
            copy_repaired_uncached(dst + offset, n, dst + offset);
            EXPECT_TRUE(same_bits(std::vector<float>(dst + offset, dst + offset + n), want));
        }
    }
}

}  // namespace
}  // namespace kvr::dsp
