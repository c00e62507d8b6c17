#pragma once
// Internal helpers of the calibrator's core module, reachable from its stages and tests: the per-frame one-pole
// coefficient of a time constant, and the smoothing wrappers that leave their input alone when there is
// nothing to do; the internals of the beamformer (loading, RTF), the capsule-role decisions, the spectral gains,
// the LTASS tables and the low-to-mid band ratio of windy recordings come with it.
// Pure functions; any thread may call them.
#include <optional>

#include "calibrator/base/filters.h"
#include "calibrator/base/nd_array.h"
#include "calibrator/stages/beamformer_internal.h"
#include "calibrator/stages/capsule_roles_internal.h"
#include "calibrator/stages/ltass_internal.h"
#include "calibrator/stages/post_filter_internal.h"
#include "calibrator/stages/wind_internal.h"

namespace kvr::calibrator {

// exp(-hop / (tc_s*sr)) for tc_s > 0 (the product, then the quotient, then the exponential); 0.0 for a time
// constant that is zero, negative or NaN. A smoother with this coefficient covers 1 - 1/e of a step after
// tc_s seconds of frames spaced hop samples apart.
double tc_to_alpha_(double tc_s, long long hop, long long sr);

// One-pole smoothing along `axis` (default: the frame axis of (F, T) and (F, T, M)) by smooth_t. Returns
// nothing when a <= 0: the input then stands as it is, in its own element type, and the caller keeps using it.
template <class S>
std::optional<NdArray<widened_t<S>>> smooth_t_(const NdArray<S>& x, double a, int axis = 1) {
    if (a <= 0.0) return std::nullopt;
    return smooth_t(x, a, axis);
}

// Moving average across frequency (the first axis) by moving_average_f. Returns nothing when bins <= 1: the
// input then stands as it is.
template <class T>
std::optional<NdArray<double>> smooth_f_(const NdArray<T>& a, long long bins) {
    if (bins <= 1) return std::nullopt;
    return moving_average_f(a, bins);
}

}  // namespace kvr::calibrator
