#pragma once
// Reproducible filters and special functions of the calibrator (its private "_dsp" module): the second-order
// Butterworth high-pass design, cascaded second-order-section filtering with carried state, the exponential
// integral E1, and the smoothers behind the STFT helpers. Every routine performs its floating-point operations
// in one fixed order, each rounded on its own (no contraction, no reassociation, recursions strictly in time
// order), so a calibration comes out identical bit for bit on every run and machine.
// Pure functions of their arguments: no state, no locks; any thread may call them, concurrently on distinct
// data. Arguments are never modified; every result is a new array.
#include <utility>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// The 1 x 6 section [b0, b1, b2, a0, a1, a2] = [k, -2k, k, 1.0, a1, a2] of a second-order Butterworth high-pass
// with corner (half-power) frequency fc Hz at sample rate sr Hz, by the bilinear transform with prewarping.
// Throws InvalidValueError when sr <= 0 or fc lies outside 0 < fc < sr/2 (no meaningful high-pass), and also
// when the corner vanishes in double precision (the design finds no complex pole pair).
NdArray<double> butter2_highpass(double fc, double sr);

// Filters x along its first axis (time) through the sections of sos (rows b0, b1, b2, a0, a1, a2; a0 is read
// but not used), transposed direct form II, sections in row order, each channel on its own. Any further axes
// of x are channels. x of any real type is read as doubles; the result is doubles of x's shape.
// Throws InvalidValueError when x has no samples, or sos is not a two-dimensional array of six-value rows.
template <class T>
NdArray<double> sosfilt(const NdArray<double>& sos, const NdArray<T>& x);

// As above, starting from the state zi: (sections, 2) followed by x's channel shape, z0 and z1 of each section
// and channel, read in row-major order (all zeros is rest). Returns the result and the final state in zi's
// layout; handing the final state to the next call filters consecutive blocks exactly as one call over the
// joined signal. Throws InvalidValueError also when zi does not hold exactly sections * 2 * channels values.
template <class T>
std::pair<NdArray<double>, NdArray<double>> sosfilt(const NdArray<double>& sos, const NdArray<T>& x,
                                                    const NdArray<double>& zi);

// The exponential integral E1 of every element (shape kept; a zero-dimensional input gives a
// zero-dimensional result), agreeing with E1 to about 1e-15 relative. E1(±0) = +inf, E1(x < 0) = NaN,
// E1(+inf) = 0.0, E1(NaN) = NaN. Never throws.
template <class T>
NdArray<double> exp1(const NdArray<T>& x);

// One-pole smoothing along `axis` (negative counts from the end): y[0] = x[0] up to rounding,
// y[k] = a*y[k-1] + (1 - a)*x[k], run for every a, in double precision (complex double for complex input).
// Throws InvalidValueError when the axis does not exist.
template <class S>
NdArray<widened_t<S>> smooth_t(const NdArray<S>& x, double a, int axis);

// Moving average of width `bins` along the first axis, edges clamped (for an even width the window reaches one
// row further toward the first row), in double precision with a running sum; width 1 returns the input as
// doubles. Throws InvalidValueError for a width below 1 or an input without rows.
template <class T>
NdArray<double> moving_average_f(const NdArray<T>& a, long long bins);

}  // namespace kvr::calibrator
