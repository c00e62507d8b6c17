// The reproducible filters and special functions: exact high-pass designs, block-wise SOS filtering equal to
// one pass, and the exponential integral on both branches and at its special values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "calibrator/base/filters.h"
#include "calibrator/base/filters_internal.h"

namespace kvr::calibrator {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

NdArray<double> vector_of(std::vector<double> values) {
    const auto n = static_cast<Index>(values.size());
    return NdArray<double>(Shape{n}, std::move(values));
}

NdArray<double> noise(Shape shape, unsigned seed) {
    NdArray<double> x(std::move(shape));
    std::mt19937 rng(seed);
    std::normal_distribution<double> normal(0.0, 0.3);
    for (Index i = 0; i < x.size(); ++i) x[i] = normal(rng);
    return x;
}

// Rows n0 ... n1 - 1 of x (first axis).
NdArray<double> rows(const NdArray<double>& x, Index n0, Index n1) {
    Shape shape = x.shape();
    shape[0] = n1 - n0;
    const Index stride = x.size() / x.dim(0);
    return NdArray<double>(shape,
                           std::vector<double>(x.values().begin() + n0 * stride, x.values().begin() + n1 * stride));
}

TEST(Butter2Highpass, MatchesTheKnownDesignsBitForBit) {
    struct Case {
        double fc, sr;
        std::vector<double> section;
    };
    const Case cases[] = {
        {40.0,
         48000.0,
         {0.9963044429693491, -1.9926088859386981, 0.9963044429693491, 1.0, -1.992595228750302, 0.9926225431270949}},
        {100.0,
         16000.0,
         {0.9726138984998438, -1.9452277969996876, 0.9726138984998438, 1.0, -1.9444776577670935, 0.9459779362322813}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fc) + " Hz at " + std::to_string(c.sr));
        const NdArray<double> sos = butter2_highpass(c.fc, c.sr);
        ASSERT_EQ(sos.shape(), (Shape{1, 6}));
        EXPECT_EQ(sos.values(), c.section);  // exact equality of doubles
    }
}

TEST(Butter2Highpass, StructureHoldsExactlyAcrossCorners) {
    for (const double sr : {8000.0, 16000.0, 44100.0, 48000.0, 96000.0}) {
        for (const double fc : {1.0, 20.0, 40.0, 100.0, 333.3, sr / 4.0, sr / 2.0 - 1.0}) {
            const NdArray<double> sos = butter2_highpass(fc, sr);
            SCOPED_TRACE(std::to_string(fc) + " Hz at " + std::to_string(sr));
            EXPECT_EQ(sos(0, 1), -2.0 * sos(0, 0));
            EXPECT_EQ(sos(0, 2), sos(0, 0));
            EXPECT_EQ(sos(0, 3), 1.0);
            EXPECT_EQ((sos(0, 0) + sos(0, 1)) + sos(0, 2), 0.0);
            // Stable: both poles inside the unit circle.
            EXPECT_LT(sos(0, 5), 1.0);
            EXPECT_LT(std::fabs(sos(0, 4)), 1.0 + sos(0, 5));
        }
    }
}

