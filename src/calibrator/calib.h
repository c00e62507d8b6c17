#pragma once
// Array measurement from one take's own recording (module "calib"): steering vectors relative to a reference
// capsule and loaded noise covariances, from labelled spans (calibrate), from the capture alone
// (calibrate_blind, with find_segments telling speech from the quiet stretch), and the distortionless MVDR
// weights of such a measurement (mvdr_from_calibration). No geometry is stored: the same code serves any array.
// Spectra are (F, T, M), F bins by T frames by M capsules; values are read in their own precision and every
// result is widened to double.
// Linear-algebra failures (eigen-decomposition, Cholesky factor, weight solve) raise LinAlgError; a reference
// capsule outside 0 ... M-1 raises InvalidValueError.
// Pure functions: no state, no locks; any thread may call them, concurrently on distinct data.
#include <complex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calibrator/nd_array.h"

namespace kvr::calibrator {

// One array measurement. A plain mutable record.
struct Calibration {
    NdArray<std::complex<double>> d;       // (F, M): steering per bin, d[f, ref] = 1; unit vector where incoherent
    NdArray<std::complex<double>> Phi_nn;  // (F, M, M): noise covariance after diagonal loading
    std::vector<double> noise_psd;         // (F): Re Phi_nn[f, ref, ref]
    int ref = 0;                           // reference capsule
    Index n_speech_frames = 0;
    Index n_noise_frames = 0;
    std::vector<double> coherent;          // (F): in [0, 1], how close the speech is to rank one
    std::optional<std::vector<Index>> noise_frames;  // the noise estimate's frames (blind calibration only)
};

// Segment calibration from the clean-prefix and noise-only spans (seconds). Absent when either span yields
// fewer than 8 frames after the 0.3 s guards. `steering` "evec" takes the principal eigenvector, any other
// value the reference column of the speech covariance. With `wng_db`, each bin's loading is searched (24
// bisection steps between diag_load and 10.0) for the smallest one whose beam reaches that white-noise gain.
template <class T>
std::optional<Calibration> calibrate(const Spectrum<T>& X, long long sr, long long hop,
                                     std::pair<double, double> speech_span, std::pair<double, double> noise_span,
                                     std::optional<int> ref = std::nullopt, double diag_load = 0.001,
                                     double speech_floor_db = -45.0, const std::string& steering = "column",
                                     std::optional<double> wng_db = std::nullopt);

// The MVDR weights (F, M): w = Phi_nn^-1 d / (d^H Phi_nn^-1 d + 1e-20), distortionless toward c.d.
NdArray<std::complex<double>> mvdr_from_calibration(const Calibration& c);

// Speech frames (level above 0.45 of the way from the 10th to the 90th percentile of the strongest capsule's
// frame level) and noise frames (the longest quiet run, trimmed by max(1, len // 10) at each end, when it lasts
// at least min_noise_s; every quiet frame otherwise). Both ascending; either may be empty. X needs a frame.
template <class T>
std::pair<std::vector<Index>, std::vector<Index>> find_segments(const Spectrum<T>& X, long long sr, long long hop,
                                                                double min_noise_s = 1.5);

// Blind calibration: the principal generalised eigenvector of the speech-frame covariance against the loaded
// noise covariance. `drop` leaves frames out of both sets (only when at least 32 speech and 16 noise frames
// remain), `keep` restricts the speech frames (only when at least 32 remain); frames beyond a mask's length
// are not dropped and not kept. Absent with fewer than 16 speech or noise frames.
template <class T>
std::optional<Calibration> calibrate_blind(const Spectrum<T>& X, long long sr, long long hop,
                                           std::optional<int> ref = std::nullopt,
                                           const std::optional<std::vector<bool>>& keep = std::nullopt,
                                           const std::optional<std::vector<bool>>& drop = std::nullopt,
                                           double diag_load = 0.001);

}  // namespace kvr::calibrator
