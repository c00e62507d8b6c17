// The time-frequency frame: frame counts and alignment, analysis and synthesis without shift, the time-constant
// coefficient and the two smoothers with their exact operation order.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/stft_internal.h"

namespace kvr::calibrator {
namespace {

NdArray<double> noise(Shape shape, unsigned seed) {
    NdArray<double> x(std::move(shape));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uniform(-0.5, 0.5);
    for (Index i = 0; i < x.size(); ++i) x[i] = uniform(rng);
    return x;
}

// Channel m of an (F, T, M) spectrum as (F, T).
Spectrum<double> channel(const Spectrum<double>& X, Index m) {
    Spectrum<double> out(Shape{X.dim(0), X.dim(1)});
    for (Index f = 0; f < X.dim(0); ++f) {
        for (Index t = 0; t < X.dim(1); ++t) out(f, t) = X(f, t, m);
    }
    return out;
}

TEST(Stft, FrameCountsAndShapes) {
    struct Case {
        Index n;
        Index frames;
    };
    for (const Case c : {Case{0, 2}, Case{511, 2}, Case{512, 3}, Case{1024, 4}, Case{1500, 4}}) {
        const Spectrum<double> X = stft(NdArray<double>(Shape{c.n}), 1024, 512);
        EXPECT_EQ(X.shape(), (Shape{513, c.frames})) << "n = " << c.n;
    }
    for (const auto& value : stft(NdArray<double>(Shape{0}), 1024, 512).values()) EXPECT_EQ(value, 0.0);
    const NdArray<double> x = noise(Shape{700, 1}, 1);
    EXPECT_EQ(stft(x, 1024, 512), stft(x.reshaped(Shape{700}), 1024, 512));  // (n, 1) is (F, T) too
    EXPECT_EQ(stft(noise(Shape{700, 2}, 2), 1024, 512).shape(), (Shape{513, 3, 2}));
    // Single-precision samples are analysed in double precision, as their widened values.
    const NdArray<float> x32 = x.cast<float>();
    EXPECT_EQ(stft(x32, 1024, 512), stft(x32.cast<double>(), 1024, 512));
    EXPECT_EQ(stft(NdArray<double>(Shape{100}), 256, 64).shape(), (Shape{129, 1 + (100 + 256 - 64) / 64}));
}

TEST(Stft, RefusesBadFramingAndShapes) {
    const NdArray<double> x(Shape{100});
    EXPECT_THROW((void)stft(x, 1024, 0), InvalidValueError);
    EXPECT_THROW((void)stft(x, 1024, 1025), InvalidValueError);
    EXPECT_THROW((void)stft(NdArray<double>(Shape{10, 2, 2}), 64, 32), InvalidValueError);
    EXPECT_THROW((void)stft(NdArray<double>::scalar(1.0), 64, 32), InvalidValueError);
    EXPECT_THROW((void)istft(Spectrum<double>(Shape{33, 3, 1}), 64, 32, 10), InvalidValueError);
    EXPECT_THROW((void)istft(Spectrum<double>(Shape{33, 3}), 64, 32, -1), InvalidValueError);
}

TEST(Stft, WindowValues) {
    const std::vector<double> w = analysis_window(1024);
    ASSERT_EQ(w.size(), 1024u);
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(w[512], 1.0);
    for (std::size_t k = 1; k < 512; ++k) EXPECT_EQ(w[k], w[1024 - k]) << k;  // symmetric
    // Squares of windows half a frame apart sum to 1 (up to rounding).
    for (std::size_t k = 0; k < 512; ++k) EXPECT_NEAR(w[k] * w[k] + w[k + 512] * w[k + 512], 1.0, 1e-15);
}

TEST(Stft, FrameTEndsAtSampleTPlusOneTimesHopMinusOne) {
    // An impulse at sample s lands in the frames that hold it, at offset s - (t*hop - (nfft - hop)); the
    // frame's spectrum is then w[k] * e^(-2 pi i f k / nfft), whose 0 Hz bin is w[k].
    const int nfft = 64, hop = 16;
    const std::vector<double> w = analysis_window(nfft);
    for (const Index s : {Index{0}, Index{15}, Index{16}, Index{47}, Index{100}}) {
        NdArray<double> x(Shape{128});
        x[s] = 1.0;
        const Spectrum<double> X = stft(x, nfft, hop);
        for (Index t = 0; t < X.dim(1); ++t) {
            const Index first = t * hop - (nfft - hop);
            const Index last = (t + 1) * hop - 1;
            const double expected = s >= first && s <= last ? w[static_cast<std::size_t>(s - first)] : 0.0;
            EXPECT_EQ(X(0, t).real(), expected) << "sample " << s << " frame " << t;
        }
    }
}

TEST(Stft, SynthesisAfterAnalysisReturnsTheSignalWithoutShift) {
    for (const int hop : {512, 256}) {
        for (const Index n : {Index{5000}, Index{48001}}) {
            SCOPED_TRACE("hop " + std::to_string(hop) + ", n " + std::to_string(n));
            const NdArray<double> x = noise(Shape{n, 4}, static_cast<unsigned>(n + hop));
            const Spectrum<double> X = stft(x, 1024, hop);
            ASSERT_EQ(X.shape(), (Shape{513, 1 + (n + 1024 - hop) / hop, 4}));
            for (Index m = 0; m < 4; ++m) {
                const NdArray<double> y = istft(channel(X, m), 1024, hop, n);
                ASSERT_EQ(y.shape(), (Shape{n}));
                double worst = 0.0;
                for (Index i = 0; i < n; ++i) worst = std::max(worst, std::fabs(y[i] - x(i, m)));
                EXPECT_LT(worst, 1e-14) << "channel " << m;
            }
        }
    }
}

TEST(Stft, SinglePrecisionSpectrumSynthesisesInSinglePrecision) {
    const Index n = 3000;
    const NdArray<double> x = noise(Shape{n}, 9);
    const Spectrum<double> X = stft(x, 1024, 512);
    const NdArray<double> y = istft(X.cast<std::complex<float>>(), 1024, 512, n + 2000);
    ASSERT_EQ(y.shape(), (Shape{n + 2000}));
    double worst = 0.0;
    for (Index i = 0; i < n; ++i) worst = std::max(worst, std::fabs(y[i] - x[i]));
    EXPECT_LT(worst, 1e-5);
    EXPECT_GT(worst, 1e-12);  // the inverse really ran in single precision
    const Index frames = X.dim(1);
    for (Index i = frames * 512; i < n + 2000; ++i) EXPECT_EQ(y[i], 0.0) << i;  // past the last frame
}

TEST(Stft, ExtraOrMissingRowsOfTheSpectrum) {
    const NdArray<double> x = noise(Shape{2000}, 10);
    const Spectrum<double> X = stft(x, 256, 128);
    Spectrum<double> longer(Shape{X.dim(0) + 5, X.dim(1)}, std::complex<double>(7.0, 7.0));
    Spectrum<double> shorter(Shape{X.dim(0) - 20, X.dim(1)});
    Spectrum<double> zeroed = X;
    for (Index f = 0; f < X.dim(0); ++f) {
        for (Index t = 0; t < X.dim(1); ++t) {
            longer(f, t) = X(f, t);
            if (f < shorter.dim(0)) shorter(f, t) = X(f, t);
            if (f >= shorter.dim(0)) zeroed(f, t) = 0.0;
        }
    }
    EXPECT_EQ(istft(longer, 256, 128, 2000), istft(X, 256, 128, 2000));
    EXPECT_EQ(istft(shorter, 256, 128, 2000), istft(zeroed, 256, 128, 2000));
}

TEST(TcToAlpha, OnePoleCoefficientOfATimeConstant) {
    EXPECT_EQ(tc_to_alpha_(0.4, 512, 48000), std::exp(-512.0 / 19200.0));
    EXPECT_NEAR(tc_to_alpha_(0.4, 512, 48000), 0.9736857, 1e-7);
    for (const double tc : {0.0, -0.0, -1.0, std::nan("")}) EXPECT_EQ(tc_to_alpha_(tc, 512, 48000), 0.0) << tc;
}

TEST(SmoothT, RecursionInItsExactOrder) {
    const NdArray<double> x = noise(Shape{5, 40, 2}, 11);
    const double a = 0.7;
    const NdArray<double> y = smooth_t(x, a, 1);
    const double b0 = 1.0 - a;
    for (Index f = 0; f < 5; ++f) {
        for (Index m = 0; m < 2; ++m) {
            double previous = x(f, 0, m);
            EXPECT_NEAR(y(f, 0, m), previous, 1e-16);
            for (Index t = 1; t < 40; ++t) {
                previous = a * y(f, t - 1, m) + b0 * x(f, t, m);
                EXPECT_EQ(y(f, t, m), previous);
            }
        }
    }
    // Any axis, negative ones counted from the end; a missing axis is refused.
    EXPECT_EQ(smooth_t(x, a, -2), y);
    EXPECT_EQ(smooth_t(x, a, 0).shape(), x.shape());
    EXPECT_THROW((void)smooth_t(x, a, 3), InvalidValueError);
    EXPECT_THROW((void)smooth_t(x, a, -4), InvalidValueError);
}

TEST(SmoothT, ConstantsStayAndPrecisionWidens) {
    const NdArray<float> constant(Shape{3, 50}, 0.3f);
    const std::optional<NdArray<double>> y = smooth_t_(constant, 0.9);
    ASSERT_TRUE(y.has_value());
    for (const double v : y->values()) EXPECT_NEAR(v, 0.30000001192092896, 1e-7);
    // The initial state is a*x[0] in single precision: a rounded to float, the product rounded to float.
    const float a32 = static_cast<float>(0.9);
    const double z = static_cast<double>(a32 * 0.3f);
    EXPECT_EQ((*y)(0, 0), z + (1.0 - 0.9) * static_cast<double>(0.3f));
    // Nothing to do: the input stands as it is.
    EXPECT_FALSE(smooth_t_(constant, 0.0).has_value());
    EXPECT_FALSE(smooth_t_(constant, -0.5).has_value());
}

TEST(SmoothT, ComplexInputAndInfinities) {
    using C = std::complex<double>;
    const NdArray<C> x(Shape{1, 4}, std::vector<C>{C(1.0, -2.0), C(0.5, 0.5), C(-1.0, 3.0), C(2.0, 0.0)});
    const NdArray<C> y = smooth_t(x, 0.5, 1);
    C previous = x[0];
    for (Index t = 1; t < 4; ++t) {
        previous = C(0.5 * previous.real() + 0.5 * x[t].real(), 0.5 * previous.imag() + 0.5 * x[t].imag());
        EXPECT_EQ(y[t], previous) << t;
    }
    const NdArray<std::complex<float>> x32 = x.cast<std::complex<float>>();
    EXPECT_EQ(smooth_t(x32, 0.5, 1), y);  // exact values in both precisions here
    // An infinite sample: infinite at its frame, not a number afterwards.
    const NdArray<double> spike(Shape{4}, std::vector<double>{1.0, INFINITY, 1.0, 1.0});
    const NdArray<double> s = smooth_t(spike, 0.5, 0);
    EXPECT_EQ(s[1], INFINITY);
    EXPECT_TRUE(std::isnan(s[2]) && std::isnan(s[3]));
}

TEST(SmoothF, MovingAverageWithClampedEdges) {
    const NdArray<double> a(Shape{6, 2}, std::vector<double>{1, 10, 2, 20, 4, 40, 8, 80, 16, 160, 32, 320});
    const std::optional<NdArray<double>> three = smooth_f_(a, 3);
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ((*three)(0, 0), ((1.0 + 1.0) + 2.0) / 3.0);
    EXPECT_EQ((*three)(5, 1), ((((((10.0 + 10.0) + 20.0) + (40.0 - 10.0)) + (80.0 - 10.0)) + (160.0 - 20.0)) +
                               (320.0 - 40.0) + (320.0 - 80.0)) /
                                  3.0);
    // Width 4 at row k covers rows k-2 ... k+1.
    const NdArray<double> four = moving_average_f(a, 4);
    EXPECT_DOUBLE_EQ(four(3, 0), (2.0 + 4.0 + 8.0 + 16.0) / 4.0);
    EXPECT_DOUBLE_EQ(four(0, 0), (1.0 + 1.0 + 1.0 + 2.0) / 4.0);
    EXPECT_DOUBLE_EQ(four(5, 0), (8.0 + 16.0 + 32.0 + 32.0) / 4.0);
    // Widths 1 and 0 leave the input alone; moving_average_f with width 1 gives it as doubles.
    EXPECT_FALSE(smooth_f_(a, 1).has_value());
    EXPECT_FALSE(smooth_f_(a, 0).has_value());
    const NdArray<float> a32 = a.cast<float>();
    EXPECT_EQ(moving_average_f(a32, 1), a);
    EXPECT_THROW((void)moving_average_f(a, 0), InvalidValueError);
    EXPECT_THROW((void)moving_average_f(NdArray<double>(Shape{0, 3}), 3), InvalidValueError);
}

}  // namespace
}  // namespace kvr::calibrator
