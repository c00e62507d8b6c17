#pragma once
// The calibrator's fixed mode (module "fixed"): the talker's side taken from capsule polarity rather than
// learned. capsule_roles tells the omni from the directional capsules by spectral tilt; lobe_scores scores each
// frame by the side its energy comes from; fixed_calibration measures the look direction's magnitudes from front
// speech and learns nulls from noise and off frames; front_mask gates each time-frequency cell by every
// directional capsule's lobe; matching_eq matches the output's colouring to a reference channel.
// Spectra are (F, T, M) with F = nfft/2 + 1, bin k at k·sr/nfft Hz; single-channel spectra (F, T).
// An omni_hint or ref outside 0 ... M-1, or a front_mask record without directional capsules, throws
// InvalidValueError.
// Pure functions: no state, no locks; any thread may call them, concurrently on distinct data.
#include <complex>
#include <optional>
#include <utility>
#include <vector>

#include "calibrator/base/nd_array.h"
#include "calibrator/stages/array_measurement.h"

namespace kvr::calibrator {

// A Calibration whose look direction came from the product, plus what the fixed-mode stages need.
struct FixedCalibration : Calibration {
    std::optional<NdArray<std::complex<double>>> Phi_nb;  // (F, M, M): noise-only covariance, lightly loaded
    int omni = 0;
    std::vector<int> grads;                          // directional capsules, ascending
    double sign = 1.0;                               // polarity: +1 talker on the non-lid side, -1 on the lid side
    std::optional<std::vector<Index>> front_frames;  // frames that passed the front test, ascending
};

// (omni, grads): the top omni score (lowest index on ties) or the hint, and every other capsule scoring at or
// below -3.0 dB, ascending.
template <class T>
std::pair<int, std::vector<int>> capsule_roles(const Spectrum<T>& X, long long sr, long long nfft,
                                               std::optional<int> omni_hint = std::nullopt);

// Per frame and directional capsule (T, G): sign·mean Re(W·conj(G)) / (mean |W|·|G| + 1e-20) over
// 300 Hz < f < 3000 Hz, W the omni. Columns follow `grads`.
template <class T>
NdArray<double> lobe_scores(const Spectrum<T>& X, long long sr, long long nfft, int omni, const std::vector<int>& grads,
                            double sign);

// The fixed-mode calibration; absent without a directional capsule, with fewer than 16 noise frames, or
// without any speech frame.
template <class T>
std::optional<FixedCalibration> fixed_calibration(const Spectrum<T>& X, long long sr, long long hop, long long nfft,
                                                  int ref, double sign, std::optional<int> omni_hint = std::nullopt,
                                                  double margin = 0.15, double diag_load = 0.02,
                                                  const std::optional<std::vector<bool>>& drop = std::nullopt,
                                                  int smooth_bins = 5);

// Per cell (F, T), in [floor, 1]: the logistic of the worst directional capsule's phase cue, smoothed over
// time, with bins above max_hz taking the frame's mean over 1000 < f < 4000 Hz.
template <class T>
NdArray<double> front_mask(const Spectrum<T>& X, long long sr, long long nfft, long long hop,
                           const FixedCalibration& fc, double floor_db = -18.0, double smooth_t = 0.05,
                           double max_hz = 6000.0);

// Per bin (F): the gain that makes Z's front speech sound like Xref's, third-octave smoothed, level-free and
// held to +-max_db. All ones when the record lacks 16 front or 8 noise frames, when no front or no noise frame
// lies below both frame counts, or when no bin lies between 300 and 3000 Hz.
template <class T>
std::vector<double> matching_eq(const Spectrum<T>& Xref, const Spectrum<T>& Z, const FixedCalibration& fc, long long sr,
                                long long nfft, double max_db = 6.0);

}  // namespace kvr::calibrator
