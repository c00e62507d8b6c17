#include "calibrator/stages/noise_tracking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calibrator/base/stats.h"
#include "calibrator/stages/stft_internal.h"

namespace kvr::calibrator {
namespace {

// The tracker over Ps (F, T) of value type V: N[:, t]*1.5 in V, widened to double. Holds at most five columns
// besides its output: four closed sub-window minima in a ring and the running minimum.
template <class V>
NdArray<double> track_minima(const NdArray<V>& Ps, Index sub_window) {
    const Index bins = Ps.dim(0), frames = Ps.dim(1);
    constexpr std::size_t kSubWindows = 4;
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> cur(static_cast<std::size_t>(bins), inf);
    std::array<std::vector<double>, kSubWindows> closed;
    std::size_t queued = 0, oldest = 0;
    NdArray<double> N(Shape{bins, frames});
    for (Index t = 0; t < frames; ++t) {
        for (Index k = 0; k < bins; ++k) cur[k] = nan_min(cur[k], static_cast<double>(Ps[k * frames + t]));
        if ((t + 1) % sub_window == 0) {
            if (queued < kSubWindows) {
                closed[(oldest + queued) % kSubWindows] = cur;
                ++queued;
            } else {  // the newest replaces the oldest
                closed[oldest] = cur;
                oldest = (oldest + 1) % kSubWindows;
            }
            std::fill(cur.begin(), cur.end(), inf);
        }
        for (Index k = 0; k < bins; ++k) {
            double low = cur[k];
            for (std::size_t q = 0; q < queued; ++q) low = nan_min(low, closed[q][k]);
            // The minimum is an exact copy of a value of Ps, so the bias factor applies in Ps's precision.
            N[k * frames + t] = static_cast<double>(static_cast<V>(low) * static_cast<V>(1.5));
        }
    }
    return N;
}

}  // namespace

template <class T>
NdArray<double> noise_psd_min_stats(const BinGrid<T>& P, long long sr, long long hop, double win_s, double tc_s) {
    if (P.ndim() != 2) {
        throw InvalidValueError("the noise tracker needs a periodogram shaped (bins, frames), got " +
                                std::to_string(P.ndim()) + " dimensions");
    }
    if (hop < 1) throw InvalidValueError("the noise tracker needs a hop of at least 1 sample");
    const double span = win_s * static_cast<double>(sr) / static_cast<double>(hop);
    if (!std::isfinite(span)) throw InvalidValueError("the noise tracker's search window is not a finite length");
    const Index window = std::max<Index>(2, static_cast<Index>(std::trunc(std::clamp(span, -1.0, 1e15))));
    const Index sub_window = std::max<Index>(1, window / 4);
    const std::optional<NdArray<double>> smoothed = smooth_t_(P, tc_to_alpha_(tc_s, hop, sr));
    return smoothed ? track_minima(*smoothed, sub_window) : track_minima(P, sub_window);
}

template <class A, class B>
NdArray<double> speech_presence(const BinGrid<A>& P_ref, const BinGrid<B>& N, const UBFConfig& cfg, long long) {
    using V = common_real_t<A, B>;
    if (P_ref.ndim() != 2 || P_ref.shape() != N.shape()) {
        throw InvalidValueError("speech presence needs a periodogram and a noise estimate of one (bins, frames) shape");
    }
    const double xi = std::pow(10.0, cfg.spp_xi_h1_db / 10.0);
    const double q = 1.0 - cfg.spp_prior;
    if (1.0 - q == 0.0) throw InvalidValueError("speech presence needs a prior above 0 (the prior odds divide by it)");
    const double c = (q / (1.0 - q)) * (1.0 + xi);
    // Scalars enter the working precision as they are: xi, 1 + xi and c each rounded once to V.
    const V xi_v = static_cast<V>(xi), one_plus_xi = static_cast<V>(1.0 + xi), c_v = static_cast<V>(c);
    const V floor_v = static_cast<V>(1e-20), cap = V(50);
    NdArray<V> p(P_ref.shape());
    for (Index i = 0; i < p.size(); ++i) {
        const V noise = static_cast<V>(N[i]);
        const V gamma = static_cast<V>(P_ref[i]) / (std::isnan(noise) || noise > floor_v ? noise : floor_v);
        V e = (gamma * xi_v) / one_plus_xi;
        if (!std::isnan(e) && e > cap) e = cap;
        p[i] = V(1) / (V(1) + c_v * std::exp(-e));
    }
    std::optional<NdArray<double>> smoothed = smooth_f_(p, cfg.spp_smooth_f_bins);
    if (smoothed) {
        if (std::optional<NdArray<double>> timed = smooth_t_(*smoothed, cfg.spp_smooth_t)) smoothed = std::move(timed);
    } else {
        smoothed = smooth_t_(p, cfg.spp_smooth_t);
    }
    // Clipping keeps NaN; without smoothing it runs in V.
    NdArray<double> out(p.shape());
    for (Index i = 0; i < out.size(); ++i) {
        out[i] = smoothed ? nan_clip_unit((*smoothed)[i]) : static_cast<double>(nan_clip_unit(p[i]));
    }
    return out;
}

template NdArray<double> noise_psd_min_stats(const BinGrid<float>&, long long, long long, double, double);
template NdArray<double> noise_psd_min_stats(const BinGrid<double>&, long long, long long, double, double);
template NdArray<double> speech_presence(const BinGrid<float>&, const BinGrid<float>&, const UBFConfig&, long long);
template NdArray<double> speech_presence(const BinGrid<float>&, const BinGrid<double>&, const UBFConfig&, long long);
template NdArray<double> speech_presence(const BinGrid<double>&, const BinGrid<float>&, const UBFConfig&, long long);
template NdArray<double> speech_presence(const BinGrid<double>&, const BinGrid<double>&, const UBFConfig&, long long);

}  // namespace kvr::calibrator
