#pragma once
// Internals of the calibrator's reproducible filters, reachable from their tests: the polynomial expansion the
// high-pass design is written with, Euler's constant as the exponential integral uses it, and the two branches
// of E1. Pure functions; any thread may call them.
#include <complex>
#include <span>
#include <variant>
#include <vector>

#include "calibrator/base/filters.h"

namespace kvr::calibrator {

// u*v = (a*c - b*d, a*d + b*c) for u = (a, b), v = (c, d): each product rounded, then combined, with no
// special treatment of infinities (unlike the compiler's complex product), in the value type's precision.
template <class T>
std::complex<T> cmul_(std::complex<T> u, std::complex<T> v) {
    const T a = u.real(), b = u.imag(), c = v.real(), d = v.imag();
    return {a * c - b * d, a * d + b * c};
}

// Euler's constant as E1's reference algorithm writes it: one unit in the last place below the double nearest
// Euler's constant.
inline constexpr double EULER_ = 0.5772156649015328;

// Coefficients, highest power first, of the monic polynomial with the given roots, expanded factor by factor
// in the given order. Throws InvalidValueError for no roots.
std::vector<double> poly_(std::span<const double> roots);

// As above for complex roots: the real parts alone when the roots' imaginary parts, sorted, equal those of
// their conjugates, sorted (a NaN imaginary part never does); otherwise the complex coefficients.
std::variant<std::vector<double>, std::vector<std::complex<double>>> poly_(std::span<const std::complex<double>> roots);

// E1 by its power series (the branch for x <= 1.0) and by its continued fraction (x > 1.0, +inf), and the
// number of continued-fraction terms used at x.
double exp1_series_(double x);
double exp1_continued_fraction_(double x);
int exp1_fraction_terms_(double x);

}  // namespace kvr::calibrator
