#pragma once
// Wind detection and fallback of the UBF enhancer (part of the module "stages"): per-frame evidence of wind
// (low-frequency energy that is incoherent between capsules and towers over the recording's calm level), the
// capsule least affected by the wind that is blowing, and the level-matched crossfade of that capsule into the
// beam below a cutoff frequency.
// Spectra are complex (F, T, M) with F = nfft/2 + 1 (beam spectra (F, T)); arithmetic runs in their precision
// and per-frame results are returned widened to double. A band that selects no bin, and a spectrum without
// frames where a statistic over frames is needed, throw InvalidValueError.
// Pure functions: no state between calls, no locks; any thread may call them, concurrently on distinct data.
// Inputs are never modified.
#include <complex>
#include <optional>
#include <vector>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// Per frame, wind evidence in [0, 1]: the incoherent share of the wind-band (20-300 Hz) power between the
// capsules times the excess of the frame's wind-band level over the recording's 25th percentile (0 at it, 1
// from 12 dB above), smoothed along frames with exp(-hop/(smooth_s*sr)). T zeros for fewer than two capsules.
template <class T>
std::vector<double> wind_evidence(const Spectrum<T>& X, long long sr, long long nfft, long long hop,
                                  double smooth_s = 0.3);

// The capsule whose wind-band level rises least above its own 25th percentile: over the frames whose evidence
// is above `onset` when there are 9 or more, otherwise over all frames. `wind` is cut or zero-padded to the
// spectrum's frames. The first index on ties.
template <class T>
int calmest_channel(const Spectrum<T>& X, long long sr, long long nfft, const std::vector<double>& wind,
                    double onset = 0.42);

// The beam Y (F, T_Y) crossfaded toward capsule omni_ch of X (F, T_X, M), level-matched to the beam over all
// bins and frames, with per-frame weight clip((wind - onset)/max(full - onset, 1e-6), 0, 1) applied to the bins
// below cutoff_hz only (to every bin when cutoff_hz is absent or not positive). All cut to the shortest of Y, X
// and wind. Complex double. Throws InvalidValueError when omni_ch is not a capsule of X, the bin counts of Y and
// X differ, or (with a cutoff) F differs from nfft/2 + 1.
template <class T>
NdArray<std::complex<double>> apply_wind_fallback(const Spectrum<T>& Y, const Spectrum<T>& X, int omni_ch,
                                                  const std::vector<double>& wind, double onset = 0.35,
                                                  double full = 0.75, long long sr = 48000, long long nfft = 1024,
                                                  std::optional<double> cutoff_hz = 500.0);

}  // namespace kvr::calibrator
