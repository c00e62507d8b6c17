#pragma once
// Blind multichannel dereverberation by weighted prediction error (module "dereverb"). Per frequency bin the
// late reverberation of frame t is predicted from the observed frames t - delay - k (k = 0 ... taps - 1) and
// subtracted. Prediction filters G_all are complex (F, taps*M, M): entry [f, k*M + m, j] multiplies channel m
// of frame t - delay - k in the prediction of channel j of frame t, unconjugated, so
// Y(f, t, j) = X(f, t, j) - sum_(k, m) X(f, t - delay - k, m) * G_all[f, k*M + m, j] (frames before 0 count as
// zero). The layout is tap-major and channel-minor; calibrations store it with its taps and delay, and the
// real-time engine applies it in the same form.
// Pure functions: no state, no locks; any thread may call them, concurrently on distinct data. Inputs are never
// modified; every result is a new array. wpe_filters and wpe_apply spread their bins over
// parallel::thread_count() threads for the call; their results are bit-identical for any thread count.
#include <optional>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// The prediction filters of the spectrum X (F, T, M), double complex (F, taps*M, M). Bins 0 ... hi - 1
// (hi = min(F, max_bins), all F bins without max_bins) are estimated by `iterations` passes of weighted least
// squares over every st-th frame (st = max(1, trunc(frame_stride))), in blocks of bins whose double-complex
// stack stays within 64,000,000 bytes; each bin's loaded system is solved by LU with partial pivoting. A
// singular system in any bin of a block ends that block's passes, keeping the filters of the last completed
// pass (zeros when none completed). Bins from hi on, and every bin when T <= delay + taps + 2, are zero.
// Throws InvalidValueError when X is not three-dimensional or taps or delay is negative.
template <class T>
Spectrum<double> wpe_filters(const Spectrum<T>& X, int taps = 10, int delay = 3, int iterations = 3, double eps = 1e-8,
                             std::optional<long long> max_bins = std::nullopt, double frame_stride = 1.0);

// X with the filters G_all applied causally as above, in X's element type (the products are formed in double
// precision). Bins whose coefficients are all zero are copied unchanged; the first `delay` frames equal X.
// Throws InvalidValueError, before reading G_all, when X is not three-dimensional, delay is negative, or G_all is
// not shaped (F, taps*M, M) for X's F and M.
template <class T, class G>
Spectrum<T> wpe_apply(const Spectrum<T>& X, const Spectrum<G>& G_all, int taps = 10, int delay = 3);

// Estimation and application in one call, one bin at a time (the reference form, without frame stride): the
// result has X's shape and element type; a copy of X when T <= delay + taps + 2. A bin whose system turns
// singular keeps the estimate of its last completed pass. Throws InvalidValueError as wpe_filters does.
template <class T>
Spectrum<T> wpe(const Spectrum<T>& X, int taps = 10, int delay = 3, int iterations = 3, double eps = 1e-8,
                std::optional<long long> max_bins = std::nullopt);

}  // namespace kvr::calibrator
