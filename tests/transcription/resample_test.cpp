#include "transcription/resample_internal.h"

#include "common/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvr::transcription::detail {
namespace {

TEST(MonoResampler, FilterSizesAtTheSystemsRates) {
    struct Case { long long in, out, L, M, K; };
    const Case cases[] = {
        {48000, 16000, 1, 3, 189}, {32000, 16000, 1, 2, 126}, {16000, 48000, 3, 1, 63},
        {44100, 16000, 160, 441, 173},
    };
    for (const auto& c : cases) {
        const MonoResampler rs(c.in, c.out);
        EXPECT_EQ(rs.up(), c.L) << c.in;
        EXPECT_EQ(rs.down(), c.M) << c.in;
        EXPECT_EQ(rs.taps_per_branch(), c.K) << c.in;
    }
}

TEST(MonoResampler, OutputCountsAndFlush) {
    MonoResampler rs(48000, 16000);
    // Cumulative output is ceil(total input / 3): chunks of 1, 2 and 1 frames give 1, 0 and 1 frames.
    EXPECT_EQ(rs.process(std::vector<float>(1, 0.0f)).size(), 1u);
    EXPECT_EQ(rs.process(std::vector<float>(2, 0.0f)).size(), 0u);
    EXPECT_EQ(rs.process(std::vector<float>(1, 0.0f)).size(), 1u);
    MonoResampler fresh(48000, 16000);
    EXPECT_TRUE(fresh.flush().empty());
    fresh.process(std::vector<float>(300, 0.0f));
    EXPECT_EQ(fresh.flush().size(), 63u);  // ceil((300 + 188) / 3) - 100
}

TEST(MonoResampler, ImpulseGivesTheTapsAndDcPassesAtUnitGain) {
    const std::vector<double> h = design_lowpass(48000, 16000, 1);
    ASSERT_EQ(h.size(), 189u);
    MonoResampler rs(48000, 16000);
    std::vector<float> x(600, 0.0f);
    x[0] = 1.0f;
    const std::vector<float> y = rs.process(x);
    ASSERT_EQ(y.size(), 200u);
    for (std::size_t j = 0; j < 63; ++j) EXPECT_EQ(y[j], static_cast<float>(h[3 * j])) << j;
    for (std::size_t j = 63; j < y.size(); ++j) EXPECT_EQ(y[j], 0.0f) << j;

    MonoResampler dc(44100, 16000);
    const std::vector<float> ones(44100, 1.0f);
    const std::vector<float> out = dc.process(ones);
    ASSERT_EQ(out.size(), 16000u);
    for (std::size_t j = 200; j < out.size(); j += 997) EXPECT_NEAR(out[j], 1.0f, 1e-3f) << j;
}

TEST(MonoResampler, BadRates) {
    try {
        MonoResampler rs(0, 16000);
        ADD_FAILURE();
    } catch (const kvr::InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "bad rates: 0 -> 16000");
    }
    EXPECT_THROW(MonoResampler(-8000, 16000), kvr::InvalidValueError);
}

}  // namespace
}  // namespace kvr::transcription::detail