// The design in complex arithmetic, step by step as the reference design runs it (Smith's quotient with a
// reciprocal scale, products part by part, the polynomial expansion), to hold the real-valued form against.
std::vector<double> complex_reference_design(double fc, double sr) {
    using C = std::complex<double>;
    auto add = [](C u, C v) { return C(u.real() + v.real(), u.imag() + v.imag()); };
    auto sub = [](C u, C v) { return C(u.real() - v.real(), u.imag() - v.imag()); };
    auto div = [](C u, C v) {
        const double a = u.real(), b = u.imag(), c = v.real(), d = v.imag();
        if (std::fabs(c) >= std::fabs(d)) {
            if (c == 0.0 && d == 0.0) return C(a / std::fabs(c), b / std::fabs(c));
            const double r = d / c, s = 1.0 / (c + d * r);
            return C((a + b * r) * s, (b - a * r) * s);
        }
        const double r = c / d, s = 1.0 / (d + c * r);
        return C((a * r + b) * s, (b * r - a) * s);
    };
    const double C4 = 0.7071067811865476, S4 = 0.7071067811865475;
    const double wn = fc / (sr / 2.0);
    std::vector<C> poles{C(-C4, S4), C(-C4, -S4)};
    const double wo = 4.0 * std::tan((std::numbers::pi * wn) / 2.0);
    const C pp = cmul_(C(-poles[0].real(), -poles[0].imag()), C(-poles[1].real(), -poles[1].imag()));
    double k = 1.0 * div(C(1.0, 0.0), pp).real();
    for (C& p : poles) p = div(C(wo, 0.0), p);
    const C qp = cmul_(sub(C(4.0, 0.0), poles[0]), sub(C(4.0, 0.0), poles[1]));
    k = k * div(C(16.0, 0.0), qp).real();
    for (C& p : poles) p = div(add(C(4.0, 0.0), p), sub(C(4.0, 0.0), p));
    // Equal sort keys keep the order: the lower pole first, the upper second.
    const C q = div(add(poles[1], std::conj(poles[0])), C(2.0, 0.0));
    const std::vector<C> pair{q, std::conj(q)};
    const auto a = poly_(pair);
    const std::vector<double> ones{1.0, 1.0};
    const std::vector<double> b = poly_(ones);
    const auto& den = std::get<std::vector<double>>(a);
    return {b[0] * k, b[1] * k, b[2] * k, den[0], den[1], den[2]};
}

TEST(Butter2Highpass, RealFormEqualsTheComplexReferenceDesign) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> fraction(1e-6, 0.4999);
    for (const double sr : {8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0}) {
        for (int i = 0; i < 200; ++i) {
            const double fc = i == 0 ? 40.0 : sr * fraction(rng);
            EXPECT_EQ(butter2_highpass(fc, sr).values(), complex_reference_design(fc, sr)) << fc << " Hz at " << sr;
        }
    }
}

TEST(Butter2Highpass, ImpulseResponseStartsWithTheKnownSamples) {
    NdArray<double> impulse(Shape{8});
    impulse[0] = 1.0;
    const NdArray<double> y = sosfilt(butter2_highpass(40.0, 48000.0), impulse);
    EXPECT_EQ(y[0], 0.9963044429693491);
    EXPECT_EQ(y[1], -0.007377406495245875);
    EXPECT_EQ(y[2], -0.007349991922688251);
}

TEST(Butter2Highpass, RefusesArgumentsWithoutAMeaningfulHighPass) {
    struct Case {
        double fc, sr;
    };
    const Case cases[] = {
        {40.0, 0.0},        {40.0, -48000.0},   {40.0, NaN},    {0.0, 48000.0},   {-40.0, 48000.0},
        {24000.0, 48000.0}, {30000.0, 48000.0}, {NaN, 48000.0}, {5e-324, 48000.0}};  // the corner vanishes in double
                                                                                     // precision
    for (const Case& c : cases) {
        EXPECT_THROW((void)butter2_highpass(c.fc, c.sr), InvalidValueError) << c.fc << " Hz at " << c.sr;
    }
}

TEST(Poly, ExpandsRealAndConjugateRoots) {
    const std::vector<double> real_roots{1.0, 1.0};
    EXPECT_EQ(poly_(real_roots), (std::vector<double>{1.0, -2.0, 1.0}));
    const std::vector<double> three{2.0, -3.0, 0.5};
    EXPECT_EQ(poly_(three), (std::vector<double>{1.0, 0.5, -6.5, 3.0}));

    using C = std::complex<double>;
    const std::vector<C> pair{C(0.5, 0.25), C(0.5, -0.25)};
    const auto real = poly_(pair);
    ASSERT_TRUE(std::holds_alternative<std::vector<double>>(real));
    EXPECT_EQ(std::get<std::vector<double>>(real), (std::vector<double>{1.0, -1.0, 0.3125}));

    const std::vector<C> lone{C(0.5, 0.25)};
    const auto complex = poly_(lone);
    ASSERT_TRUE(std::holds_alternative<std::vector<C>>(complex));
    EXPECT_EQ(std::get<std::vector<C>>(complex), (std::vector<C>{C(1.0, 0.0), C(-0.5, -0.25)}));

    const std::vector<C> nan_pair{C(0.5, NaN), C(0.5, NaN)};
    EXPECT_TRUE(std::holds_alternative<std::vector<C>>(poly_(nan_pair)));
    EXPECT_THROW((void)poly_(std::vector<double>{}), InvalidValueError);
}

