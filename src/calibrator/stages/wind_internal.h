#pragma once
// The windy-recording measure behind the wind stages, reachable from the enhancer and tests. Pure function;
// any thread may call it.
#include "calibrator/stages/wind.h"

namespace kvr::calibrator {

// How far the low band (20-150 Hz) towers over the speech band (500-2000 Hz), in dB: per capsule the 90th
// percentile over frames of the difference of the two band levels, then the median over capsules. Throws
// InvalidValueError when X is not (F, T, M) from nfft-point frames, has no frames, or a band holds no bin.
template <class T>
double lf_mid_ratio_db_(const Spectrum<T>& X, long long sr, long long nfft);

}  // namespace kvr::calibrator
