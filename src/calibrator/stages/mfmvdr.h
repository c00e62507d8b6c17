#pragma once
// Multi-frame MVDR (module "mfmvdr"): refines a one-channel beam spectrum along time. Per bin, a filter across
// L neighbouring frames (lookahead future frames, the current one, the rest past) is distortionless toward the
// speech inter-frame correlation measured on the louder half of a clean speech span and minimises the noise
// inter-frame covariance measured on a noise-only span. Non-causal for lookahead > 0: offline only.
// Pure functions: no state, no locks; any thread may call them, concurrently on distinct data.
#include <optional>
#include <utility>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// The filtered spectrum (F, T), double complex, of the beam spectrum Y (F, T): with S the stack of Y
// (tap k of frame t = frame t + lookahead - k, zero outside the spectrum), Rs over the frames of speech_span whose
// mean power over the bins lies strictly above the span's median, Rn over the frames of noise_span (each span's
// frames as frames_in_ gives them), gamma = Rs[:, c] / (Rs[c, c] + 1e-20) with c = lookahead, Rn loaded by
// diag_load * Re(trace)/L + 1e-20, w = Rn^-1 gamma / (gamma^H Rn^-1 gamma + 1e-20) and Z[f, t] = w^H S[f, t].
// A bin whose filter's squared norm exceeds 10^(-min_gain_db/10) passes unchanged (the unit filter at c).
// Returns nothing, so that Y stands unchanged, when either span holds fewer than 16 frames or no speech frame
// lies above the median (a span of equally loud frames, digital silence among them).
// Throws InvalidValueError when Y is not two-dimensional, L < 1, lookahead is outside 0 ... L - 1, or a span
// is not finite; LinAlgError when a loaded noise covariance is singular.
template <class T>
std::optional<Spectrum<double>> mf_mvdr(const Spectrum<T>& Y, double sr, double hop,
                                        std::pair<double, double> speech_span, std::pair<double, double> noise_span,
                                        int L = 5, int lookahead = 2, double diag_load = 0.01,
                                        double min_gain_db = -12.0);

}  // namespace kvr::calibrator
