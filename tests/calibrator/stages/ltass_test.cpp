// LTASS equalisation: the correction with no speech weight, a signal of the standard shape, cuts only, halved
// boosts, the nearest-bin fallback of empty bands, linear-in-Hz interpolation and the output length.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/stft_internal.h"
#include "scene.h"

namespace kvr::calibrator {
namespace {

Signal<double> talker(double fs, double seconds) {
    const std::vector<float> x = kit_scene::speech_like(fs, seconds, 9, 0.1);
    Signal<double> y(Shape{static_cast<Index>(x.size())});
    for (std::size_t i = 0; i < x.size(); ++i) y[static_cast<Index>(i)] = x[i];
    return y;
}

TEST(Ltass, NoSpeechWeightGivesTheStandardsOwnDeviation) {
    // With zero speech presence every band measures -200 dB.
    const std::array<double, 23> silent = ltass_band_levels_(std::vector<double>(513, 0.0), 48000, 1024);
    for (const double level : silent) EXPECT_EQ(level, -200.0);
    const std::array<double, 23> d = ltass_correction_(silent, UBFConfig{});
    const double expected[23] = {-4.2, 0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  -0.7, -2.2,
                                 -3.7, -5.2, -6.7, -7.7, -8.0, -8.0, -8.0, -8.0, -8.0, -8.0, -8.0};
    for (std::size_t i = 0; i < 23; ++i) EXPECT_NEAR(d[i], expected[i], 1e-12) << LTASS_F_[i] << " Hz";
    // Boosts allowed: halved, and limited after halving.
    const std::array<double, 23> halved = ltass_correction_(silent, UBFConfig{}.replace({{"ltass_cut_only", false}}));
    EXPECT_NEAR(halved[4], (66.0 - 59.2) / 2.0, 1e-12);
    EXPECT_NEAR(halved[0], -4.2, 1e-12);
    const UBFConfig tight = UBFConfig{}.replace({{"ltass_cut_only", false}, {"ltass_max_db", 3.0}});
    EXPECT_EQ(ltass_correction_(silent, tight)[4], 3.0);
}

TEST(Ltass, ZeroSpeechPresenceAppliesTheStandardsDeviationToTheSignal) {
    const Signal<double> y = talker(48000.0, 1.0);
    const std::vector<double> gain_db = ltass_bin_gains_db_(
        ltass_correction_(ltass_band_levels_(std::vector<double>(513, 0.0), 48000, 1024), UBFConfig{}), 48000, 1024);
    Spectrum<double> Z = stft(y, 1024, 512);
    for (Index k = 0; k < Z.dim(0); ++k) {
        for (Index t = 0; t < Z.dim(1); ++t) Z(k, t) *= std::pow(10.0, gain_db[k] / 20.0);
    }
    const NdArray<double> expected = istft(Z, 1024, 512, y.size());
    const NdArray<double> out = ltass_shape(y, 48000, BinGrid<double>(Shape{513, 4}), UBFConfig{});
    for (Index i = 0; i < y.size(); ++i) ASSERT_EQ(out[i], expected[i]) << i;
}

TEST(Ltass, CutOnlyNeverBoostsAnyBin) {
    std::mt19937 rng(10);
    std::uniform_real_distribution<double> level(-90.0, 0.0);
    for (int trial = 0; trial < 50; ++trial) {
        std::array<double, 23> measured{};
        for (double& value : measured) value = level(rng);
        const std::array<double, 23> d = ltass_correction_(measured, UBFConfig{});
        for (const double value : d) ASSERT_LE(value, 0.0);
        for (const double gain : ltass_bin_gains_db_(d, 48000, 1024)) ASSERT_LE(gain, 0.0);
    }
}

TEST(Ltass, StandardShapeAtAnyLevelNeedsNoCorrection) {
    std::array<double, 23> measured{};
    for (std::size_t i = 0; i < 23; ++i) measured[i] = LTASS_DB_[i] - 71.25;
    for (const double value : ltass_correction_(measured, UBFConfig{}.replace({{"ltass_cut_only", false}}))) {
        EXPECT_NEAR(value, 0.0, 1e-12);
    }
    // A long-term spectrum whose bands average to the standard's levels (48 kHz/2048: every band holds bins;
    // a bin shared with the band below keeps that band's value, the band's other bins make up its mean).
    std::vector<double> S(1025, -1.0);
    const double spacing = 48000.0 / 2048.0;
    for (std::size_t i = 0; i < 23; ++i) {
        const double target = 3e-4 * std::pow(10.0, LTASS_DB_[i] / 10.0);
        std::vector<std::size_t> own;
        double shared = 0.0;
        std::size_t count = 0;
        for (std::size_t k = 0; k < S.size(); ++k) {
            const double f = static_cast<double>(k) * spacing;
            if (f < LTASS_F_[i] / 1.122462048309373 || f >= LTASS_F_[i] * 1.122462048309373) continue;
            ++count;
            if (S[k] >= 0.0) {
                shared += S[k];
            } else {
                own.push_back(k);
            }
        }
        ASSERT_FALSE(own.empty());
        for (const std::size_t k : own)
            S[k] = (target * static_cast<double>(count) - shared) / static_cast<double>(own.size());
    }
    for (double& value : S) value = std::max(value, 0.0);
    const std::array<double, 23> d = ltass_correction_(ltass_band_levels_(S, 48000, 2048), UBFConfig{});
    for (const double gain : ltass_bin_gains_db_(d, 48000, 2048)) EXPECT_NEAR(gain, 0.0, 1e-9);
    const std::vector<double> gains = ltass_bin_gains_db_(std::array<double, 23>{}, 48000, 1024);
    EXPECT_EQ(gains, std::vector<double>(513, 0.0));
}

TEST(Ltass, EmptyBandsTakeTheNearestBinAndGainsInterpolateInHz) {
    // 48 kHz/1024: the 125 and 160 Hz bands hold no bin and both measure the 140.625 Hz bin (bin 3).
    std::vector<double> S(513, 1.0);
    S[3] = 100.0;
    const std::array<double, 23> levels = ltass_band_levels_(S, 48000, 1024);
    EXPECT_EQ(levels[1], 10.0 * std::log10(100.0 + 1e-20));
    EXPECT_EQ(levels[2], 10.0 * std::log10(100.0 + 1e-20));
    // At 16 kHz every band above 8 kHz measures the top bin.
    std::vector<double> S16(257, 1.0);
    S16[256] = 4.0;
    const std::array<double, 23> top = ltass_band_levels_(S16, 16000, 512);
    for (std::size_t i = 20; i < 23; ++i) EXPECT_EQ(top[i], 10.0 * std::log10(4.0 + 1e-20));
    // A single band's correction spreads over its neighbours by the three-point average, then linearly in Hz.
    std::array<double, 23> one{};
    one[10] = -3.0;                                                          // 1000 Hz
    const std::vector<double> gains = ltass_bin_gains_db_(one, 16000, 512);  // bins every 31.25 Hz
    EXPECT_NEAR(gains[32], -3.0 / 3.0, 1e-12);                               // 1000 Hz: the smoothed centre value
    EXPECT_NEAR(gains[40], -3.0 / 3.0, 1e-12);                               // 1250 Hz: its neighbour shares it
    EXPECT_NEAR(gains[36], -3.0 / 3.0, 1e-12);                               // between equal centre values
    EXPECT_NEAR(gains[46], -1.0 * (1.0 - (1437.5 - 1250.0) / 350.0), 1e-12) << "1250 to 1600 Hz";
    EXPECT_EQ(gains[56], 0.0);  // 1750 Hz, between two untouched centres
    EXPECT_EQ(gains[0], 0.0);
    EXPECT_EQ(gains[256], 0.0);
}

TEST(Ltass, ShapesASignalByCutsOnlyAndKeepsItsLength) {
    const UBFConfig cfg;
    for (const Index n : {Index{48000}, Index{48000 + 333}}) {
        Signal<double> y = talker(48000.0, static_cast<double>(n) / 48000.0);
        const BinGrid<double> p(Shape{1, 3}, 1.0);  // one row for every bin, extended over the frames
        const NdArray<double> out = ltass_shape(y, 48000, p, cfg);
        ASSERT_EQ(out.shape(), y.shape());
        // Cuts only: re-analysed, the output nowhere exceeds the input beyond the leakage of overlap-add.
        const Spectrum<double> X = stft(y, 1024, 512), Z = stft(out, 1024, 512);
        double in_energy = 0.0, out_energy = 0.0;
        for (Index k = 0; k < X.dim(0); ++k) {
            double a = 0.0, b = 0.0;
            for (Index t = 0; t < X.dim(1); ++t) {
                a += std::norm(X(k, t));
                b += std::norm(Z(k, t));
            }
            EXPECT_LE(b, a * (1.0 + 1e-3) + 1e-20) << "bin " << k;
            in_energy += a;
            out_energy += b;
        }
        EXPECT_LT(out_energy, in_energy);
    }
    // A float signal, per-bin weights, and the refusals.
    const Signal<double> y = talker(16000.0, 1.0);
    const UBFConfig small = cfg.replace({{"nfft", 512LL}, {"hop", 256LL}});
    EXPECT_EQ(ltass_shape(y.cast<float>(), 16000, BinGrid<double>(Shape{257, 200}, 0.5), small).shape(), y.shape());
    EXPECT_THROW((void)ltass_shape(y, 16000, BinGrid<double>(Shape{257, 0}), small), InvalidValueError);
    EXPECT_THROW((void)ltass_shape(y, 16000, BinGrid<double>(Shape{256, 3}), small), InvalidValueError);
    EXPECT_THROW((void)ltass_shape(y, 16000, BinGrid<double>(Shape{257}), small), InvalidValueError);
    EXPECT_THROW((void)ltass_shape(Signal<double>(Shape{1000, 2}), 16000, BinGrid<double>(Shape{1, 1}), small),
                 InvalidValueError);
}

}  // namespace
}  // namespace kvr::calibrator
