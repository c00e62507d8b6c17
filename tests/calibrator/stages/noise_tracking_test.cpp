// Noise tracking by minimum statistics and the speech-presence probability: the closed form of the tracker, the
// exact end of a held minimum, the tiny-window case, and the probability's known values and bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/stft_internal.h"

namespace kvr::calibrator {
namespace {

BinGrid<double> random_grid(Index bins, Index frames, unsigned seed) {
    BinGrid<double> P(Shape{bins, frames});
    std::mt19937 rng(seed);
    std::exponential_distribution<double> power(1.0);
    for (Index i = 0; i < P.size(); ++i) P[i] = power(rng);
    return P;
}

// N[:, t] = 1.5*min{Ps[:, tau] : max(0, (j - 4)*D) <= tau <= t}, j = floor((t + 1)/D), written directly.
BinGrid<double> closed_form(const BinGrid<double>& Ps, Index D) {
    BinGrid<double> N(Ps.shape());
    for (Index k = 0; k < Ps.dim(0); ++k) {
        for (Index t = 0; t < Ps.dim(1); ++t) {
            const Index j = (t + 1) / D;
            double low = std::numeric_limits<double>::infinity();
            for (Index tau = std::max<Index>(0, (j - 4) * D); tau <= t; ++tau) low = std::min(low, Ps(k, tau));
            N(k, t) = 1.5 * low;
        }
    }
    return N;
}

TEST(NoisePsdMinStats, FollowsTheClosedFormOfItsSubWindows) {
    const BinGrid<double> P = random_grid(5, 400, 1);
    struct Case {
        long long sr, hop;
        double win_s, tc_s;
        Index D;
    };
    // Defaults at 48 kHz (L = 140, D = 35) and 16 kHz (L = 46, D = 11); L = 7 gives D = 1.
    for (const Case c : {Case{48000, 512, 1.5, 0.4, 35}, Case{16000, 512, 1.5, 0.4, 11}, Case{16000, 512, 0.25, 0.0, 1},
                         Case{1000, 1, 0.02, 0.01, 5}}) {
        const std::optional<NdArray<double>> smoothed = smooth_t_(P, tc_to_alpha_(c.tc_s, c.hop, c.sr));
        const BinGrid<double>& Ps = smoothed ? *smoothed : P;
        EXPECT_EQ(noise_psd_min_stats(P, c.sr, c.hop, c.win_s, c.tc_s), closed_form(Ps, c.D)) << c.sr << " " << c.win_s;
    }
}

TEST(NoisePsdMinStats, StationaryPeriodogramGivesOneAndAHalfTimesItsColumn) {
    BinGrid<double> P(Shape{4, 300});
    const double column[4] = {1e-6, 0.25, 3.0, 17.5};
    for (Index k = 0; k < 4; ++k) {
        for (Index t = 0; t < 300; ++t) P(k, t) = column[k];
    }
    const NdArray<double> N = noise_psd_min_stats(P, 48000, 512, 1.5, 0.4);
    for (Index k = 0; k < 4; ++k) {
        for (Index t = 0; t < 300; ++t) ASSERT_NEAR(N(k, t), 1.5 * column[k], 1e-14 * column[k]) << k << " " << t;
    }
}

TEST(NoisePsdMinStats, LowValueHoldsUntilItsSubWindowLeavesTheQueue) {
    // sr 1000, hop 1, win_s 0.02: L = 20, D = 5; no smoothing, so the minima are P's own values.
    const Index D = 5;
    for (const Index tau : {Index{0}, Index{4}, Index{5}, Index{12}, Index{19}}) {
        BinGrid<double> P(Shape{1, 60}, 1.0);
        P(0, tau) = 0.1;
        const NdArray<double> N = noise_psd_min_stats(P, 1000, 1, 0.02, 0.0);
        const Index s = tau / D, last_held = (s + 5) * D - 2;
        for (Index t = 0; t < 60; ++t) {
            const bool held = t >= tau && t <= last_held;
            EXPECT_EQ(N(0, t), held ? 0.1 * 1.5 : 1.5) << "tau " << tau << " t " << t;
        }
    }
    // During the first D frames N is the running minimum since frame 0; at D - 1 it still is.
    const BinGrid<double> P = random_grid(3, 12, 2);
    const NdArray<double> N = noise_psd_min_stats(P, 1000, 1, 0.02, 0.0);
    for (Index k = 0; k < 3; ++k) {
        double low = P(k, 0);
        for (Index t = 0; t < D; ++t) {
            low = std::min(low, P(k, t));
            EXPECT_EQ(N(k, t), 1.5 * low);
        }
    }
}

TEST(NoisePsdMinStats, TinyWindowAndEmptyAndSinglePrecision) {
    // trunc(win_s*sr/hop) < 2: L = 2, D = 1, four one-frame sub-windows and the current frame.
    const BinGrid<double> P = random_grid(3, 50, 3);
    const NdArray<double> N = noise_psd_min_stats(P, 16000, 512, 0.01, 0.0);
    for (Index k = 0; k < 3; ++k) {
        for (Index t = 0; t < 50; ++t) {
            double low = P(k, t);
            for (Index tau = std::max<Index>(0, t - 3); tau <= t; ++tau) low = std::min(low, P(k, tau));
            EXPECT_EQ(N(k, t), 1.5 * low) << k << " " << t;
        }
    }
    EXPECT_EQ(noise_psd_min_stats(BinGrid<double>(Shape{7, 0}), 48000, 512, 1.5, 0.4).shape(), (Shape{7, 0}));
    // Without smoothing a single-precision periodogram is tracked in single precision: 1.5f times its minima.
    const BinGrid<float> P32 = P.cast<float>();
    const NdArray<double> N32 = noise_psd_min_stats(P32, 16000, 512, 0.01, 0.0);
    for (Index i = 0; i < 3 * 50; i += 7) {
        const Index k = i / 50, t = i % 50;
        float low = P32(k, t);
        for (Index tau = std::max<Index>(0, t - 3); tau <= t; ++tau) low = std::min(low, P32(k, tau));
        EXPECT_EQ(N32(k, t), static_cast<double>(low * 1.5f));
    }
}

TEST(NoisePsdMinStats, RefusesWhatItCannotTrack) {
    EXPECT_THROW((void)noise_psd_min_stats(BinGrid<double>(Shape{3, 4, 2}), 48000, 512, 1.5, 0.4), InvalidValueError);
    EXPECT_THROW((void)noise_psd_min_stats(BinGrid<double>(Shape{3}), 48000, 512, 1.5, 0.4), InvalidValueError);
    EXPECT_THROW((void)noise_psd_min_stats(BinGrid<double>(Shape{3, 4}), 48000, 0, 1.5, 0.4), InvalidValueError);
    EXPECT_THROW((void)noise_psd_min_stats(BinGrid<double>(Shape{3, 4}), 48000, 512, NAN, 0.4), InvalidValueError);
}

UBFConfig unsmoothed() { return UBFConfig{}.replace({{"spp_smooth_f_bins", 1LL}, {"spp_smooth_t", 0.0}}); }

TEST(SpeechPresence, KnownValuesAndTheExponentCap) {
    const double xi = std::pow(10.0, 1.5);
    struct Case {
        double P, N, expected;
    };
    const double at_zero = 1.0 / (1.0 + 32.622776601683793);
    const double at_one = 1.0 / (1.0 + (1.0 + xi) * std::exp(-(xi / (1.0 + xi))));
    const double cap_gamma = 50.0 * (1.0 + xi) / xi;
    for (const Case c :
         {Case{0.0, 1.0, at_zero}, Case{1.0, 1.0, at_one}, Case{2.5, 2.5, at_one},
          Case{1e-20, 0.0, at_one},   // a zero noise estimate is floored at 1e-20
          Case{1e-20, -3.0, at_one},  // and so is a negative one
          Case{cap_gamma, 1.0, 1.0}, Case{1e6, 1.0, 1.0}, Case{std::numeric_limits<double>::infinity(), 1.0, 1.0}}) {
        const NdArray<double> p =
            speech_presence(BinGrid<double>(Shape{1, 1}, c.P), BinGrid<double>(Shape{1, 1}, c.N), unsmoothed(), 48000);
        EXPECT_EQ(p[0], c.expected) << c.P << " / " << c.N;
    }
    EXPECT_NEAR(at_zero, 0.0297417, 5e-8);
    EXPECT_NEAR(at_one, 0.0747673, 5e-8);
    // spp_prior 1 gives certainty everywhere; 0 divides by zero and is refused.
    const UBFConfig certain = unsmoothed().replace({{"spp_prior", 1.0}});
    EXPECT_EQ(speech_presence(BinGrid<double>(Shape{2, 2}, 0.0), BinGrid<double>(Shape{2, 2}, 1.0), certain, 0)[3],
              1.0);
    const UBFConfig never = UBFConfig{}.replace({{"spp_prior", 0.0}});
    EXPECT_THROW((void)speech_presence(BinGrid<double>(Shape{2, 2}), BinGrid<double>(Shape{2, 2}), never, 0),
                 InvalidValueError);
    EXPECT_THROW((void)speech_presence(BinGrid<double>(Shape{2, 2}), BinGrid<double>(Shape{2, 3}), UBFConfig{}, 0),
                 InvalidValueError);
}

TEST(SpeechPresence, SmoothedResultStaysWithinTheUnitInterval) {
    const BinGrid<double> P = random_grid(64, 120, 4);
    BinGrid<double> N = random_grid(64, 120, 5);
    for (Index i = 0; i < N.size(); i += 3) N[i] *= 1e-9;  // huge ratios next to small ones
    const NdArray<double> p = speech_presence(P, N, UBFConfig{}, 48000);
    ASSERT_EQ(p.shape(), P.shape());
    for (const double v : p.values()) {
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
    // The smoothing is the moving average across bins, then the one-pole recursion along frames.
    const NdArray<double> raw = speech_presence(P, N, unsmoothed(), 48000);
    const NdArray<double> expected = smooth_t(moving_average_f(raw, 3), 0.7, 1);
    for (Index i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], expected[i], 1e-15);
    // Single-precision inputs run the ratio in single precision; the result is close to the double one.
    const NdArray<double> p32 = speech_presence(P.cast<float>(), N.cast<float>(), UBFConfig{}, 48000);
    for (Index i = 0; i < p.size(); ++i) ASSERT_NEAR(p32[i], p[i], 1e-5);
}

}  // namespace
}  // namespace kvr::calibrator
