#include "calibrator/stages/post_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "calibrator/base/filters.h"
#include "calibrator/stages/stft_internal.h"
#include "dsp/fft.h"
#include "calibrator/base/frequency_bands.h"
#include "calibrator/base/stats.h"
#include "calibrator/stages/post_filter_internal.h"

namespace kvr::calibrator {
namespace {

constexpr double kXiMax = 1e8;

template <class S>
void require_grid(const NdArray<S>& a, const char* what) {
    if (a.ndim() != 2) {
        throw InvalidValueError(std::string(what) + " must be shaped (bins, frames), got " + std::to_string(a.ndim()) +
                                " dimensions");
    }
}

// The flat index of Nb's value for bin k and frame t under broadcasting to (F, T).
struct Broadcast {
    Index bin_step, frame_step;
};

template <class U>
Broadcast broadcast_to(const NdArray<U>& nb, Index F, Index T) {
    const Shape& s = nb.shape();
    auto fits = [](Index extent, Index target) { return extent == target || extent == 1; };
    if (s.empty()) return {0, 0};
    if (s.size() == 1 && fits(s[0], T)) return {0, s[0] == 1 ? 0 : 1};
    if (s.size() == 2 && fits(s[0], F) && fits(s[1], T)) return {s[0] == 1 ? 0 : s[1], s[1] == 1 ? 0 : 1};
    throw InvalidValueError("the noise PSD does not broadcast to the spectrum's (bins, frames)");
}

}  // namespace

template <class T, class U>
NdArray<double> post_filter(const Spectrum<T>& Y, const NdArray<U>& Nb, const UBFConfig& cfg,
                            const std::optional<std::vector<double>>& floor) {
    using V = common_real_t<T, U>;
    require_grid(Y, "the beam spectrum");
    const Index F = Y.dim(0), frames = Y.dim(1);
    if (frames == 0) throw InvalidValueError("the post filter needs at least one frame");
    const Broadcast nb = broadcast_to(Nb, F, frames);
    if (floor && floor->size() != 1 && static_cast<Index>(floor->size()) != F) {
        throw InvalidValueError("the gain floor needs one value or one per bin");
    }
    NdArray<V> gamma(Shape{F, frames});
    for (Index k = 0; k < F; ++k) {
        for (Index t = 0; t < frames; ++t) {
            const V magnitude = static_cast<V>(std::abs(Y[k * frames + t]));
            const V noise = static_cast<V>(Nb[k * nb.bin_step + t * nb.frame_step]);
            gamma[k * frames + t] = (magnitude * magnitude) / nan_max(noise, static_cast<V>(1e-20));
        }
    }
    const V xi_min = static_cast<V>(std::pow(10.0, cfg.post_xi_min_db / 10.0));
    const V a = static_cast<V>(cfg.post_decision_directed), b = static_cast<V>(1.0 - cfg.post_decision_directed);
    const V xi_max = static_cast<V>(kXiMax);
    std::vector<V> xi_prev(static_cast<std::size_t>(F));
    for (Index k = 0; k < F; ++k) xi_prev[k] = nan_max(gamma[k * frames] - V(1), xi_min);  // before substitution
    for (Index i = 0; i < gamma.size(); ++i) {
        V& g = gamma[i];
        if (std::isnan(g)) g = V(1);
        if (std::isinf(g)) g = g > 0 ? xi_max : V(0);
        g = nan_min(g, xi_max);
    }
    NdArray<double> G(Shape{F, frames});
    for (Index t = 0; t < frames; ++t) {
        for (Index k = 0; k < F; ++k) {
            const V ratio = gamma[k * frames + t];
            const V xi = nan_clip(a * xi_prev[k] + b * nan_max(ratio - V(1), V(0)), xi_min, xi_max);
            const V g = xi / (V(1) + xi);
            G[k * frames + t] = static_cast<double>(g);
            xi_prev[k] = nan_clip((g * g) * ratio, xi_min, xi_max);
        }
    }
    if (std::optional<NdArray<double>> smoothed = smooth_f_(G, cfg.post_smooth_f_bins)) G = std::move(*smoothed);
    const double at = cfg.post_smooth_t;
    for (Index k = 0; k < F; ++k) {
        double acc = G[k * frames];
        for (Index t = 0; t < frames; ++t) {
            acc = at * acc + (1.0 - at) * G[k * frames + t];
            G[k * frames + t] = acc;
        }
    }
    for (Index k = 0; k < F; ++k) {
        const double fl = !floor ? std::pow(10.0, cfg.post_floor_db / 20.0) : (*floor)[floor->size() == 1 ? 0 : k];
        for (Index t = 0; t < frames; ++t) {
            double& g = G[k * frames + t];
            g = std::pow(nan_max(nan_min(g, 1.0), fl), cfg.post_exponent);
        }
    }
    return G;
}

std::vector<double> floor_profile(Index F, long long sr, long long nfft, const UBFConfig& cfg) {
    const double lo = std::pow(10.0, cfg.post_floor_db / 20.0);
    if (!cfg.post_floor_hf_db) return std::vector<double>(static_cast<std::size_t>(std::max<Index>(F, 0)), lo);
    const double hi = std::pow(10.0, *cfg.post_floor_hf_db / 20.0);
    const double spacing = bin_spacing_hz(nfft, sr);
    std::vector<double> out(static_cast<std::size_t>(nfft / 2 + 1));
    for (std::size_t k = 0; k < out.size(); ++k) {
        const double f = static_cast<double>(k) * spacing;
        const double t = nan_clip(std::log2(std::max(f, 1e-06) / cfg.post_hf_corner) + 0.5, 0.0, 1.0);
        out[k] = lo * std::pow(hi / lo, t);
    }
    return out;
}

template <class T>
NdArray<T> decision_directed_(const BinGrid<T>& gamma, double alpha, double floor) {
    require_grid(gamma, "the a-posteriori SNR");
    const Index F = gamma.dim(0), frames = gamma.dim(1);
    const T fl = static_cast<T>(floor);
    NdArray<T> ml(gamma.shape());
    for (Index i = 0; i < ml.size(); ++i) ml[i] = nan_max(gamma[i] - T(1), fl);
    if (alpha <= 0.0) return ml;
    if (frames == 0) throw InvalidValueError("the decision-directed recursion needs at least one frame");
    const T a = static_cast<T>(alpha), b = static_cast<T>(1.0 - alpha);
    NdArray<T> xi(gamma.shape());
    for (Index k = 0; k < F; ++k) {
        T prev = ml[k * frames];
        for (Index t = 0; t < frames; ++t) {
            const T x = a * prev + b * ml[k * frames + t];
            xi[k * frames + t] = x;
            const T g = x / (T(1) + x);
            prev = nan_max((g * g) * gamma[k * frames + t], fl);
        }
    }
    return xi;
}

template <class T>
NdArray<double> lsa_gain_(const NdArray<T>& xi, const NdArray<T>& gamma) {
    if (xi.shape() != gamma.shape()) throw InvalidValueError("the a-priori and a-posteriori SNR must have one shape");
    NdArray<T> v(xi.shape());
    NdArray<double> wiener(xi.shape());
    for (Index i = 0; i < xi.size(); ++i) {
        const T w = xi[i] / (T(1) + xi[i]);
        wiener[i] = static_cast<double>(w);
        v[i] = nan_clip(w * gamma[i], static_cast<T>(1e-06), static_cast<T>(500.0));
    }
    const NdArray<double> e1 = exp1(v);
    for (Index i = 0; i < wiener.size(); ++i) wiener[i] = wiener[i] * std::exp(0.5 * e1[i]);
    return wiener;
}

template <class T>
BinGrid<T> ceps_smooth_(const BinGrid<T>& G, long long sr, long long, double a_low, double a_high, long long env_q) {
    require_grid(G, "the gain");
    const Index F = G.dim(0), frames = G.dim(1);
    if (F < 2 || frames == 0) throw InvalidValueError("cepstral smoothing needs at least two bins and one frame");
    if (sr <= 0) throw InvalidValueError("cepstral smoothing needs a positive sampling rate");
    const Index N = 2 * (F - 1), Q = N;
    dsp::RealFft<T> fft(static_cast<int>(N));
    std::vector<std::complex<T>> half(static_cast<std::size_t>(F));
    std::vector<T> cepstrum(static_cast<std::size_t>(N));
    NdArray<T> C(Shape{Q, frames});
    for (Index t = 0; t < frames; ++t) {
        for (Index k = 0; k < F; ++k) half[k] = std::log(nan_max(G[k * frames + t], static_cast<T>(0.0001)));
        fft.inverse(half, cepstrum);
        for (Index q = 0; q < Q; ++q) C[q * frames + t] = cepstrum[q] / static_cast<T>(N);
    }
    const double rate = static_cast<double>(sr);  // cancels up to rounding: the range follows from N
    const auto q_lo = static_cast<Index>(std::trunc((rate / 400.0) / (rate / static_cast<double>(N))));
    const auto q_hi = static_cast<Index>(std::trunc((rate / 60.0) / (rate / static_cast<double>(N))));
    std::vector<double> alpha(static_cast<std::size_t>(Q), a_high);
    const Index envelope = std::clamp<Index>(static_cast<Index>(env_q), 0, Q);
    for (Index q = 0; q < envelope; ++q) alpha[q] = alpha[Q - 1 - q] = a_low;
    std::vector<double> acc(static_cast<std::size_t>(Q)), a(alpha.size());
    std::vector<T> column(static_cast<std::size_t>(q_hi > q_lo ? q_hi - q_lo : 0));
    for (Index q = 0; q < Q; ++q) acc[q] = static_cast<double>(C[q * frames]);
    NdArray<T> out(Shape{Q, frames});
    for (Index t = 0; t < frames; ++t) {
        a = alpha;
        if (q_hi > q_lo) {
            for (Index q = q_lo; q < q_hi; ++q) column[q - q_lo] = C[q * frames + t];
            const Index k = q_lo + static_cast<Index>(argmax(std::span<const T>(column)));
            for (Index q = std::max<Index>(0, k - 1); q < std::min(k + 2, Q); ++q) a[q] = a_low;
            for (Index q = std::max<Index>(0, Q - k - 1); q < std::min(Q - k + 2, Q); ++q) a[q] = a_low;
        }
        for (Index q = 0; q < Q; ++q) {
            acc[q] = a[q] * acc[q] + (1.0 - a[q]) * static_cast<double>(C[q * frames + t]);
            out[q * frames + t] = static_cast<T>(acc[q]);
        }
    }
    BinGrid<T> smoothed(Shape{F, frames});
    std::vector<std::complex<T>> spectrum(static_cast<std::size_t>(F));
    for (Index t = 0; t < frames; ++t) {
        for (Index q = 0; q < Q; ++q) cepstrum[q] = out[q * frames + t];
        fft.forward(cepstrum, spectrum);
        for (Index k = 0; k < F; ++k) smoothed[k * frames + t] = nan_clip(std::exp(spectrum[k].real()), T(0), T(1));
    }
    return smoothed;
}

std::vector<double> band_gain_(Index F, long long sr, long long nfft, std::optional<double> lp, double lp_w,
                               std::optional<double> hp, double hp_w) {
    std::vector<double> g(static_cast<std::size_t>(std::max<Index>(F, 0)), 1.0);
    if (!lp && !hp) return g;
    if (F != nfft / 2 + 1) throw InvalidValueError("the band gain needs nfft/2 + 1 bins");
    const double spacing = bin_spacing_hz(nfft, sr);
    for (Index k = 0; k < F; ++k) {
        const double f = static_cast<double>(k) * spacing;
        if (lp) {
            const double t = nan_clip((f - (*lp - lp_w / 2.0)) / std::max(lp_w, 1.0), 0.0, 1.0);
            g[k] = g[k] * (0.5 * (1.0 + std::cos(std::numbers::pi * t)));
        }
        if (hp) {
            const double t = nan_clip(((*hp + hp_w / 2.0) - f) / std::max(hp_w, 1.0), 0.0, 1.0);
            g[k] = g[k] * (0.5 * (1.0 + std::cos(std::numbers::pi * t)));
        }
    }
    return g;
}

#define KVR_POST_FILTER(T, U)                                                                     \
    template NdArray<double> post_filter(const Spectrum<T>&, const NdArray<U>&, const UBFConfig&, \
                                         const std::optional<std::vector<double>>&);
KVR_POST_FILTER(float, float)
KVR_POST_FILTER(float, double)
KVR_POST_FILTER(double, float)
KVR_POST_FILTER(double, double)
#undef KVR_POST_FILTER
template NdArray<float> decision_directed_(const BinGrid<float>&, double, double);
template NdArray<double> decision_directed_(const BinGrid<double>&, double, double);
template NdArray<double> lsa_gain_(const NdArray<float>&, const NdArray<float>&);
template NdArray<double> lsa_gain_(const NdArray<double>&, const NdArray<double>&);
template BinGrid<float> ceps_smooth_(const BinGrid<float>&, long long, long long, double, double, long long);
template BinGrid<double> ceps_smooth_(const BinGrid<double>&, long long, long long, double, double, long long);

}  // namespace kvr::calibrator
