#include "calibrator/base/filters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "calibrator/base/filters_internal.h"
#include "common/text_forms.h"

namespace kvr::calibrator {
namespace {

// cos(pi/4) and sin(pi/4) correctly rounded: the analog Butterworth poles are -C +/- iS.
constexpr double COS_QUARTER_PI = 0.7071067811865476;
constexpr double SIN_QUARTER_PI = 0.7071067811865475;

// The channel count C of a signal whose first axis is time: the product of the other extents.
Index channel_count(const Shape& shape) {
    Index count = 1;
    for (std::size_t axis = 1; axis < shape.size(); ++axis) count *= shape[axis];
    return count;
}

void check_sections(const NdArray<double>& sos) {
    if (sos.ndim() != 2) throw InvalidValueError("sos must be a two-dimensional array of sections");
    if (sos.dim(1) != 6) throw InvalidValueError("each section of sos must hold six values");
}

// Runs every section over every channel of x (n x C, row-major), starting from `state` (sections x 2 x C) and
// leaving the final state in it. DSP kernel: one loop nest in the order that makes it exact.
template <class T>
NdArray<double> run_sections(const NdArray<double>& sos, const NdArray<T>& x, std::vector<double>& state) {
    const Index n = x.dim(0);
    const Index channels = channel_count(x.shape());
    const Index sections = sos.dim(0);
    NdArray<double> y(x.shape());
    std::vector<double> cur(static_cast<std::size_t>(n));
    std::vector<double> out(static_cast<std::size_t>(n));
    for (Index c = 0; c < channels; ++c) {
        for (Index i = 0; i < n; ++i) cur[i] = static_cast<double>(x[i * channels + c]);
        for (Index s = 0; s < sections; ++s) {
            const double b0 = sos(s, 0), b1 = sos(s, 1), b2 = sos(s, 2);
            const double a1 = sos(s, 4), a2 = sos(s, 5);
            double& z0_slot = state[static_cast<std::size_t>((s * 2 + 0) * channels + c)];
            double& z1_slot = state[static_cast<std::size_t>((s * 2 + 1) * channels + c)];
            double z0 = z0_slot, z1 = z1_slot;
            for (Index i = 0; i < n; ++i) {
                const double xi = cur[i];
                const double yi = b0 * xi + z0;
                z0 = (b1 * xi - a1 * yi) + z1;
                z1 = b2 * xi - a2 * yi;
                out[i] = yi;
            }
            z0_slot = z0;
            z1_slot = z1;
            cur.swap(out);
        }
        for (Index i = 0; i < n; ++i) y[i * channels + c] = cur[i];
    }
    return y;
}

template <class T>
void check_signal(const NdArray<T>& x) {
    if (x.ndim() == 0 || x.dim(0) == 0) throw InvalidValueError("sosfilt needs a signal with at least one sample");
}

}  // namespace

NdArray<double> butter2_highpass(double fc, double sr) {
    if (!(sr > 0.0)) {
        throw InvalidValueError("high-pass sample rate must be above 0 Hz, got " + text_forms::float_repr(sr));
    }
    if (!(fc > 0.0 && fc < sr / 2.0)) {
        throw InvalidValueError("high-pass corner " + text_forms::float_repr(fc) +
                                " Hz must lie between 0 Hz and half the sample rate");
    }
    // Analog prototype, prewarped low-pass to high-pass transform and bilinear transform at fs = 2, written out
    // in real operations in the order of the complex reference design (both give the same bits).
    const double h = sr / 2.0;
    const double wn = fc / h;
    const double u = std::numbers::pi * wn;
    const double t = u / 2.0;
    const double wo = 4.0 * std::tan(t);
    const double rho = SIN_QUARTER_PI / COS_QUARTER_PI;
    const double sigma = 1.0 / (-COS_QUARTER_PI - SIN_QUARTER_PI * rho);
    const double re = wo * sigma;
    const double im = (wo * rho) * sigma;
    const double a = 4.0 - re;
    const double e = 4.0 + re;
    const double p = a * a + im * im;
    const double k = 16.0 * (1.0 / p);
    const double tau = im / a;
    const double s = 1.0 / (a + im * tau);
    const double x = (e - im * tau) * s;
    const double y = (-im - e * tau) * s;
    if (y == 0.0 || std::isnan(y)) {
        throw InvalidValueError("high-pass corner too small: the design has no complex pole pair");
    }
    const double a1 = -2.0 * x;
    const double a2 = x * x + y * y;
    return NdArray<double>(Shape{1, 6}, std::vector<double>{k, -2.0 * k, k, 1.0, a1, a2});
}

std::vector<double> poly_(std::span<const double> roots) {
    if (roots.empty()) throw InvalidValueError("a polynomial needs at least one root");
    std::vector<double> coefficients{1.0};
    for (const double root : roots) {
        const double factor = -root;
        std::vector<double> next(coefficients.size() + 1);
        next.front() = coefficients.front() * 1.0;
        for (std::size_t j = 1; j < coefficients.size(); ++j) {
            next[j] = coefficients[j] * 1.0 + coefficients[j - 1] * factor;
        }
        next.back() = coefficients.back() * factor;
        coefficients = std::move(next);
    }
    return coefficients;
}

std::variant<std::vector<double>, std::vector<std::complex<double>>> poly_(
    std::span<const std::complex<double>> roots) {
    using C = std::complex<double>;
    if (roots.empty()) throw InvalidValueError("a polynomial needs at least one root");
    const C one(1.0, 0.0);
    std::vector<C> coefficients{one};
    for (const C& root : roots) {
        const C factor(-root.real(), -root.imag());
        std::vector<C> next(coefficients.size() + 1);
        next.front() = cmul_(coefficients.front(), one);
        for (std::size_t j = 1; j < coefficients.size(); ++j) {
            const C left = cmul_(coefficients[j], one);
            const C right = cmul_(coefficients[j - 1], factor);
            next[j] = C(left.real() + right.real(), left.imag() + right.imag());
        }
        next.back() = cmul_(coefficients.back(), factor);
        coefficients = std::move(next);
    }
    // Real when the roots come in conjugate pairs: their imaginary parts, sorted, equal those of the
    // conjugates, sorted. NaN compares unequal, so a NaN imaginary part keeps the complex result.
    std::vector<double> imag, conj_imag;
    for (const C& root : roots) {
        imag.push_back(root.imag());
        conj_imag.push_back(-root.imag());
    }
    const bool has_nan = std::any_of(imag.begin(), imag.end(), [](double v) { return std::isnan(v); });
    std::sort(imag.begin(), imag.end());
    std::sort(conj_imag.begin(), conj_imag.end());
    if (has_nan || imag != conj_imag) return coefficients;
    std::vector<double> real(coefficients.size());
    for (std::size_t j = 0; j < coefficients.size(); ++j) real[j] = coefficients[j].real();
    return real;
}

template <class T>
NdArray<double> sosfilt(const NdArray<double>& sos, const NdArray<T>& x) {
    check_sections(sos);
    check_signal(x);
    std::vector<double> state(static_cast<std::size_t>(sos.dim(0) * 2 * channel_count(x.shape())), 0.0);
    return run_sections(sos, x, state);
}

template <class T>
std::pair<NdArray<double>, NdArray<double>> sosfilt(const NdArray<double>& sos, const NdArray<T>& x,
                                                    const NdArray<double>& zi) {
    check_sections(sos);
    check_signal(x);
    const Index expected = sos.dim(0) * 2 * channel_count(x.shape());
    if (zi.size() != expected) {
        throw InvalidValueError("sosfilt state must hold " + std::to_string(expected) + " values, got " +
                                std::to_string(zi.size()));
    }
    std::vector<double> state = zi.values();
    NdArray<double> y = run_sections(sos, x, state);
    Shape state_shape{sos.dim(0), 2};
    state_shape.insert(state_shape.end(), x.shape().begin() + 1, x.shape().end());
    return {std::move(y), NdArray<double>(std::move(state_shape), std::move(state))};
}

double exp1_series_(double x) {
    double e = 1.0;
    double r = 1.0;
    for (int k = 1; k <= 25; ++k) {
        const double next = k + 1.0;
        r = (((-r) * k) * x) / (next * next);
        e = e + r;
        if (std::fabs(r) <= std::fabs(e) * 1e-15) break;
    }
    return ((-EULER_) - std::log(x)) + x * e;
}

int exp1_fraction_terms_(double x) { return 20 + static_cast<int>(std::trunc(80.0 / x)); }

double exp1_continued_fraction_(double x) {
    const int terms = exp1_fraction_terms_(x);
    double t0 = 0.0;
    for (int k = terms; k >= 1; --k) t0 = k / (1.0 + k / (x + t0));
    return std::exp(-x) * (1.0 / (x + t0));
}

template <class T>
NdArray<double> exp1(const NdArray<T>& x) {
    NdArray<double> out(x.shape());
    for (Index i = 0; i < x.size(); ++i) {
        const double v = static_cast<double>(x[i]);
        if (std::isnan(v)) {
            out[i] = std::numeric_limits<double>::quiet_NaN();
        } else {
            out[i] = v <= 1.0 ? exp1_series_(v) : exp1_continued_fraction_(v);
        }
    }
    return out;
}

// One-pole smoothing as a transposed direct form II filter with numerator (1 - a, 0) and denominator (1, -a),
// started from the state a*x[0]. The coefficients are values of the working type W (double or complex double),
// so a complex input multiplies by complex coefficients with imaginary part 0, part by part.
namespace {

double mul(double u, double v) { return u * v; }
std::complex<double> mul(std::complex<double> u, std::complex<double> v) { return cmul_(u, v); }

// a*x[0] in the input's own precision, widened afterwards.
double initial_state(double a, double x0) { return a * x0; }
double initial_state(double a, float x0) { return static_cast<double>(static_cast<float>(a) * x0); }
std::complex<double> initial_state(double a, std::complex<double> x0) { return cmul_({a, 0.0}, x0); }
std::complex<double> initial_state(double a, std::complex<float> x0) {
    return std::complex<double>(cmul_(std::complex<float>(static_cast<float>(a), 0.0f), x0));
}

}  // namespace

template <class S>
NdArray<widened_t<S>> smooth_t(const NdArray<S>& x, double a, int axis) {
    using W = widened_t<S>;
    const Index ndim = x.ndim();
    const Index resolved = axis < 0 ? axis + ndim : axis;
    if (resolved < 0 || resolved >= ndim) {
        throw InvalidValueError("axis " + std::to_string(axis) + " is out of bounds for an array of dimension " +
                                std::to_string(ndim));
    }
    // The array as (outer, steps, inner): the recursion runs along steps, lanes (outer, inner) are independent.
    Index outer = 1, inner = 1;
    for (Index d = 0; d < resolved; ++d) outer *= x.dim(d);
    for (Index d = resolved + 1; d < ndim; ++d) inner *= x.dim(d);
    const Index steps = x.dim(resolved);
    NdArray<W> y(x.shape());
    if (steps == 0 || x.empty()) return y;

    const W b0 = W(1.0 - a), b1 = W(0.0), a1 = W(-a);
    const Index lanes = outer * inner;
    std::vector<W> z(static_cast<std::size_t>(lanes));
    auto at = [&](Index o, Index k, Index i) { return (o * steps + k) * inner + i; };
    for (Index o = 0; o < outer; ++o) {
        for (Index i = 0; i < inner; ++i) z[o * inner + i] = initial_state(a, x[at(o, 0, i)]);
    }
    for (Index k = 0; k < steps; ++k) {
        for (Index o = 0; o < outer; ++o) {
            for (Index i = 0; i < inner; ++i) {
                W& zi = z[o * inner + i];
                const W xk = static_cast<W>(x[at(o, k, i)]);
                const W yk = zi + mul(b0, xk);
                zi = mul(xk, b1) - mul(yk, a1);
                y[at(o, k, i)] = yk;
            }
        }
    }
    return y;
}

template <class T>
NdArray<double> moving_average_f(const NdArray<T>& a, long long bins) {
    if (bins < 1) throw InvalidValueError("moving average width must be at least 1");
    if (a.ndim() == 0 || a.dim(0) == 0) throw InvalidValueError("moving average needs at least one row");
    NdArray<double> out = a.template cast<double>();
    if (bins == 1) return out;
    const Index rows = a.dim(0);
    const Index columns = a.size() / rows;
    const Index left = bins / 2;
    // Row r of the edge-padded input: row r - left of the input, clamped to the first and last rows.
    auto padded = [&](Index r, Index c) {
        const Index source = std::clamp<Index>(r - left, 0, rows - 1);
        return static_cast<double>(a[source * columns + c]);
    };
    for (Index c = 0; c < columns; ++c) {
        double sum = 0.0;
        for (Index r = 0; r < bins; ++r) sum = sum + padded(r, c);
        out[c] = sum / static_cast<double>(bins);
        for (Index k = 1; k < rows; ++k) {
            sum = sum + (padded(k + bins - 1, c) - padded(k - 1, c));
            out[k * columns + c] = sum / static_cast<double>(bins);
        }
    }
    return out;
}

template NdArray<double> sosfilt(const NdArray<double>&, const NdArray<float>&);
template NdArray<double> sosfilt(const NdArray<double>&, const NdArray<double>&);
template std::pair<NdArray<double>, NdArray<double>> sosfilt(const NdArray<double>&, const NdArray<float>&,
                                                             const NdArray<double>&);
template std::pair<NdArray<double>, NdArray<double>> sosfilt(const NdArray<double>&, const NdArray<double>&,
                                                             const NdArray<double>&);
template NdArray<double> exp1(const NdArray<float>&);
template NdArray<double> exp1(const NdArray<double>&);
template NdArray<double> smooth_t(const NdArray<float>&, double, int);
template NdArray<double> smooth_t(const NdArray<double>&, double, int);
template NdArray<std::complex<double>> smooth_t(const NdArray<std::complex<float>>&, double, int);
template NdArray<std::complex<double>> smooth_t(const NdArray<std::complex<double>>&, double, int);
template NdArray<double> moving_average_f(const NdArray<float>&, long long);
template NdArray<double> moving_average_f(const NdArray<double>&, long long);

}  // namespace kvr::calibrator
