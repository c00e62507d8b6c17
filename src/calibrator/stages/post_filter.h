#pragma once
// The single-channel post filter of the UBF enhancer and its per-bin gain floor (part of the module "core"):
// a decision-directed Wiener gain with a clamped a-priori SNR, smoothed across frequency and time, floored and
// raised to an exponent. Gains are real (F, T) arrays in [floor, 1] before the exponent.
// Pure functions: no state between calls, no locks; any thread may call them, concurrently on distinct data.
// Inputs are never modified.
#include <complex>
#include <optional>
#include <vector>

#include "calibrator/base/nd_array.h"
#include "calibrator/record/ubf_config.h"

namespace kvr::calibrator {

// The post-filter gain (F, T), double precision, of the beam spectrum Y (F, T) against the beam-domain noise
// PSD Nb: (F, T), (F, 1), (1, T), (T,) or one value, broadcast to (F, T). The ratio |Y|^2/max(Nb, 1e-20) and
// the recursion run in the common precision of Y and Nb. Non-finite ratios after the start value count as 1.0
// (NaN), 1e8 (+inf) or 0 (-inf); the start value of the recursion takes the first frame's ratio as it is.
// `floor` is absent (10^(post_floor_db/20)), one value, or F per-bin values.
// Throws InvalidValueError when Y is not (F, T), has no frames, or Nb or the floor do not fit.
template <class T, class U>
NdArray<double> post_filter(const Spectrum<T>& Y, const NdArray<U>& Nb, const UBFConfig& cfg,
                            const std::optional<std::vector<double>>& floor = std::nullopt);

// The per-bin linear gain floor: F copies of 10^(post_floor_db/20) when post_floor_hf_db is unset; otherwise
// nfft/2 + 1 values moving linearly in dB against log-frequency from the low floor below post_hf_corner/sqrt(2)
// to 10^(post_floor_hf_db/20) above post_hf_corner*sqrt(2), halfway at the corner.
std::vector<double> floor_profile(Index F, long long sr, long long nfft, const UBFConfig& cfg);

}  // namespace kvr::calibrator
