#pragma once
// Blind noise tracking and speech presence on one channel's periodogram (part of the module "core"):
// noise_psd_min_stats follows the noise power spectral density by minimum statistics, speech_presence turns the
// ratio of a periodogram to such a noise estimate into a posterior speech-presence probability per bin and
// frame.
// Results are held in double precision. Where a step runs in single precision (single-precision inputs and no
// smoothing), the values are the single-precision results, widened exactly.
// Pure functions over whole recordings: no state between calls, no locks; any thread may call them,
// concurrently on distinct data. Inputs are never modified.
#include "calibrator/base/nd_array.h"
#include "calibrator/record/ubf_config.h"

namespace kvr::calibrator {

// The noise PSD estimate (F, T) of the periodogram P (F, T): P smoothed along frames with the coefficient of
// the time constant tc_s (none for tc_s <= 0), then per bin 1.5 times the minimum over a search window of
// L = max(2, trunc(win_s*sr/hop)) frames held as four sub-window minima of D = max(1, floor(L/4)) frames:
// at frame t, with j = floor((t + 1)/D) completed sub-windows, the minimum over the frames
// max(0, (j - 4)*D) ... t. T = 0 gives an empty (F, 0) estimate.
// Throws InvalidValueError when P is not two-dimensional, hop < 1, or win_s*sr/hop is not a finite number.
template <class T>
NdArray<double> noise_psd_min_stats(const BinGrid<T>& P, long long sr, long long hop, double win_s, double tc_s);

// The speech-presence probability (F, T) in [0, 1] of the periodogram P_ref given the noise estimate N (same
// shape): with gamma = P_ref/max(N, 1e-20), xi = 10^(spp_xi_h1_db/10), c = (q/(1 - q))*(1 + xi) for
// q = 1 - spp_prior, p = 1/(1 + c*exp(-min(gamma*xi/(1 + xi), 50))); then the moving average of
// spp_smooth_f_bins bins across frequency, the one-pole smoothing with coefficient spp_smooth_t along frames,
// and clipping to [0, 1]. Runs in single precision only when both arrays are single precision. `sr` is
// accepted and not used. Values that are not numbers propagate.
// Throws InvalidValueError when the shapes differ or are not two-dimensional, and when spp_prior is 0 (the
// prior odds divide by it).
template <class A, class B>
NdArray<double> speech_presence(const BinGrid<A>& P_ref, const BinGrid<B>& N, const UBFConfig& cfg, long long sr);

}  // namespace kvr::calibrator