TEST(Sosfilt, BlocksWithCarriedStateEqualOnePass) {
    NdArray<double> sos(Shape{2, 6});
    const NdArray<double> first = butter2_highpass(40.0, 48000.0);
    const NdArray<double> second = butter2_highpass(300.0, 16000.0);
    for (Index k = 0; k < 6; ++k) {
        sos(0, k) = first(0, k);
        sos(1, k) = second(0, k);
    }
    std::mt19937 rng(7);
    for (const Shape& shape : {Shape{3001}, Shape{3001, 3}, Shape{3001, 2, 2}}) {
        SCOPED_TRACE(std::to_string(shape.size()) + " axes");
        const NdArray<double> x = noise(shape, 11);
        const NdArray<double> whole = sosfilt(sos, x);
        Shape state_shape{2, 2};
        state_shape.insert(state_shape.end(), shape.begin() + 1, shape.end());
        NdArray<double> state(state_shape);
        std::vector<double> joined;
        std::uniform_int_distribution<Index> block_size(1, 700);
        for (Index start = 0; start < shape[0];) {
            const Index stop = std::min<Index>(shape[0], start + block_size(rng));
            const NdArray<double> block = rows(x, start, stop);
            const NdArray<double> state_before = state;
            auto [y, next] = sosfilt(sos, block, state);
            EXPECT_EQ(block, rows(x, start, stop));  // arguments untouched
            EXPECT_EQ(state, state_before);
            EXPECT_EQ(y.shape(), block.shape());
            ASSERT_EQ(next.shape(), state_shape);
            joined.insert(joined.end(), y.values().begin(), y.values().end());
            state = next;
            start = stop;
        }
        EXPECT_EQ(joined, whole.values());  // bit for bit
    }
}

TEST(Sosfilt, ZeroStateMatchesRestAndStateShapesFollowTheSignal) {
    const NdArray<double> sos = butter2_highpass(100.0, 16000.0);
    const NdArray<double> mono = noise(Shape{500}, 3);
    auto [y, state] = sosfilt(sos, mono, NdArray<double>(Shape{1, 2}));
    EXPECT_EQ(y, sosfilt(sos, mono));
    EXPECT_EQ(state.shape(), (Shape{1, 2}));
    const NdArray<double> stereo = noise(Shape{500, 2}, 4);
    // zi is read in row-major order whatever its shape, as long as it holds sections * 2 * channels values.
    auto [y2, state2] = sosfilt(sos, stereo, NdArray<double>(Shape{4}));
    EXPECT_EQ(y2, sosfilt(sos, stereo));
    EXPECT_EQ(state2.shape(), (Shape{1, 2, 2}));
}

TEST(Sosfilt, FloatInputComesBackAsDoublesOfTheSameShape) {
    const NdArray<double> sos = butter2_highpass(40.0, 48000.0);
    const NdArray<double> x = noise(Shape{300, 2}, 5);
    const NdArray<float> x32 = x.cast<float>();
    const NdArray<float> copy = x32;
    const NdArray<double> y = sosfilt(sos, x32);
    EXPECT_EQ(y.shape(), x32.shape());
    EXPECT_EQ(y, sosfilt(sos, x32.cast<double>()));
    EXPECT_EQ(x32, copy);
}

