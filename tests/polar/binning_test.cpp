// Logarithmic binning, synthetic capsule noise, input-referred noise and SNR, closing the circle.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "polar/binning.h"
#include "polar/pcg64_internal.h"
#include "polar/polar_numeric_internal.h"
#include "polar/spectral_analysis.h"
#include "support/error_of.h"

namespace kvr::polar_pattern {
namespace {

TEST(Binning, LogBinOnA48kHz4096PointSpectrum) {
    const auto freqs = numeric::rfft_freqs(4096, 48000);
    NdArray<double> power{{2, 1, freqs.size()}, {}};
    for (int r = 0; r < 2; ++r)
        for (double f : freqs) power.data.push_back(r == 0 ? 1.0 : f);
    const auto [centres, binned] = log_bin(freqs, power);
    ASSERT_EQ(centres.size(), 494u);
    EXPECT_EQ(binned.shape, (std::vector<std::size_t>{2, 1, 494}));
    // Bins holding a frequency, counted from the geometric edges: 359 counted, so 135 filled.
    std::set<int> hit;
    for (double f : freqs)
        if (f > 100.0 && f < 20000.0)
            hit.insert(static_cast<int>(std::floor(std::log(f / 100.0) / std::log(200.0) * 499)));
    EXPECT_EQ(hit.size(), 359u);
    for (std::size_t k = 0; k < 494; ++k) ASSERT_DOUBLE_EQ(binned.data[k], 1.0);  // filled bins interpolate
    for (std::size_t k = 1; k < 494; ++k) ASSERT_GE(binned.data[494 + k], binned.data[494 + k - 1]);
    const double e5 = 100.0 * std::pow(200.0, 5.0 / 499), e6 = 100.0 * std::pow(200.0, 6.0 / 499);
    EXPECT_NEAR(centres[0], (e5 + e6) / 2.0, 1e-9);

    // A range between two bin frequencies holds nothing; a frequency at low or high is not counted.
    EXPECT_EQ(test::error_of([&] { log_bin(freqs, power, {12.0, 20.0}); }), "no spectrum inside the frequency range");
    const std::vector<double> ends{100.0, 200.0};
    EXPECT_EQ(test::error_of([&] {
                  log_bin(ends, NdArray<double>{{2}, {1.0, 1.0}}, {100.0, 200.0});
              }),
              "no spectrum inside the frequency range");
}

TEST(Binning, NoiseFromPsd) {
    const std::vector<double> flat(1025, 1e-8);
    const auto a = noise_from_psd(flat, 23.4375, 4800, 48000, 3);
    EXPECT_EQ(a, noise_from_psd(flat, 23.4375, 4800, 48000, 3));
    EXPECT_NE(a, noise_from_psd(flat, 23.4375, 4800, 48000, 4));
    const auto X = numeric::rfft(a, 4800);
    EXPECT_NEAR(X[0].imag(), 0.0, 1e-9 * std::abs(X[0]) + 1e-12);
    EXPECT_NEAR(X[2400].imag(), 0.0, 1e-9 * std::abs(X[2400]) + 1e-12);
    const auto silent = noise_from_psd(std::vector<double>(10, 0.0), 100.0, 1000, 8000, 1);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](double v) { return v == 0.0; }));
    EXPECT_NE(test::error_of([] { noise_from_psd({}, 1.0, 10, 8000, 0); }), "");

    // A shaped target: the Welch PSD of the noise matches it within 0.5 dB over third octaves.
    std::vector<double> shaped(1025);
    for (std::size_t k = 0; k < shaped.size(); ++k)
        shaped[k] = 1e-9 * 1000.0 / std::max(23.4375 * static_cast<double>(k), 50.0);
    const auto noise = noise_from_psd(shaped, 23.4375, 48000 * 10, 48000, 7);
    const auto [f, p] = welch_psd(noise, 48000);
    for (double fc = 200.0; fc <= 16000.0; fc *= std::pow(2.0, 1.0 / 3.0)) {
        double got = 0.0, want = 0.0;
        for (std::size_t j = 0; j < f.size(); ++j)
            if (f[j] >= fc * 0.8908987181403393 && f[j] < fc * 1.122462048309373) {
                got += p[j];
                want += numeric::interp(f[j], numeric::rfft_freqs(2048, 48000), shaped);
            }
        ASSERT_NEAR(10.0 * std::log10(got / want), 0.0, 0.5) << fc;
    }
    Pcg64 g(0);
    for (int i = 0; i < 1000; ++i) {
        const double u = g.uniform();
        ASSERT_TRUE(u >= 0.0 && u < 1.0);
    }
}

TEST(Binning, SnrAgainstNoise) {
    const std::vector<double> sf{100.0, 1000.0, 10000.0}, nf{100.0, 1000.0, 10000.0};
    const NdArray<double> sens{{3, 3}, {-38, -38, -38, -38, -200, -200, -38, -38, -38}};
    const NdArray<double> noise{{3, 3}, {-130, -130, -130, -130, -130, -130, -200, -200, -200}};
    const auto [referred, snr] = snr_against_noise(sf, sens, nf, noise);
    EXPECT_DOUBLE_EQ(referred.data[0], -92.0);
    EXPECT_TRUE(std::isfinite(snr[0]));
    // p = trapezoid of 10^(-9.2) * A^2 over the grid; SNR = 94 - 20 log10(sqrt(p) / 2e-5).
    double p = 0.0;
    for (int i = 0; i < 2; ++i)
        p += (nf[i + 1] - nf[i]) * std::pow(10.0, -9.2) *
             (std::pow(a_weighting(nf[i]), 2) + std::pow(a_weighting(nf[i + 1]), 2)) / 2.0;
    EXPECT_NEAR(snr[0], 94.0 - 20.0 * std::log10(std::sqrt(p) / 2e-5), 1e-9);
    for (int o : {1, 2}) {
        EXPECT_TRUE(std::isnan(snr[o])) << o;
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(referred.data[o * 3 + i]));
    }
}

TEST(Binning, CloseCircle) {
    const std::vector<double> angles{0, 90, 180, 270};
    const NdArray<double> rows{{4, 2}, {0, 0, 90, 90, 180, 180, 270, 270}};
    const auto [closed, arrays] = close_circle(angles, {rows});
    EXPECT_EQ(closed, (std::vector<double>{-180, -90, 0, 90, 180}));
    EXPECT_EQ(arrays[0].shape, (std::vector<std::size_t>{5, 2}));
    EXPECT_EQ(arrays[0].data, (std::vector<double>{180, 180, 270, 270, 0, 0, 90, 90, 180, 180}));
    const auto [sorted, none] = close_circle(std::vector<double>{-90, 0, 45}, {});
    EXPECT_EQ(sorted, (std::vector<double>{-90, 0, 45, 270}));
}

}  // namespace
}  // namespace kvr::polar_pattern
