#pragma once
// The spectral gains of the post filter, reachable from the enhancer's stages, the real-time engine and tests:
// the decision-directed a-priori SNR, the log-spectral-amplitude gain, temporal cepstral smoothing of a gain
// and the fixed raised-cosine band gain. Pure functions; any thread may call them. Inputs are never modified.
#include <optional>
#include <vector>

#include "calibrator/stages/post_filter.h"

namespace kvr::calibrator {

// The a-priori SNR (F, T) of the a-posteriori SNR gamma (F, T), in gamma's precision: ml = max(gamma - 1,
// floor); for alpha <= 0 ml itself, otherwise xi[t] = alpha*prev + (1 - alpha)*ml[t] with prev starting at
// ml[0] and then max(g^2*gamma[t], floor), g = xi[t]/(1 + xi[t]). NaN and infinities pass through.
// Throws InvalidValueError when gamma is not (F, T), or has no frames while alpha > 0.
template <class T>
NdArray<T> decision_directed_(const BinGrid<T>& gamma, double alpha, double floor = 0.0);

// The MMSE log-spectral-amplitude gain (xi/(1 + xi))*exp(0.5*E1(v)), v = clip(xi*gamma/(1 + xi), 1e-6, 500),
// element by element over arrays of one shape; double precision, not limited to 1 (up to about 749.3 times
// the Wiener gain). NaN where xi is infinite. Throws InvalidValueError when the shapes differ.
template <class T>
NdArray<double> lsa_gain_(const NdArray<T>& xi, const NdArray<T>& gamma);

// Temporal cepstral smoothing of the gain G (F, T), in G's precision: the cepstrum of ln(max(G, 1e-4)) per frame
// (inverse real DFT of length 2(F - 1)), each quefrency smoothed along frames with a_high, except the first and
// last env_q quefrencies and the pitch peak (searched from 400 Hz down to 60 Hz) with its neighbours and
// mirror images, which take a_low; back through the forward DFT and exp, clipped to [0, 1]. `sr` and `nfft`
// are accepted; the quefrency range follows from F alone.
// Throws InvalidValueError when G is not (F, T) with F >= 2 or has no frames.
template <class T>
BinGrid<T> ceps_smooth_(const BinGrid<T>& G, long long sr, long long nfft, double a_low, double a_high,
                        long long env_q);

// F fixed gains in [0, 1]: a raised-cosine low-pass edge 1 up to lp - lp_w/2, 0.5 at lp, 0 from lp + lp_w/2
// (width at least 1 Hz), and the mirrored high-pass edge, each only when given. Throws InvalidValueError when
// an edge is given and F differs from nfft/2 + 1.
std::vector<double> band_gain_(Index F, long long sr, long long nfft, std::optional<double> lp, double lp_w,
                               std::optional<double> hp, double hp_w);

}  // namespace kvr::calibrator
