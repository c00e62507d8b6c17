#pragma once
// The speech-path EQ: on the clean prefix of a take, one capsule's capture is compared with the reference
// stimulus, and the per-bin gain that flattens the device's magnitude response around its median is returned,
// boosts limited harder than cuts.
// Pure function: no state; any thread may call it.
#include <optional>
#include <utility>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// The linear gain per bin (F = nfft/2 + 1 doubles, each within [10^(-max_cut_db/20), 10^(max_boost_db/20)]) that
// corrects the capture `cap` (mono, aligned with ref_sig at their first samples, both at sr) towards the
// reference stimulus `ref_sig`. speech_span (t0, t1) seconds selects the frames (0.3 s given up at each end);
// absent, the clean prefix is inferred: the frames where the stimulus sounds, before the capture's background
// noise starts. All ones (no correction) when fewer than 8 frames are selected or fewer than 8 bins hold
// stimulus energy within 60 dB of the strongest. smooth_bins >= 1 is the width of the moving average over bins.
// Throws InvalidValueError when a signal is not one-dimensional or the STFT parameters are invalid.
template <class T>
NdArray<double> speech_path_eq(const NdArray<T>& ref_sig, const NdArray<T>& cap, int sr, int nfft, int hop,
                               std::optional<std::pair<double, double>> speech_span = std::nullopt,
                               double max_boost_db = 6.0, double max_cut_db = 18.0, int smooth_bins = 9);

}  // namespace kvr::calibrator
