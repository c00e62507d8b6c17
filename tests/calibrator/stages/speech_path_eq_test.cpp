// The speech-path EQ against the reference stimulus.
#include <gtest/gtest.h>

#include <cmath>

#include "calibrator/stages/stft.h"
#include "dsp/fft.h"
#include "scene.h"

namespace kvr::calibrator {
namespace {

constexpr int SR = 16000;
constexpr int NFFT = 512;
constexpr int HOP = 256;

NdArray<double> white(std::size_t n, std::uint32_t seed) {
    const std::vector<float> x = kit_scene::white_noise(SR, static_cast<double>(n) / SR, seed);
    NdArray<double> out(Shape{static_cast<Index>(n)});
    for (std::size_t i = 0; i < n && i < x.size(); ++i) out[static_cast<Index>(i)] = x[i];
    return out;
}

// x with the whole-signal spectrum between lo_hz and hi_hz scaled by `gain_db`.
NdArray<double> band_gain(const NdArray<double>& x, double lo_hz, double hi_hz, double gain_db) {
    const int n = static_cast<int>(x.size());
    dsp::RealFft<double> fft(n);
    std::vector<std::complex<double>> X(static_cast<std::size_t>(fft.bins()));
    fft.forward(x.values(), X);
    for (std::size_t k = 0; k < X.size(); ++k) {
        const double hz = static_cast<double>(k) * SR / n;
        if (hz >= lo_hz && hz <= hi_hz) X[k] *= std::pow(10.0, gain_db / 20.0);
    }
    std::vector<double> y(static_cast<std::size_t>(n));
    fft.inverse(X, y);
    for (double& v : y) v /= n;
    return NdArray<double>(Shape{n}, std::move(y));
}

NdArray<double> scaled(const NdArray<double>& x, double g) {
    NdArray<double> y = x;
    for (Index i = 0; i < y.size(); ++i) y[i] *= g;
    return y;
}

constexpr std::pair<double, double> WHOLE{0.0, 4.0};

TEST(SpeechPathEq, AnyBroadbandGainNeedsNoCorrection) {
    const NdArray<double> ref = white(65536, 1);
    for (double g : {1.0, 0.3, 12.0}) {
        for (const auto& span : {std::optional(WHOLE), std::optional<std::pair<double, double>>()}) {
            const NdArray<double> gain = speech_path_eq(ref, scaled(ref, g), SR, NFFT, HOP, span);
            ASSERT_EQ(gain.size(), NFFT / 2 + 1);
            for (Index f = 0; f < gain.size(); ++f) ASSERT_NEAR(gain[f], 1.0, 1e-9) << "gain " << g << " bin " << f;
        }
    }
}

TEST(SpeechPathEq, DipsGetTheFullBoostAndPeaksTheFullCut) {
    const NdArray<double> ref = white(65536, 2);
    const Index mid = 3500 * NFFT / SR;  // inside the 2000-5000 Hz band, away from its smoothed edges
    const Index outside = 500 * NFFT / SR;
    for (const auto& [db, expected] :
         {std::pair{-30.0, std::pow(10.0, 6.0 / 20.0)}, std::pair{30.0, std::pow(10.0, -18.0 / 20.0)}}) {
        const NdArray<double> gain = speech_path_eq(ref, band_gain(ref, 2000.0, 5000.0, db), SR, NFFT, HOP, WHOLE);
        EXPECT_NEAR(gain[mid], expected, 1e-9) << db;
        EXPECT_NEAR(gain[outside], 1.0, 0.05) << db;
    }
    EXPECT_NEAR(std::pow(10.0, 6.0 / 20.0), 1.995, 5e-4);
    EXPECT_NEAR(std::pow(10.0, -18.0 / 20.0), 0.1259, 5e-5);
    // Inferred prefix: the stimulus sounds throughout and the capture's level never rises.
    const NdArray<double> inferred = speech_path_eq(ref, band_gain(ref, 2000.0, 5000.0, -30.0), SR, NFFT, HOP);
    EXPECT_NEAR(inferred[mid], std::pow(10.0, 6.0 / 20.0), 1e-9);
}

TEST(SpeechPathEq, ASpanTooShortGivesAllOnes) {
    const int sr = 48000, nfft = 1024, hop = 512;
    const NdArray<double> ref = white(96000, 3);
    const NdArray<double> cap = band_gain(NdArray<double>(ref), 2000.0, 5000.0, -30.0);
    const auto all_ones = [](const NdArray<double>& g) {
        for (Index f = 0; f < g.size(); ++f) {
            if (g[f] != 1.0) return false;
        }
        return true;
    };
    // (0.0, 0.9) holds frames 28 ... 55: enough.
    const NdArray<double> enough = speech_path_eq(ref, cap, sr, nfft, hop, std::pair{0.0, 0.9});
    EXPECT_EQ(enough.size(), 513);
    EXPECT_FALSE(all_ones(enough));
    EXPECT_TRUE(all_ones(speech_path_eq(ref, cap, sr, nfft, hop, std::pair{0.0, 0.6 + 7.0 * hop / sr})));
    // A silent stimulus has no active frames; a capture shorter than the noise window counts over all of it.
    EXPECT_TRUE(all_ones(speech_path_eq(NdArray<double>(Shape{96000}), cap, sr, nfft, hop)));
    const NdArray<double> short_ref = white(15 * 256, 4);
    const NdArray<double> short_gain = speech_path_eq(short_ref, scaled(short_ref, 0.5), SR, NFFT, HOP);
    EXPECT_EQ(short_gain.size(), NFFT / 2 + 1);
    for (Index f = 0; f < short_gain.size(); ++f) EXPECT_NEAR(short_gain[f], 1.0, 1e-9);
}

TEST(SpeechPathEq, WithoutSmoothingTheCurveFollowsEachBin) {
    const NdArray<double> ref = white(65536, 5);
    const NdArray<double> cap = band_gain(ref, 2000.0, 2040.0, -30.0);  // about one bin wide
    const Index bin = 2020 * NFFT / SR;
    const NdArray<double> sharp = speech_path_eq(ref, cap, SR, NFFT, HOP, WHOLE, 6.0, 18.0, 1);
    const NdArray<double> smooth = speech_path_eq(ref, cap, SR, NFFT, HOP, WHOLE);
    EXPECT_GT(sharp[bin], smooth[bin]);
}

}  // namespace
}  // namespace kvr::calibrator
