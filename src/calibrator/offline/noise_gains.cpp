// The enhancer's first gain stages: the stationary noise reduction on a calibrated beam and the post filter,
// each a real gain per bin and frame that becomes the total gain Gtot.
#include <algorithm>
#include <cmath>

#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/stft_internal.h"
#include "calibrator/stages/noise_tracking.h"
#include "calibrator/stages/post_filter.h"
#include "calibrator/stages/post_filter_internal.h"

namespace kvr::calibrator {

namespace {

BinGrid<double> beam_power_grid(const ComplexGrid& Y) {
    BinGrid<double> P(Y.shape());
    for (Index i = 0; i < Y.size(); ++i) P[i] = std::norm(Y[i]);
    return P;
}

// The stationary gain of Y against Nb: decision-directed SNR, LSA or Wiener law (NaN passes as 1), smoothing
// across bins then frames, floor, exponent.
BinGrid<double> stationary_gain(const ComplexGrid& Y, const BinGrid<double>& Nb, const UBFConfig& cfg) {
    BinGrid<double> gamma = beam_power_grid(Y);
    for (Index i = 0; i < gamma.size(); ++i) gamma[i] /= std::max(Nb[i], 1e-20);
    const BinGrid<double> xi = decision_directed_(gamma, cfg.dd_alpha, 0.0);
    BinGrid<double> g = cfg.nr_law == "lsa" ? lsa_gain_(xi, gamma) : BinGrid<double>(xi.shape());
    for (Index i = 0; i < g.size(); ++i) {
        if (cfg.nr_law != "lsa") g[i] = xi[i] / (1.0 + xi[i]);
        g[i] = std::isnan(g[i]) ? 1.0 : std::clamp(g[i], 0.0, 1.0);
    }
    if (auto smoothed = smooth_f_(g, cfg.post_smooth_f_bins)) g = std::move(*smoothed);
    if (auto smoothed = smooth_t_(g, cfg.post_smooth_t)) g = std::move(*smoothed);
    const double fl = std::pow(10.0, cfg.calib_nr_floor_db / 20.0);
    for (Index i = 0; i < g.size(); ++i) g[i] = std::pow(std::max(g[i], fl), cfg.calib_stat_nr);
    return g;
}

// Null-beam power smoothed along frames and scaled per bin to the beam's speech-absent power.
template <class T>
BinGrid<double> null_noise(const PipelineState<T>& s) {
    const BinGrid<double>& Pnull = *s.Pnull;
    const Index F = Pnull.dim(0), T_ = Pnull.dim(1);
    const double a = tc_to_alpha_(s.cfg.null_smooth_t, s.cfg.hop, s.sr);
    BinGrid<double> out(Pnull.shape());
    for (Index f = 0; f < F; ++f) {
        double acc = Pnull(f, 0), num = 0.0, den = 0.0;
        for (Index t = 0; t < T_; ++t) {
            acc = a * acc + (1.0 - a) * Pnull(f, t);
            out(f, t) = acc;
            const double wgt = 1.0 - s.p(f, t);
            num += std::norm((*s.Y)(f, t)) * wgt;
            den += acc * wgt;
        }
        const double kappa = num / (den + 1e-20);
        for (Index t = 0; t < T_; ++t) out(f, t) *= kappa;
    }
    return out;
}

// The residual tilt: up to residual_tilt_db (reached four octaves above the corner) where speech is absent.
template <class T>
void residual_tilt(const PipelineState<T>& s, BinGrid<double>& G) {
    const Index F = G.dim(0), T_ = G.dim(1), Tp = s.p.dim(1);
    for (Index k = 0; k < F; ++k) {
        const double f = static_cast<double>(k) * static_cast<double>(s.sr) / static_cast<double>(s.cfg.nfft);
        const double oct_above = std::max(std::log2(std::max(f, 1e-6) / s.cfg.residual_tilt_corner), 0.0);
        const double tilt_db = s.cfg.residual_tilt_db * std::min(oct_above / 4.0, 1.0);
        for (Index t = 0; t < T_; ++t) {
            const double pT = s.p(k, std::min(t, Tp - 1));
            G(k, t) *= std::pow(10.0, tilt_db * (1.0 - pT) / 20.0);
        }
    }
}

}  // namespace

template <class T>
void stage_stationary_nr_(PipelineState<T>& s) {
    s.Gtot = BinGrid<double>({s.F, s.Y->dim(1)}, 1.0);
    if ((s.calib_record() || s.args.cal) && s.cfg.calib_stat_nr > 0) s.Gtot = stationary_gain(*s.Y, *s.Nb, s.cfg);
}

template <class T>
void stage_post_filter_(PipelineState<T>& s) {
    BinGrid<double> Nb = *s.Nb;
    if (s.cfg.post_noise_from == "null" && s.Pnull) {
        Nb = null_noise(s);
    } else if (s.cfg.post_noise_from == "beam") {
        Nb = noise_psd_min_stats(beam_power_grid(*s.Y), s.sr, s.cfg.hop, s.cfg.noise_track_tc_s, s.cfg.noise_tc_s);
    }
    for (Index i = 0; i < Nb.size(); ++i) Nb[i] = std::max(Nb[i], 1e-20) * s.cfg.post_overest;
    BinGrid<double> G = post_filter(*s.Y, Nb, s.cfg, floor_profile(s.F, s.sr, s.cfg.nfft, s.cfg));
    if (s.cfg.residual_tilt_db < 0) residual_tilt(s, G);
    s.Nb = std::move(Nb);
    s.Gtot = G;
    s.G = std::move(G);
}

#define KVR_PIPELINE_GAINS(T)                              \
    template void stage_stationary_nr_(PipelineState<T>&); \
    template void stage_post_filter_(PipelineState<T>&);
KVR_PIPELINE_GAINS(float)
KVR_PIPELINE_GAINS(double)
#undef KVR_PIPELINE_GAINS

}  // namespace kvr::calibrator
