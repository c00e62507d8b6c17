#pragma once
// Order statistics the calibrator's stages share: percentile (with its two-branch interpolation), median, the
// first-index arg-max and arg-min, and NaN-propagating extremes of two values. Plain scalar loops in a fixed
// order, so their results are the same bits on every machine. Values are read in any precision and percentile
// and median are computed in double. A NaN among the values makes percentile and median NaN and is the extreme
// value for argmax and argmin (its first index).
// Pure functions; any thread may call them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "common/errors.h"

namespace kvr::calibrator {

namespace detail {
template <class T>
std::vector<double> sorted_widened(std::span<const T> values, const char* what) {
    if (values.empty()) throw InvalidValueError(std::string(what) + " of no values");
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}
template <class T>
bool any_nan(std::span<const T> values) {
    for (const T& v : values) {
        if (std::isnan(v)) return true;
    }
    return false;
}
}  // namespace detail

// The q-th percentile (q in [0, 100]) of the values: sorted ascending v_0 ... v_(n-1), h = (n - 1) * (q / 100),
// i = floor(h), t = h - i, a = v_i, b = v_(i+1) (b = a at the last index); a + (b - a) * t when t < 0.5,
// otherwise b - (b - a) * (1 - t). Throws InvalidValueError for no values or q outside [0, 100].
template <class T>
double percentile(std::span<const T> values, double q) {
    if (!(q >= 0.0 && q <= 100.0)) throw InvalidValueError("percentile must lie in [0, 100]");
    if (detail::any_nan(values)) return std::nan("");
    const std::vector<double> v = detail::sorted_widened(values, "percentile");
    const double h = static_cast<double>(v.size() - 1) * (q / 100.0);
    const double floor_h = std::floor(h);
    const auto i = static_cast<std::size_t>(floor_h);
    const double t = h - floor_h;
    const double a = v[i];
    const double b = i + 1 < v.size() ? v[i + 1] : a;
    const double diff = b - a;
    return t < 0.5 ? a + diff * t : b - diff * (1.0 - t);
}

// The middle value, or the mean of the two middle values for an even count. Throws InvalidValueError for no
// values.
template <class T>
double median(std::span<const T> values) {
    if (detail::any_nan(values)) return std::nan("");
    const std::vector<double> v = detail::sorted_widened(values, "median");
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 == 1 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
}

namespace detail {
// Index of the first value that no later value beats; a NaN wins at once.
template <class T, class Beats>
std::size_t first_extreme(std::span<const T> values, Beats beats, const char* what) {
    if (values.empty()) throw InvalidValueError(std::string(what) + " of no values");
    std::size_t best = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::isnan(values[i])) return i;
        if (beats(values[i], values[best])) best = i;
    }
    return best;
}
}  // namespace detail

// The larger and smaller of two values, a NaN on either side winning (so a NaN is never hidden by a comparison),
// and the clip of x to [lo, hi] that keeps a NaN.
template <class V>
V nan_max(V a, V b) {
    return std::isnan(a) ? a : (std::isnan(b) || b > a ? b : a);
}
template <class V>
V nan_min(V a, V b) {
    return std::isnan(a) ? a : (std::isnan(b) || b < a ? b : a);
}
template <class V>
V nan_clip(V x, V lo, V hi) {
    return nan_min(nan_max(x, lo), hi);
}
template <class V>
V nan_clip_unit(V x) {
    return nan_clip(x, V(0), V(1));
}

// Index of the first largest (argmax) or smallest (argmin) value; a NaN counts as the extreme. Throws
// InvalidValueError for no values.
template <class T>
std::size_t argmax(std::span<const T> values) {
    return detail::first_extreme(
        values, [](T a, T b) { return a > b; }, "argmax");
}
template <class T>
std::size_t argmin(std::span<const T> values) {
    return detail::first_extreme(
        values, [](T a, T b) { return a < b; }, "argmin");
}

}  // namespace kvr::calibrator
