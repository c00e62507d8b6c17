// The post filter and its spectral gains: bounds of the gains over random and scene inputs, the substitutions of
// non-finite ratios, the floor profile, the LSA gain against the Wiener gain, cepstral smoothing and the band
// gain's raised-cosine edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/stft_internal.h"
#include "calibrator_scenes.h"

namespace kvr::calibrator {
namespace {

using Cd = std::complex<double>;

Spectrum<double> random_spectrum(Index F, Index T, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    Spectrum<double> Y(Shape{F, T});
    for (Index i = 0; i < Y.size(); ++i) Y[i] = Cd(normal(rng), normal(rng)) * std::exp(2.0 * normal(rng));
    return Y;
}

UBFConfig unsmoothed() { return UBFConfig{}.replace({{"post_smooth_f_bins", 1LL}, {"post_smooth_t", 0.0}}); }

TEST(PostFilter, GainsStayBetweenTheFloorAndOne) {
    const Spectrum<double> Y = random_spectrum(65, 80, 1);
    const BinGrid<double> Nb(Shape{65, 80}, 1.0);
    const double floor = 0.12589254117941673;
    for (const UBFConfig& cfg : {UBFConfig{}, unsmoothed()}) {
        for (const NdArray<double>& G : {post_filter(Y, Nb, cfg), post_filter(Y, BinGrid<double>(Shape{65, 80}), cfg),
                                         post_filter(Y.cast<std::complex<float>>(), Nb.cast<float>(), cfg)}) {
            ASSERT_EQ(G.shape(), (Shape{65, 80}));
            for (const double g : G.values()) {
                ASSERT_GE(g, floor);
                ASSERT_LE(g, 1.0);
            }
        }
    }
    // A per-bin floor applies to every frame; an exponent of 2 squares the floored gain.
    std::vector<double> per_bin(65, 0.5);
    per_bin[3] = 0.9;
    const NdArray<double> G = post_filter(Y, Nb, UBFConfig{}, per_bin);
    for (Index t = 0; t < 80; ++t) EXPECT_GE(G(3, t), 0.9);
    const NdArray<double> squared = post_filter(Y, Nb, UBFConfig{}.replace({{"post_exponent", 2.0}}));
    const NdArray<double> plain = post_filter(Y, Nb, UBFConfig{});
    for (Index i = 0; i < plain.size(); ++i) EXPECT_DOUBLE_EQ(squared[i], plain[i] * plain[i]);
    EXPECT_THROW((void)post_filter(Y, Nb, UBFConfig{}, std::vector<double>(64, 0.1)), InvalidValueError);
    EXPECT_THROW((void)post_filter(Y, BinGrid<double>(Shape{65, 79}), UBFConfig{}), InvalidValueError);
    EXPECT_THROW((void)post_filter(Spectrum<double>(Shape{65, 0}), Nb, UBFConfig{}), InvalidValueError);
    EXPECT_THROW((void)post_filter(Spectrum<double>(Shape{65, 4, 1}), Nb, UBFConfig{}), InvalidValueError);
}

TEST(PostFilter, UnsmoothedGainsAreTheRecursionsWienerGains) {
    const Spectrum<double> Y = random_spectrum(9, 30, 2);
    const BinGrid<double> Nb(Shape{9, 1}, 2.0);  // one noise value per bin, broadcast over frames
    const NdArray<double> G = post_filter(Y, Nb, unsmoothed());
    const double a = 0.96, xi_min = 0.01;
    for (Index k = 0; k < 9; ++k) {
        double xi_prev = std::max(std::norm(Y(k, 0)) / 2.0 - 1.0, xi_min);
        for (Index t = 0; t < 30; ++t) {
            const double ratio = std::abs(Y(k, t)) * std::abs(Y(k, t)) / 2.0;
            const double xi = std::clamp(a * xi_prev + (1.0 - a) * std::max(ratio - 1.0, 0.0), xi_min, 1e8);
            const double g = xi / (1.0 + xi);
            xi_prev = std::clamp(g * g * ratio, xi_min, 1e8);
            EXPECT_NEAR(G(k, t), std::max(g, 0.12589254117941673), 1e-12) << k << " " << t;
        }
    }
}

TEST(PostFilter, NonFiniteRatiosAfterTheFirstFrameAreSubstituted) {
    Spectrum<double> Y = random_spectrum(17, 12, 3);
    BinGrid<double> Nb(Shape{17, 12}, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Y(2, 5) = Cd(nan, 0.0);  // NaN ratio: counts as 1.0, an ML term of 0
    Nb(4, 6) = nan;
    Y(6, 3) = Cd(inf, 0.0);  // +inf ratio: capped at 1e8
    Nb(8, 7) = 0.0;          // zero noise: divided by 1e-20
    for (const UBFConfig& cfg : {UBFConfig{}, unsmoothed()}) {
        const NdArray<double> G = post_filter(Y, Nb, cfg);
        for (const double g : G.values()) {
            ASSERT_FALSE(std::isnan(g));
            ASSERT_LE(g, 1.0);
        }
    }
    // An all-zero noise PSD gives ratios of at most 1e8: gains close to 1, never above.
    const NdArray<double> loud = post_filter(Y, BinGrid<double>(Shape{17, 12}), unsmoothed());
    EXPECT_GT(loud(0, 11), 0.99);
}

TEST(FloorProfile, FlatOrMovingInDbAcrossTheCorner) {
    const std::vector<double> flat = floor_profile(513, 48000, 1024, UBFConfig{});
    ASSERT_EQ(flat.size(), 513u);
    for (const double value : flat) EXPECT_EQ(value, 0.12589254117941673);
    // A corner at a bin frequency: 3000 Hz is bin 64 at 48 kHz/1024.
    const UBFConfig hf = UBFConfig{}.replace({{"post_floor_hf_db", -30.0}, {"post_hf_corner", 3000.0}});
    const std::vector<double> shaped = floor_profile(513, 48000, 1024, hf);
    const double lo = std::pow(10.0, -18.0 / 20.0), hi = std::pow(10.0, -30.0 / 20.0);
    EXPECT_EQ(shaped[0], lo);
    EXPECT_NEAR(shaped[64], std::sqrt(lo * hi), 1e-15);
    EXPECT_EQ(shaped[45], lo);  // 2109 Hz, below 3000/sqrt(2)
    EXPECT_EQ(shaped[91], hi);  // 4266 Hz, above 3000*sqrt(2)
    for (std::size_t k = 1; k < shaped.size(); ++k) EXPECT_LE(shaped[k], shaped[k - 1]);
}

TEST(DecisionDirected, MlWithoutRecursionAndTheFirstFrame) {
    BinGrid<double> gamma(Shape{3, 6});
    for (Index i = 0; i < gamma.size(); ++i) gamma[i] = 0.25 * static_cast<double>(i);
    const NdArray<double> ml = decision_directed_(gamma, 0.0, 0.5);
    for (Index i = 0; i < gamma.size(); ++i) EXPECT_EQ(ml[i], std::max(gamma[i] - 1.0, 0.5));
    const NdArray<double> xi = decision_directed_(gamma, 0.9, 0.0);
    for (Index k = 0; k < 3; ++k) {
        const double ml0 = std::max(gamma(k, 0) - 1.0, 0.0);
        EXPECT_EQ(xi(k, 0), 0.9 * ml0 + (1.0 - 0.9) * ml0);
        const double g = xi(k, 0) / (1.0 + xi(k, 0));
        EXPECT_EQ(xi(k, 1), 0.9 * std::max(g * g * gamma(k, 0), 0.0) + (1.0 - 0.9) * std::max(gamma(k, 1) - 1.0, 0.0));
    }
    EXPECT_EQ(decision_directed_(gamma.cast<float>(), 0.9).shape(), gamma.shape());
    EXPECT_THROW((void)decision_directed_(BinGrid<double>(Shape{3, 0}), 0.9), InvalidValueError);
    EXPECT_EQ(decision_directed_(BinGrid<double>(Shape{3, 0}), 0.0).shape(), (Shape{3, 0}));
    EXPECT_THROW((void)decision_directed_(BinGrid<double>(Shape{3}), 0.0), InvalidValueError);
}

TEST(LsaGain, WienerAtHighArgumentsAndGentlerBelow) {
    struct Case {
        double xi, gamma, factor, tolerance;
    };
    // v = xi*gamma/(1 + xi): 500 and above leave the Wiener gain; 1e-6 and below give exp(0.5*E1(1e-6)) = 749.3.
    for (const Case c : {Case{1.0, 1000.0, 1.0, 0.0}, Case{3.0, 1e6, 1.0, 0.0}, Case{1.0, 2e-6, 749.3, 0.05},
                         Case{1e-3, 1e-6, 749.3, 0.05}, Case{0.5, 0.0, 749.3, 0.05}}) {
        const NdArray<double> g = lsa_gain_(NdArray<double>(Shape{1}, c.xi), NdArray<double>(Shape{1}, c.gamma));
        const double wiener = c.xi / (1.0 + c.xi);
        EXPECT_NEAR(g[0] / wiener, c.factor, c.tolerance) << c.xi << " " << c.gamma;
    }
    const NdArray<double> inf = lsa_gain_(NdArray<double>(Shape{1}, INFINITY), NdArray<double>(Shape{1}, 1.0));
    EXPECT_TRUE(std::isnan(inf[0]));
    EXPECT_THROW((void)lsa_gain_(NdArray<double>(Shape{2}), NdArray<double>(Shape{3})), InvalidValueError);
}

TEST(CepsSmooth, StaysInTheUnitIntervalAndPassesGainsThroughWithoutSmoothing) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> uniform(0.0, 1.2);
    BinGrid<double> G(Shape{513, 40});
    for (Index i = 0; i < G.size(); ++i) G[i] = uniform(rng) < 0.05 ? 0.0 : uniform(rng);
    for (const double a_high : {0.85, 0.0}) {
        const BinGrid<double> out = ceps_smooth_(G, 48000, 1024, 0.0, a_high, 8);
        for (Index i = 0; i < out.size(); ++i) {
            ASSERT_GE(out[i], 0.0);
            ASSERT_LE(out[i], 1.0);
            if (a_high == 0.0) {
                ASSERT_NEAR(out[i], std::min(std::max(G[i], 1e-4), 1.0), 1e-12) << i;
            }
        }
    }
    const BinGrid<float> out32 = ceps_smooth_(G.cast<float>(), 16000, 1024, 0.0, 0.0, 0);
    for (Index i = 0; i < out32.size(); ++i) ASSERT_NEAR(out32[i], std::min(std::max(G[i], 1e-4), 1.0), 2e-5);
    // A constant gain is a pure envelope: heavy smoothing elsewhere does not change it.
    const BinGrid<double> steady = ceps_smooth_(BinGrid<double>(Shape{129, 20}, 0.3), 16000, 256, 0.0, 0.95, 4);
    for (const double value : steady.values()) EXPECT_NEAR(value, 0.3, 1e-12);
    EXPECT_THROW((void)ceps_smooth_(BinGrid<double>(Shape{129, 0}), 16000, 256, 0.0, 0.9, 4), InvalidValueError);
}

TEST(BandGain, RaisedCosineEdges) {
    // 48 kHz/1024: bins every 46.875 Hz; 6750 Hz is bin 144, 7000 Hz bin 149.33, 7250 Hz bin 154.67.
    const std::vector<double> lp = band_gain_(513, 48000, 1024, 7000.0, 500.0, std::nullopt, 40.0);
    for (std::size_t k = 0; k <= 144; ++k) EXPECT_EQ(lp[k], 1.0) << k;
    for (std::size_t k = 155; k < 513; ++k) EXPECT_EQ(lp[k], 0.0) << k;
    for (std::size_t k = 145; k < 155; ++k) EXPECT_LT(lp[k], lp[k - 1]);
    // 0.5 at each corner: 1500 Hz is bin 32 exactly.
    const std::vector<double> both = band_gain_(513, 48000, 1024, 1500.0, 200.0, 1500.0, 200.0);
    EXPECT_NEAR(band_gain_(513, 48000, 1024, 1500.0, 200.0, std::nullopt, 0.0)[32], 0.5, 1e-15);
    EXPECT_NEAR(band_gain_(513, 48000, 1024, std::nullopt, 0.0, 1500.0, 200.0)[32], 0.5, 1e-15);
    EXPECT_NEAR(both[32], 0.25, 1e-15);
    EXPECT_EQ(band_gain_(7, 48000, 1024, std::nullopt, 0.0, std::nullopt, 0.0), std::vector<double>(7, 1.0));
    EXPECT_THROW((void)band_gain_(512, 48000, 1024, 7000.0, 500.0, std::nullopt, 0.0), InvalidValueError);
}

}  // namespace
}  // namespace kvr::calibrator
