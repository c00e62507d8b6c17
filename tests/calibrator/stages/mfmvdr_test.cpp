// Span frames and the multi-frame MVDR: the protocol spans at 48 kHz, the 16-frame minimum, the stack layout,
// the identity filter, the white-noise-gain guard and the louder-half speech selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <type_traits>

#include "calibrator/stages/array_measurement_internal.h"
#include "calibrator/stages/mfmvdr.h"
#include "calibrator/stages/mfmvdr_internal.h"

namespace kvr::calibrator {
namespace {

using Cd = std::complex<double>;
using Span = std::pair<double, double>;

TEST(FramesInTest, ProtocolSpansAndShortSpans) {
    const std::vector<Index> prefix = frames_in_({0.0, 7.5}, 48000, 512, 5000);
    ASSERT_EQ(prefix.size(), 647u);
    EXPECT_EQ(prefix.front(), 28);
    EXPECT_EQ(prefix.back(), 674);
    const std::vector<Index> noise = frames_in_({9.5, 15.5}, 48000, 512, 5000);
    ASSERT_EQ(noise.size(), 507u);
    EXPECT_EQ(noise.front(), 918);
    EXPECT_EQ(noise.back(), 1424);
    EXPECT_TRUE(frames_in_({2.0, 2.6}, 48000, 512, 5000).empty());
    EXPECT_TRUE(frames_in_({2.0, 2.5}, 48000, 512, 5000).empty());
    // Cut at the end of the spectrum; a start before 0 starts at frame 0.
    const std::vector<Index> cut = frames_in_({-5.0, 100.0}, 48000, 512, 40);
    ASSERT_EQ(cut.size(), 40u);
    EXPECT_EQ(cut.front(), 0);
    EXPECT_EQ(cut.back(), 39);
    EXPECT_THROW(frames_in_({std::nan(""), 1.0}, 48000, 512, 40), InvalidValueError);
}

Spectrum<double> random_beam(Index F, Index T, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> n(0.0, 1.0);
    Spectrum<double> Y(Shape{F, T});
    for (Index i = 0; i < Y.size(); ++i) Y[i] = Cd(n(rng), n(rng));
    return Y;
}

// At 1000 Hz and hop 125 (8 frames a second), (-0.3, 2.35) holds 16 frames and (-0.3, 2.2) 15.
constexpr double kSr = 1000.0, kHop = 125.0;
const Span kSixteen{-0.3, 2.35}, kFifteen{-0.3, 2.2}, kNoiseSixteen{2.7, 5.35};

TEST(MfMvdrTest, SixteenFramesPerSpanFilterAndFifteenDoNot) {
    ASSERT_EQ(frames_in_(kSixteen, kSr, kHop, 60).size(), 16u);
    ASSERT_EQ(frames_in_(kFifteen, kSr, kHop, 60).size(), 15u);
    ASSERT_EQ(frames_in_(kNoiseSixteen, kSr, kHop, 60).size(), 16u);
    const Spectrum<double> Y = random_beam(4, 60, 1);
    EXPECT_TRUE(mf_mvdr(Y, kSr, kHop, kSixteen, kNoiseSixteen).has_value());
    EXPECT_FALSE(mf_mvdr(Y, kSr, kHop, kFifteen, kNoiseSixteen).has_value());
    EXPECT_FALSE(mf_mvdr(Y, kSr, kHop, kSixteen, Span{2.7, 5.2}).has_value());
    const Spectrum<float> Yf = Y.cast<std::complex<float>>();
    static_assert(
        std::is_same_v<decltype(mf_mvdr(Yf, kSr, kHop, kSixteen, kNoiseSixteen)), std::optional<Spectrum<double>>>);
    EXPECT_TRUE(mf_mvdr(Yf, kSr, kHop, kSixteen, kNoiseSixteen).has_value());
}

TEST(MfMvdrTest, StackHoldsFutureCurrentAndPastFrames) {
    const Spectrum<double> Y = random_beam(2, 6, 2);
    const Spectrum<double> S = stack_(Y, 5, 2);
    ASSERT_EQ(S.shape(), (Shape{2, 6, 5}));
    for (Index t = 0; t < 6; ++t) {
        for (Index k = 0; k < 5; ++k) {
            const Index src = t + 2 - k;
            EXPECT_EQ(S(1, t, k), src >= 0 && src < 6 ? Y(1, src) : Cd(0.0)) << t << "," << k;
        }
    }
}

TEST(MfMvdrTest, OneTapWithoutLookAheadIsTheIdentity) {
    const Spectrum<double> Y = random_beam(5, 60, 3);
    const std::optional<Spectrum<double>> Z = mf_mvdr(Y, kSr, kHop, kSixteen, kNoiseSixteen, 1, 0);
    ASSERT_TRUE(Z.has_value());
    for (Index i = 0; i < Y.size(); ++i) EXPECT_NEAR(std::abs((*Z)[i] - Y[i]), 0.0, 1e-12 * std::abs(Y[i]));
}

// Bins differ in how much noise correlation the filter must fight; a guard between two bins' squared filter
// norms passes the larger one unchanged and filters the other exactly as without the guard.
TEST(MfMvdrTest, BinOverTheWhiteNoiseGainGuardPassesUnchanged) {
    const Index F = 6, T = 60;
    const Spectrum<double> Y = random_beam(F, T, 4);
    const Spectrum<double> S = stack_(Y, 5, 2);
    const std::vector<Index> si = frames_in_(kSixteen, kSr, kHop, T), ni = frames_in_(kNoiseSixteen, kSr, kHop, T);
    const NdArray<Cd> free = mf_mvdr_filters_(S, louder_half_(Y, si), ni, 2, 0.01, -400.0);
    std::vector<double> g(F);
    for (Index f = 0; f < F; ++f) {
        for (Index i = 0; i < 5; ++i) g[static_cast<std::size_t>(f)] += std::norm(free(f, i));
    }
    const Index big = static_cast<Index>(std::max_element(g.begin(), g.end()) - g.begin());
    double second = 0.0;
    for (Index f = 0; f < F; ++f) {
        if (f != big) second = std::max(second, g[static_cast<std::size_t>(f)]);
    }
    ASSERT_LT(second, g[static_cast<std::size_t>(big)]);

    const double limit = std::sqrt(second * g[static_cast<std::size_t>(big)]);
    const double min_gain_db = -10.0 * std::log10(limit);
    const std::optional<Spectrum<double>> Z = mf_mvdr(Y, kSr, kHop, kSixteen, kNoiseSixteen, 5, 2, 0.01, min_gain_db);
    const std::optional<Spectrum<double>> unguarded =
        mf_mvdr(Y, kSr, kHop, kSixteen, kNoiseSixteen, 5, 2, 0.01, -400.0);
    ASSERT_TRUE(Z && unguarded);
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T; ++t) {
            EXPECT_EQ((*Z)(f, t), f == big ? Y(f, t) : (*unguarded)(f, t)) << f << "," << t;
        }
    }
    EXPECT_DOUBLE_EQ(std::pow(10.0, 12.0 / 10.0), 15.848931924611133);
}

TEST(MfMvdrTest, EquallyLoudPrefixLeavesTheBeamUnchanged) {
    Spectrum<double> Y(Shape{3, 60}, Cd(0.5, 0.5));
    EXPECT_FALSE(mf_mvdr(Y, kSr, kHop, kSixteen, kNoiseSixteen).has_value());
    Spectrum<double> silent(Shape{3, 60});
    EXPECT_FALSE(mf_mvdr(silent, kSr, kHop, kSixteen, kNoiseSixteen).has_value());
    EXPECT_THROW(mf_mvdr(Y.reshaped(Shape{180}), kSr, kHop, kSixteen, kNoiseSixteen), InvalidValueError);
    EXPECT_THROW(mf_mvdr(Y, kSr, kHop, kSixteen, kNoiseSixteen, 3, 3), InvalidValueError);
}

}  // namespace
}  // namespace kvr::calibrator