TEST(Sosfilt, RefusesMalformedArguments) {
    const NdArray<double> sos = butter2_highpass(40.0, 48000.0);
    const NdArray<double> x = noise(Shape{10, 2}, 6);
    EXPECT_THROW((void)sosfilt(sos, NdArray<double>(Shape{0})), InvalidValueError);
    EXPECT_THROW((void)sosfilt(sos, NdArray<double>(Shape{0, 2})), InvalidValueError);
    EXPECT_THROW((void)sosfilt(sos, NdArray<double>::scalar(1.0)), InvalidValueError);
    EXPECT_THROW((void)sosfilt(NdArray<double>(Shape{1, 5}), x), InvalidValueError);
    EXPECT_THROW((void)sosfilt(NdArray<double>(Shape{6}), x), InvalidValueError);
    EXPECT_THROW((void)sosfilt(NdArray<double>(Shape{1, 1, 6}), x), InvalidValueError);
    EXPECT_THROW((void)sosfilt(sos, x, NdArray<double>(Shape{1, 2})), InvalidValueError);
    EXPECT_THROW((void)sosfilt(sos, x, NdArray<double>(Shape{1, 2, 3})), InvalidValueError);
}

TEST(Exp1, AgreesWithKnownValues) {
    struct Case {
        double x, e1;
    };
    const Case cases[] = {
        {0.5, 0.5597735947761608}, {1.0, 0.21938393439552}, {2.0, 0.048900510708061}, {10.0, 4.15696892968532e-06}};
    for (const Case& c : cases) {
        const double value = exp1(NdArray<double>::scalar(c.x))[0];
        EXPECT_NEAR(value, c.e1, 4e-15 * c.e1) << "E1(" << c.x << ")";
    }
}

TEST(Exp1, BranchesSplitAtOne) {
    const double above_one = std::nextafter(1.0, 2.0);
    const double above_eighty = std::nextafter(80.0, 100.0);
    EXPECT_EQ(exp1(NdArray<double>::scalar(1.0))[0], exp1_series_(1.0));
    EXPECT_EQ(exp1(NdArray<double>::scalar(above_one))[0], exp1_continued_fraction_(above_one));
    EXPECT_EQ(exp1_fraction_terms_(above_one), 99);
    EXPECT_EQ(exp1_fraction_terms_(80.0), 21);
    EXPECT_EQ(exp1_fraction_terms_(above_eighty), 20);
    EXPECT_EQ(exp1_fraction_terms_(INF), 20);
    // Both branches agree across the split.
    EXPECT_NEAR(exp1_series_(1.0), exp1_continued_fraction_(above_one), 1e-14);
    // Values across both branches and many elements equal element-by-element evaluation, in any precision.
    const NdArray<float> mixed(Shape{2, 3}, std::vector<float>{0.001f, 0.75f, 1.0f, 1.5f, 40.0f, 500.0f});
    const NdArray<double> values = exp1(mixed);
    ASSERT_EQ(values.shape(), (Shape{2, 3}));
    for (Index i = 0; i < mixed.size(); ++i) EXPECT_EQ(values[i], exp1(NdArray<double>::scalar(mixed[i]))[0]);
}

TEST(Exp1, SpecialValues) {
    const NdArray<double> x = vector_of({0.0, -0.0, -1.0, -INF, INF, NaN});
    const NdArray<double> y = exp1(x);
    EXPECT_EQ(y[0], INF);
    EXPECT_EQ(y[1], INF);
    EXPECT_TRUE(std::isnan(y[2]));
    EXPECT_TRUE(std::isnan(y[3]));
    EXPECT_EQ(y[4], 0.0);
    EXPECT_TRUE(std::isnan(y[5]));
    EXPECT_EQ(exp1(NdArray<double>(Shape{0})).shape(), (Shape{0}));
    EXPECT_EQ(exp1(NdArray<double>::scalar(2.0)).shape(), Shape{});
}

}  // namespace
}  // namespace kvr::calibrator
