#pragma once
// Level stages of the UBF enhancer (part of the module "stages"): the static gain that brings the active
// speech level (20 ms frames, P.56-like activity) to a target, the AGC that applies it statically or slowly
// (holding the gain through pauses), and a peak limiter that only ever scales a whole signal down.
// Signals are mono, (n,) samples in full-scale units, single or double precision; levels are computed in the
// signal's precision. Results are held in double precision (single-precision values widened exactly where a
// stage computes in single precision).
// Pure functions: no state between calls, no locks; any thread may call them, concurrently on distinct data.
// Inputs are never modified.
#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// The gain in dB that brings the active speech level of y to target_dbfs, clipped to +-max_gain_db; 0.0 with
// fewer than 4 active frames. Throws InvalidValueError when y is not one-dimensional or is shorter than one
// 20 ms frame (int(0.02*sr) samples).
template <class T>
double agc_static_gain_db(const Signal<T>& y, long long sr, double target_dbfs = -26.0, double max_gain_db = 45.0);

// y brought to target_dbfs: one gain (the static gain) for the whole signal, or with is_static false a gain
// track per 20 ms frame that follows the active frames with time constant speed_s and holds through pauses
// (samples after the last whole frame take its gain). y as it is with fewer than 4 active frames. Refuses
// what agc_static_gain_db refuses.
template <class T>
NdArray<double> agc(const Signal<T>& y, long long sr, double target_dbfs = -26.0, bool is_static = true,
                    double speed_s = 3.0, double max_gain_db = 45.0);

// y scaled down by one factor so that its peak sits at the ceiling 10^(ceiling_dbfs/20) when the peak (plus
// 1e-20) is above it, else y as it is; never scales up. No output sample exceeds the ceiling: when the rounded
// factor would put the peak a rounding step above it, the factor is lowered by that step. Computed in y's
// precision. Throws InvalidValueError for an empty signal (it has no peak).
template <class T>
Signal<T> peak_limit(const Signal<T>& y, double ceiling_dbfs = -1.0);

}  // namespace kvr::calibrator
