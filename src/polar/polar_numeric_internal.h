#pragma once
// Numeric helpers shared by the polar steps, and their private functions reachable from tests.
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

#include "polar/polar_records.h"

namespace kvr::polar_pattern {

// ---- Private functions of the polar computation ----

// The regularisation term: 1 outside [f_lo, f_hi], 1e-10 inside, linear ramps from 0.75 f_lo and to 1.02 f_hi.
std::vector<double> _regularisation(std::span<const double> freqs, double f_lo = 30.0, double f_hi = 22000.0);

// 10 log10(max(power, 1e-300)) for positive power, SILENT_DB for zero, negative and NaN.
double _db(double power);

// Linear interpolation of each row of db ([..., F]) at `freqs`; NaN outside [f_bins[0], f_bins[F-1]].
// Throws InvalidValueError for empty freqs or f_bins.
NdArray<double> _interp_freqs(std::span<const double> f_bins, const NdArray<double>& db, std::span<const double> freqs);

// ---- Work shared by the angles of one run (the same numbers as the one-call forms, computed once) ----

// The stimulus's spectrum at the transform length of its convolution with responses of `response_length`.
// The stimulus cut into blocks of `block` samples, each zero-padded to `length` (a power of two holding a block
// convolved with a response) and transformed: the responses are convolved block by block and the blocks' outputs
// overlapped and added. One block (of the whole signal) when the signal is short against the responses.
struct StimulusSpectrum {
    std::size_t signal_length = 0;
    std::size_t response_length = 0;
    std::size_t length = 0;
    std::size_t block = 0;
    std::vector<std::vector<std::complex<double>>> spectra;  // per block, length / 2 + 1 bins
};
StimulusSpectrum stimulus_spectrum(std::span<const double> x, std::size_t response_length);
// fft_convolve with the stimulus's spectrum made beforehand.
NdArray<double> fft_convolve(const StimulusSpectrum& x, const NdArray<double>& h);

// The reference side of deconvolve for outputs of `signal_length` samples: the transform length, the DC
// blocker, the regularised inverse of the tapered reference, the outputs' taper and the window.
struct DeconvolutionReference {
    std::size_t signal_length = 0;
    std::size_t length = 0;
    std::vector<double> highpass;
    std::vector<std::complex<double>> inverse;
    std::vector<double> signal_taper;
    std::vector<double> window;
    std::size_t middle = 0;
};
DeconvolutionReference prepare_deconvolution(std::size_t signal_length, std::span<const double> reference, double fs,
                                             double window_s = IR_WINDOW_S);
// deconvolve with the reference side made beforehand.
NdArray<double> deconvolve(const DeconvolutionReference& reference, const NdArray<double>& outputs);

// ---- Helpers ----

namespace numeric {

// The symmetric Hann window of length m (exactly symmetric; [1] for m = 1, empty for 0).
std::vector<double> hann_symmetric(std::size_t m);

// Bin frequencies j * (1 / (n * (1 / fs))), j = 0..n/2.
std::vector<double> rfft_freqs(std::size_t n, double fs);

// Piecewise-linear interpolation at x through (xp, fp) (xp ascending), held at the end values outside.
double interp(double x, std::span<const double> xp, std::span<const double> fp);

// 2 to the bit length of n (1 for n = 0): the smallest power of two above n.
std::size_t pow2_above(std::size_t n);

// The unscaled one-sided real FFT of x zero-extended to length n (n / 2 + 1 bins).
std::vector<std::complex<double>> rfft(std::span<const double> x, std::size_t n);
// The inverse of rfft of length n, scaled by 1 / n.
std::vector<double> irfft(std::span<const std::complex<double>> spectrum, std::size_t n);

// Rows, columns of a two-axis array (a one-axis array is one row).
std::size_t rows(const NdArray<double>& a);
std::size_t cols(const NdArray<double>& a);

}  // namespace numeric

}  // namespace kvr::polar_pattern
