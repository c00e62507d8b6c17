#pragma once
// Internals of the multi-frame MVDR, reachable from tests: the frame stack and the per-bin filters.
// Pure functions; any thread may call them.
#include <optional>
#include <utility>
#include <vector>

#include "calibrator/stages/mfmvdr.h"

namespace kvr::calibrator {

// S (F, T, L), double complex: S[f, t, k] = Y[f, t + lookahead - k] when that frame exists, else zero.
// Throws InvalidValueError when Y is not two-dimensional or L < 0.
template <class T>
Spectrum<double> stack_(const Spectrum<T>& Y, int L, int lookahead);

// The frames among `frames` whose mean power over the bins of Y, in Y's precision, lies strictly above the
// median of those powers, ascending: the louder half of a speech span.
template <class T>
std::vector<Index> louder_half_(const Spectrum<T>& Y, const std::vector<Index>& frames);

// The per-bin filters (F, L) of mf_mvdr after its white-noise-gain guard, from the stack S and the speech and
// noise frames already chosen (speech frames already reduced to the louder half). Throws LinAlgError when a
// loaded noise covariance is singular.
NdArray<std::complex<double>> mf_mvdr_filters_(const Spectrum<double>& S, const std::vector<Index>& speech_frames,
                                               const std::vector<Index>& noise_frames, int lookahead, double diag_load,
                                               double min_gain_db);

}  // namespace kvr::calibrator
