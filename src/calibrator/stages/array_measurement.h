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

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// One array measurement. A plain mutable record.
struct Calibration {
    NdArray<std::complex<double>> d;       // (F, M): steering per bin, d[f, ref] = 1; unit vector where incoherent
    NdArray<std::complex<double>> Phi_nn;  // (F, M, M): noise covariance after diagonal loading
    std::vector<double> noise_psd;         // (F): Re Phi_nn[f, ref, ref]
    int ref = 0;                           // reference capsule
    Index n_speech_frames = 0;
    Index n_noise_frames = 0;
    std::vector<double> coherent;                    // (F): in [0, 1], how close the speech is to rank one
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

// The causal, frame-by-frame blind calibration: one STFT frame (F, M) per push, classed as speech or noise by
// its level against the running history (the first 39 unfrozen pushes are noise), recursive covariances, and
// MVDR weights refreshed every `update_every` unfrozen pushes once both classes exceed 20 frames. A failed
// refresh keeps the weights in force; a frozen push returns them and moves nothing. Throws InvalidValueError
// at construction for F < 1, M < 1, `ref` outside 0 ... M-1 or `update_every` below 1.
// Mutable and unlocked: one owner and one stream at a time.
class StreamingCalibration {
public:
    StreamingCalibration(Index F, Index M, long long sr, long long hop, int ref = 0, double tc_noise_s = 3.0,
                         double tc_speech_s = 2.0, long long update_every = 8, double diag_load = 0.001);

    // The weights (F, M) after taking frame Xf (F, M); the beam is y[f] = sum over m of conj(w[f, m])·Xf[f, m].
    const NdArray<std::complex<double>>& push(const NdArray<std::complex<double>>& Xf, bool frozen = false);

    const NdArray<std::complex<double>>& weights() const { return w_; }
    const NdArray<std::complex<double>>& Phi_nn() const { return Phi_nn_; }
    const NdArray<std::complex<double>>& Phi_x() const { return Phi_x_; }
    long long n_speech() const { return n_speech_; }
    long long n_noise() const { return n_noise_; }
    long long k() const { return k_; }
    double an() const { return an_; }
    double as() const { return as_; }
    const std::vector<double>& level_history() const { return lvl_hist_; }

private:
    bool is_speech_(double frame_power);
    void refresh_();

    Index F_, M_;
    int ref_;
    double an_, as_;
    long long update_every_;
    double diag_load_;
    NdArray<std::complex<double>> Phi_nn_, Phi_x_, w_;
    long long n_noise_ = 0, n_speech_ = 0, k_ = 0;
    std::vector<double> lvl_hist_;
};

}  // namespace kvr::calibrator
