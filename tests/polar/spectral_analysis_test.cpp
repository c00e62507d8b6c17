// Spectral analysis against numbers: Welch scaling on white noise, segment and frame counts, windows, the
// speech mask, band edges, decibels, A-weighting, relative levels and interpolation at the ends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "polar/polar_numeric_internal.h"
#include "polar/spectral_analysis.h"
#include "support/error_of.h"

namespace kvr::polar_pattern {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(SpectralAnalysis, WelchScalingOnWhiteNoise) {
    const int fs = 48000;
    const double sigma = 2.0;
    std::mt19937 rng(11);
    std::normal_distribution<double> g(0.0, sigma);
    std::vector<double> x(4096 * 400);
    for (double& v : x) v = g(rng);
    const auto [f, p] = welch_psd(x, fs);
    ASSERT_EQ(p.size(), 2049u);
    EXPECT_EQ(f[2048], 24000.0);
    double inner = 0.0;
    for (std::size_t j = 1; j < 2048; ++j) inner += p[j];
    inner /= 2047.0;
    EXPECT_NEAR(inner / (2 * sigma * sigma / fs), 1.0, 0.02);
    EXPECT_NEAR(p[0] / (sigma * sigma / fs), 1.0, 0.3);
    EXPECT_NEAR(p[2048] / (sigma * sigma / fs), 1.0, 0.3);
}

TEST(SpectralAnalysis, SegmentsAndFrames) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x(3 * 4096 + 100);
    for (double& v : x) v = u(rng);
    // The tail after the last whole segment is ignored; a short signal is zero-padded to one segment.
    EXPECT_EQ(welch_psd(x, 16000).second, welch_psd(std::span(x).first(3 * 4096), 16000).second);
    std::vector<double> short_x(x.begin(), x.begin() + 1000), padded(short_x);
    padded.resize(4096, 0.0);
    EXPECT_EQ(welch_psd(short_x, 16000).second, welch_psd(padded, 16000).second);

    for (const auto& [n, frames] :
         std::vector<std::pair<std::size_t, std::size_t>>{{1024, 1}, {1279, 1}, {1280, 2}, {500, 1}})
        EXPECT_EQ(power_stft(std::span(x).first(n)).shape, (std::vector<std::size_t>{frames, 513})) << n;

    // Periodic window: w[0] = 0, w[512] = 1 (an impulse there gives 1 in every bin).
    std::vector<double> impulse(1024, 0.0);
    impulse[0] = 1.0;
    EXPECT_EQ(power_stft(impulse).data, std::vector<double>(513, 0.0));
    impulse[0] = 0.0;
    impulse[512] = 1.0;
    for (double v : power_stft(impulse).data) ASSERT_NEAR(v, 1.0, 1e-12);
    const auto w = numeric::hann_symmetric(4096);
    EXPECT_EQ(w.front(), 0.0);
    EXPECT_EQ(w.back(), 0.0);
}

TEST(SpectralAnalysis, SpeechMaskAndMaskedSpectrum) {
    EXPECT_EQ(speech_frames(std::vector<double>(4096, 0.0)), std::vector<bool>(13, true));
    std::vector<double> clip(1024 + 3 * 256, 0.0);
    for (std::size_t i = 0; i < 512; ++i) clip[i] = std::sin(0.1 * static_cast<double>(i));
    const auto mask = speech_frames(clip);
    ASSERT_EQ(mask.size(), 4u);
    EXPECT_TRUE(mask[0]);
    EXPECT_FALSE(mask[3]);
    const auto P = power_stft(clip);
    const auto first = masked_spectrum(clip, {true});  // a short mask uses the first frames only
    for (std::size_t j = 0; j < 513; ++j) ASSERT_EQ(first[j], P.data[j]);
    EXPECT_EQ(masked_spectrum(clip, {false, false, false, false}), std::vector<double>(513, 0.0));
}

TEST(SpectralAnalysis, BandLevelsDecibelsAndWeighting) {
    const double lo = 1000.0 * 0.8908987181403393, hi = 1000.0 * 1.122462048309373;
    const std::vector<double> freqs{lo, 1000.0, hi};
    const NdArray<double> spectrum{{2, 3}, {1.0, 2.0, 100.0, 0.5, 0.5, 100.0}};
    const std::vector<double> bands{1000.0, 5000.0};
    const auto levels = band_levels(freqs, spectrum, bands);
    ASSERT_EQ(levels.shape, (std::vector<std::size_t>{2, 2}));
    EXPECT_DOUBLE_EQ(levels.data[0], 10.0 * std::log10(3.0));  // the lower edge in, the upper edge out
    EXPECT_EQ(levels.data[1], SILENT_DB);                      // no bin in the band
    EXPECT_DOUBLE_EQ(levels.data[2], 0.0);
    EXPECT_NE(test::error_of([&] { band_levels(freqs, spectrum, {}); }), "");

    const std::vector<std::pair<double, double>> db{{0.0, -200}, {1.0, 0}, {1e-30, -300}, {NaN, -200}, {-1.0, -200}};
    for (const auto& [power, level] : db) EXPECT_DOUBLE_EQ(_db(power), level) << power;

    EXPECT_NEAR(a_weighting(1000.0), 1.0000163, 1e-7);
    EXPECT_EQ(a_weighting(0.0), 0.0);
    EXPECT_NEAR(a_weighting(100.0), 0.1103, 1e-4);
}

TEST(SpectralAnalysis, RelativeLevelsAndInterpolation) {
    const NdArray<double> db{{3, 2}, {-3.0, 1.0, 2.0, NaN, -1.0, 5.0}};
    const auto rel = relative_to_loudest(db);
    EXPECT_EQ(rel.data[0], -5.0);
    EXPECT_EQ(rel.data[2], 0.0);
    EXPECT_EQ(rel.data[4], -3.0);
    for (int a = 0; a < 3; ++a) EXPECT_TRUE(std::isnan(rel.data[a * 2 + 1]));  // NaN takes the whole column
    EXPECT_EQ(relative_to_loudest(NdArray<double>{{2, 1}, {-4.0, -4.0}}).data, (std::vector<double>{0.0, 0.0}));

    const std::vector<double> bins{100.0, 200.0, 400.0};
    const NdArray<double> curve{{2, 3}, {0.0, 10.0, 30.0, 1.0, 1.0, 1.0}};
    const std::vector<double> at{100.0, 150.0, 400.0, 99.999, 400.001};
    const auto v = _interp_freqs(bins, curve, at);
    ASSERT_EQ(v.shape, (std::vector<std::size_t>{2, 5}));
    EXPECT_EQ(v.data[0], 0.0);
    EXPECT_EQ(v.data[1], 5.0);
    EXPECT_EQ(v.data[2], 30.0);
    EXPECT_TRUE(std::isnan(v.data[3]));
    EXPECT_TRUE(std::isnan(v.data[4]));
    EXPECT_EQ(v.data[5 + 1], 1.0);
    EXPECT_NE(test::error_of([&] { _interp_freqs(bins, curve, {}); }), "");
}

}  // namespace
}  // namespace kvr::polar_pattern
