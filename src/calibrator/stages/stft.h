#pragma once
// The calibrator's time-frequency frame: short-time analysis (stft) of a recording into a spectrum of bins by
// frames by channels, and weighted overlap-add synthesis (istft) of one channel back into samples. Frames,
// window and transform are the ones the real-time engine reproduces causally, so a calibration measured
// offline applies unchanged in real time: frame t holds x[t*hop - (nfft - hop) + k], k = 0 ... nfft - 1 (zeros
// outside the signal), and synthesis after analysis returns the signal without shift.
// Pure functions: no state, no locks; any thread may call them, concurrently on distinct data.
// The module's tuning record (UBFConfig), its noise tracking and speech presence, beamformer weights, capsule
// roles, post filter, LTASS equalisation and the speech-path EQ have their own headers and come with this one.
#include <vector>

#include "calibrator/base/nd_array.h"
#include "calibrator/record/ubf_config.h"
#include "calibrator/stages/beamformer.h"
#include "calibrator/stages/capsule_roles.h"
#include "calibrator/stages/ltass.h"
#include "calibrator/stages/noise_tracking.h"
#include "calibrator/stages/post_filter.h"
#include "calibrator/stages/speech_path_eq.h"

namespace kvr::calibrator {

// The analysis and synthesis window of nfft points, the square root of the periodic Hann window, in double:
// w[k] = sqrt(0.5 + 0.5*cos((pi*(2k - nfft)) / nfft)); w[0] = 0, w[nfft/2] = 1.
std::vector<double> analysis_window(int nfft);

// The spectrum of x, (n,) or (n, M) samples by channels of any real type: complex double (F, T, M), or (F, T)
// when M = 1, with F = nfft/2 + 1 and T = 1 + floor((n + nfft - hop) / hop). Bins are the unscaled DFT of the
// windowed frames. Throws InvalidValueError unless x has one or two dimensions and 1 <= hop <= nfft.
template <class T>
Spectrum<double> stft(const NdArray<T>& x, int nfft, int hop);

// The n_out samples (double) of one channel's spectrum X (F, T), by the inverse DFT in X's precision (1/nfft
// scaling), the window, and overlap-add normalised by the accumulated window squares (at least 1e-8). Rows
// beyond nfft/2 + 1 are ignored and missing rows count as zeros; samples past the last frame are zeros.
// Throws InvalidValueError unless X is two-dimensional, 1 <= hop <= nfft and n_out >= 0.
template <class T>
NdArray<double> istft(const Spectrum<T>& X, int nfft, int hop, Index n_out);

}  // namespace kvr::calibrator
