#pragma once
// Spectral analysis of the polar computation: Welch PSD, short-time power spectra, the speech-frame mask and
// the mean spectrum over it, third-octave band levels, A-weighting, and levels relative to the loudest angle.
// Pure functions in double precision; any thread may call them (FFT plans as in deconvolution.h). power_stft
// runs its frames on parallel::thread_count() threads of its own, joined before it returns.
#include <span>
#include <utility>
#include <vector>

#include "polar/polar_records.h"

namespace kvr::polar_pattern {

// Welch's one-sided PSD (units^2/Hz): Hann segments of nfft, no overlap, the signal zero-padded to one
// segment when shorter. (frequencies j * fs / nfft, PSD), floor(nfft / 2) + 1 entries each.
std::pair<std::vector<double>, std::vector<double>> welch_psd(std::span<const double> x, int fs, int nfft = 4096);

// |STFT|^2 with a periodic Hann window, frames every hop samples (no padding but to one frame):
// [frames, nfft / 2 + 1].
NdArray<double> power_stft(std::span<const double> x, int nfft = SPEECH_NFFT, int hop = SPEECH_HOP);

// The frames of a clean clip within range_db of its loudest frame.
std::vector<bool> speech_frames(std::span<const double> clean, double range_db = SPEECH_MASK_RANGE_DB,
                                int nfft = SPEECH_NFFT, int hop = SPEECH_HOP);

// The mean |STFT|^2 over the masked frames (zeros when none): [nfft / 2 + 1].
std::vector<double> masked_spectrum(std::span<const double> x, const std::vector<bool>& mask, int nfft = SPEECH_NFFT,
                                    int hop = SPEECH_HOP);

// Third-octave band levels in dB of `spectrum` ([..., bins]) over bins at `freqs`: [..., bands]. A band with
// no bin reads SILENT_DB. Throws InvalidValueError for empty bands.
NdArray<double> band_levels(std::span<const double> freqs, const NdArray<double>& spectrum,
                            std::span<const double> bands);

// The A-weighting amplitude factor (about 1 at 1 kHz, 0 at 0 Hz).
double a_weighting(double freq_hz);

// db ([angles, ...]) minus its maximum over the angles, per trailing position; NaN propagates.
NdArray<double> relative_to_loudest(const NdArray<double>& db);

}  // namespace kvr::polar_pattern
