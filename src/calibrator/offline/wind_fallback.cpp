// The enhancer's wind and omni fallback: the recording's wind facts for the calibration record, and the
// level-matched crossfade of the calmest capsule into the beam below the cutoff in windy frames.
#include <cmath>
#include <span>

#include "calibrator/base/stats.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/omni_score.h"
#include "calibrator/stages/wind.h"

namespace kvr::calibrator {

template <class T>
void stage_wind_(PipelineState<T>& s) {
    s.wind_ev.reset();
    s.wind_meta = nlohmann::ordered_json::object();
    if (!s.cfg.wind_fallback || s.M < 2) return;
    s.wind_ev = s.wind_ev_pre ? *s.wind_ev_pre : wind_evidence(s.X, s.sr, s.cfg.nfft, s.cfg.hop);
    const std::vector<double> score = omni_score(s.X, s.sr, s.cfg.nfft);
    const Index omni_ch = static_cast<Index>(argmax(std::span<const double>(score)));
    std::vector<Index> lo;
    for (Index k = 0; k < s.F; ++k) {
        const double fw = static_cast<double>(k) * static_cast<double>(s.sr) / static_cast<double>(s.cfg.nfft);
        if (fw > 20.0 && fw < 300.0) lo.push_back(k);
    }
    const double nlo = static_cast<double>(lo.size());
    std::vector<double> lf(static_cast<std::size_t>(s.T_));
    std::vector<std::vector<double>> lf_ch(static_cast<std::size_t>(s.M), std::vector<double>(lf.size()));
    std::vector<double> ms_ch(static_cast<std::size_t>(s.M), 0.0);
    for (Index t = 0; t < s.T_; ++t) {
        double all = 0.0;
        for (Index m = 0; m < s.M; ++m) {
            double band = 0.0;
            for (Index k : lo) band += std::norm(std::complex<double>(s.X(k, t, m)));
            all += band;
            lf_ch[static_cast<std::size_t>(m)][static_cast<std::size_t>(t)] = 10.0 * std::log10(band / nlo + 1e-20);
        }
        lf[static_cast<std::size_t>(t)] = 10.0 * std::log10(all / (nlo * static_cast<double>(s.M)) + 1e-20);
    }
    for (Index i = 0; i < s.X.size(); ++i) {
        ms_ch[static_cast<std::size_t>(i % s.M)] += std::norm(std::complex<double>(s.X[i]));
    }
    const double cells = static_cast<double>(s.F * s.T_);
    double gy = 0.0;
    for (Index i = 0; i < s.Y->size(); ++i) gy += std::norm((*s.Y)[i]);
    gy = std::sqrt(gy / static_cast<double>(s.Y->size()) + 1e-20);
    const double go = std::sqrt(ms_ch[static_cast<std::size_t>(omni_ch)] / cells + 1e-20);
    std::vector<double> ref_ch, gain_ch;
    for (Index m = 0; m < s.M; ++m) {
        ref_ch.push_back(percentile(std::span<const double>(lf_ch[static_cast<std::size_t>(m)]), 25.0));
        gain_ch.push_back(gy / std::max(std::sqrt(ms_ch[static_cast<std::size_t>(m)] / cells + 1e-20), 1e-20));
    }
    s.wind_meta["omni_ch"] = omni_ch;
    s.wind_meta["wind_lf_ref"] = percentile(std::span<const double>(lf), 25.0);
    s.wind_meta["wind_gain"] = gy / std::max(go, 1e-20);
    s.wind_meta["wind_lf_ref_ch"] = ref_ch;
    s.wind_meta["wind_gain_ch"] = gain_ch;
    if (p90_(*s.wind_ev) > s.cfg.wind_onset) {
        const int calm_ch = calmest_channel(s.X, s.sr, s.cfg.nfft, *s.wind_ev, s.cfg.wind_onset);
        // The crossfade runs in the spectrum's precision (the beam rounded to it for a single-precision run).
        s.Y = apply_wind_fallback(s.Y->template cast<std::complex<T>>(), s.X, calm_ch, *s.wind_ev, s.cfg.wind_onset,
                                  s.cfg.wind_full, s.sr, s.cfg.nfft, s.cfg.wind_cutoff_hz);
        s.T_ = s.Y->dim(1);
        s.wind_meta["wind_pick"] = calm_ch;
    }
}

template void stage_wind_(PipelineState<float>&);
template void stage_wind_(PipelineState<double>&);

}  // namespace kvr::calibrator
