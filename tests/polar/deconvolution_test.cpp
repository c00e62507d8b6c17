// Deconvolution and its steps against numbers: convolution, DC blocker, tapers, windows, regularisation, the
// recovered response of a delayed and scaled sweep, and the calibration angles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "polar/deconvolution.h"
#include "polar/polar_numeric_internal.h"
#include "polar/stimuli.h"
#include "support/error_of.h"

namespace kvr::polar_pattern {
namespace {

// A signal many times the transform a response needs is convolved block by block (overlap-add): still the
// linear convolution, including the blocks' seams and the tail, for responses of a few lengths; a prepared
// stimulus serves every call alike.
TEST(Deconvolution, LongSignalsAreConvolvedInBlocks) {
    std::mt19937 rng(8);
    std::normal_distribution<double> g;
    std::vector<double> a(50000);
    for (double& v : a) v = g(rng);
    for (const std::size_t T : {1u, 300u, 1025u}) {
        SCOPED_TRACE(T);
        NdArray<double> h{{3, T}, std::vector<double>(3 * T)};
        for (double& v : h.data) v = g(rng);
        const StimulusSpectrum X = stimulus_spectrum(a, T);
        ASSERT_GT(X.spectra.size(), 5u);
        ASSERT_GE(X.length, X.block + T - 1);
        const auto z = fft_convolve(X, h);
        const std::size_t n = a.size() + T - 1;
        ASSERT_EQ(z.shape, (std::vector<std::size_t>{3, n}));
        EXPECT_EQ(fft_convolve(X, h).data, z.data);
        for (std::size_t c = 0; c < 3; ++c) {
            for (const std::size_t at : {std::size_t{0}, X.block - 1, X.block, 2 * X.block + 7, n / 2, n - 1}) {
                double direct = 0.0;
                for (std::size_t k = 0; k < T; ++k)
                    if (at >= k && at - k < a.size()) direct += h.data[c * T + k] * a[at - k];
                ASSERT_NEAR(z.data[c * n + at], direct, 1e-10) << "channel " << c << ", sample " << at;
            }
        }
    }
}

TEST(Deconvolution, FftConvolveIsLinearConvolution) {
    const std::vector<double> x{1, 2};
    const auto y = fft_convolve(x, NdArray<double>{{1, 3}, {1, 1, 1}});
    ASSERT_EQ(y.shape, (std::vector<std::size_t>{1, 4}));
    const std::vector<double> expected{1, 3, 3, 2};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(y.data[i], expected[i], 1e-12);
    EXPECT_NEAR(fft_convolve(std::vector<double>{3}, NdArray<double>{{1}, {2}}).data.at(0), 6.0, 1e-12);

    std::mt19937 rng(5);
    std::normal_distribution<double> g;
    std::vector<double> a(300);
    NdArray<double> h{{2, 77}, std::vector<double>(154)};
    for (double& v : a) v = g(rng);
    for (double& v : h.data) v = g(rng);
    const auto z = fft_convolve(a, h);
    ASSERT_EQ(z.shape, (std::vector<std::size_t>{2, 376}));
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t n = 0; n < 376; ++n) {
            double direct = 0.0;
            for (std::size_t k = 0; k < 77; ++k)
                if (n >= k && n - k < a.size()) direct += h.data[c * 77 + k] * a[n - k];
            ASSERT_NEAR(z.data[c * 376 + n], direct, 1e-12);
        }
}

TEST(Deconvolution, FiltersTapersAndWindows) {
    const std::vector<double> f{0.0, -3.0, 5.0, 10.0};
    const auto hp = highpass_power(f);
    EXPECT_EQ(hp[0], 0.0);
    EXPECT_EQ(hp[1], 0.0);
    EXPECT_DOUBLE_EQ(hp[2], 0.25);
    EXPECT_NEAR(hp[3], (256.0 / 257.0) * (256.0 / 257.0), 1e-12);

    EXPECT_EQ(taper(5, 48000), (std::vector<double>{0, 0.5, 1, 0.5, 0}));
    EXPECT_EQ(taper(4, 48000), (std::vector<double>{0, 0.5, 0.5, 0}));
    EXPECT_EQ(taper(1, 48000), (std::vector<double>{1}));
    EXPECT_EQ(taper(100, 4), std::vector<double>(100, 1.0));
    const auto t = taper(48000, 48000);  // 9600-sample ramps
    EXPECT_EQ(t[0], 0.0);
    EXPECT_LT(t[9599], 1.0);
    EXPECT_EQ(t[9600], 1.0);
    EXPECT_EQ(t[48000 - 9601], 1.0);
    EXPECT_LT(t[48000 - 9600], 1.0);
    EXPECT_EQ(t[47999], 0.0);

    const std::vector<std::pair<double, std::pair<std::size_t, std::size_t>>> windows{
        {48000, {961, 480}}, {44100, {883, 441}}, {16000, {321, 160}}, {22050, {442, 221}}};
    for (const auto& [fs, expected] : windows) {
        const auto [w, m] = ir_window(fs);
        EXPECT_EQ(w.size(), expected.first) << fs;
        EXPECT_EQ(m, expected.second) << fs;
        EXPECT_EQ(w.front(), 0.0);
        EXPECT_EQ(w.back(), 0.0);
    }
    EXPECT_EQ(ir_window(48000).first[480], 1.0);

    const std::vector<double> rf{26.25, 22220.0, 30.0, 22000.0, 22.5, 22440.0, 24000.0};
    const auto eps = _regularisation(rf);
    EXPECT_NEAR(eps[0], 0.50000000005, 1e-15);
    EXPECT_NEAR(eps[1], 0.50000000005, 1e-12);
    EXPECT_EQ(eps[2], 1e-10);
    EXPECT_EQ(eps[3], 1e-10);
    EXPECT_EQ(eps[4], 1.0);
    EXPECT_EQ(eps[5], 1.0);
    EXPECT_EQ(eps[6], 1.0);
}

// A kit output equal to the sweep delayed 37 samples and scaled by 0.25 deconvolves to a response peaking at
// the window's middle whose spectrum is 0.25 (-12.04 dB) across the band.
TEST(Deconvolution, RecoversADelayedScaledSweep) {
    const int fs = 48000;
    const auto ref = stimulus_signal("sweep", fs);
    NdArray<double> out{{2, ref.size()}, std::vector<double>(2 * ref.size(), 0.0)};
    for (std::size_t i = 37; i < ref.size(); ++i) {
        out.data[i] = 0.25 * ref[i - 37];
        out.data[ref.size() + i] = -0.5 * ref[i - 37];
    }
    const auto h = deconvolve(out, ref, fs);
    ASSERT_EQ(h.shape, (std::vector<std::size_t>{2, 961}));
    const auto peak = std::max_element(h.data.begin(), h.data.begin() + 961,
                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); }) -
                      h.data.begin();
    EXPECT_EQ(peak, 480);
    EXPECT_NEAR(h.data[961 + 480] / h.data[480], -2.0, 1e-9);  // the same cut on every output
    const auto H = numeric::rfft(std::span<const double>(h.data.data(), 961), 4096);
    const auto freqs = numeric::rfft_freqs(4096, fs);
    for (std::size_t j = 0; j < freqs.size(); ++j) {
        if (freqs[j] < 200.0 || freqs[j] > 0.4 * fs) continue;
        ASSERT_NEAR(20.0 * std::log10(std::abs(H[j])), 20.0 * std::log10(0.25), 0.2) << freqs[j];
    }
    EXPECT_NE(
        test::error_of([&] {
            deconvolve(NdArray<double>{{1, 100}, std::vector<double>(100, 1.0)}, std::vector<double>(100, 1.0), fs);
        }).find("more input than its window"),
        std::string::npos);
}

TEST(Deconvolution, CalibrationAngles) {
    EXPECT_EQ(circular_angle_distance(350, 10), 20.0);
    EXPECT_EQ(circular_angle_distance(10, 350), 20.0);
    EXPECT_EQ(circular_angle_distance(0, 180), 180.0);
    EXPECT_EQ(circular_angle_distance(-90, 270), 0.0);
    EXPECT_EQ(circular_angle_distance(540, 0), 180.0);
    std::vector<double> angles;
    for (int a = 0; a < 360; a += 5) angles.push_back(a);
    EXPECT_EQ(select_calibration_angles(angles), (std::vector<double>{0, 90, 180, 270}));
    EXPECT_EQ(select_calibration_angles(std::vector<double>{42}), (std::vector<double>{42}));
    EXPECT_EQ(select_calibration_angles(std::vector<double>{350, 10, 90, 180, 270}),
              (std::vector<double>{350, 90, 180, 270}));
    EXPECT_EQ(select_calibration_angles(std::vector<double>{0, 180}), (std::vector<double>{0, 180}));
    EXPECT_NE(test::error_of([] { select_calibration_angles({}); }), "");
}

}  // namespace
}  // namespace kvr::polar_pattern
