#pragma once
// Stages of the UBF enhancer that rate or condition whole recordings (the module "stages"): the omni score that
// tells pressure capsules from pressure-gradient capsules by their low-frequency roll-off; the wind and level
// stages have their own headers and come with this one.
// Pure functions: no state, no locks; any thread may call them, concurrently on distinct data. Inputs are never
// modified.
#include <complex>
#include <vector>

#include "calibrator/base/nd_array.h"
#include "calibrator/stages/level_stages.h"
#include "calibrator/stages/wind.h"

namespace kvr::calibrator {

// How omni each capsule of the spectrum X (F, T, M) is: per channel the tilt 10*log10(L + 1e-20) -
// 10*log10(H + 1e-20) of the mean power L over the bins with 120 Hz < f < 400 Hz and H over 1200 Hz < f <
// 4000 Hz (means over all frames, then over the band's bins), minus the largest tilt. 0 dB at the most omni
// capsule, lower for a steeper low-frequency roll-off (a gradient capsule loses about 6 dB per octave).
// Computed in X's precision; the M values are returned widened to double.
// Throws InvalidValueError when X is not three-dimensional, F differs from nfft/2 + 1, X has no frames or a
// band holds no bin.
template <class T>
std::vector<double> omni_score(const Spectrum<T>& X, long long sr, long long nfft);

}  // namespace kvr::calibrator
