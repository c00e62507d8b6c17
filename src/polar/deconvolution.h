#pragma once
// Impulse-response deconvolution of the polar computation and the steps it composes: FFT convolution of a
// stimulus with measured responses, the DC blocker's power response, tapers, the window around a response's
// peak, the regularised spectral division, and the choice of the input-calibration angles.
// Pure functions in double precision; FFTW plans are made once per length under the program's one planning
// lock and only executed afterwards, so any number of threads may call these at once. fft_convolve and
// deconvolve run their rows on parallel::thread_count() threads of their own, joined before they return.
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "polar/polar_records.h"

namespace kvr::polar_pattern {

// The full linear convolution of x [N] with every row of h ([C, T]; a one-axis h is one row): [C, N + T - 1].
// Throws InvalidValueError for an empty x or h.
NdArray<double> fft_convolve(std::span<const double> x, const NdArray<double>& h);

// The power response (1 / (1 + (fc / f)^(2 order)))^2 of the forward-backward Butterworth DC blocker; 0 at
// 0 Hz and below.
std::vector<double> highpass_power(std::span<const double> freqs, double fc = 5.0, int order = 4);

// n samples: 1 in the middle with half-Hann ramps of `seconds` (at most n / 2 samples) at both ends.
std::vector<double> taper(std::size_t n, double fs, double seconds = 0.2);

// The symmetric Hann window of length trunc(2 * seconds * fs) + 1 and the index of its middle (length / 2).
std::pair<std::vector<double>, std::size_t> ir_window(double fs, double seconds = IR_WINDOW_S);

// The windowed impulse responses [n_out, W] from `reference` to every row of `outputs` ([n_out, N]), cut
// around the peak of output 0. Throws InvalidValueError when the transform length is below the window's
// (signals and reference together shorter than the window) or an input is empty.
NdArray<double> deconvolve(const NdArray<double>& outputs, std::span<const double> reference, double fs,
                           double window_s = IR_WINDOW_S);

// |((angle - target + 180) floored-mod 360) - 180|: in [0, 180].
double circular_angle_distance(double angle, double target);

// The angles nearest 0, 90, 180 and 270 degrees (ties to the first in order), without repeats, in target
// order. Throws InvalidValueError for an empty list.
std::vector<double> select_calibration_angles(std::span<const double> angles);

}  // namespace kvr::polar_pattern
