// reset(): every running state of the engine back to its starting value, working values from the calibration
// copies (never aliasing them), the post-filter strengths decided from the tuning and the calibration's meta.
#include <algorithm>
#include <cmath>

#include "calibrator/stages/beamformer.h"
#include "calibrator/stages/stft_internal.h"
#include "calibrator/stream/construction_internal.h"
#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

namespace {

void reset_trackers(StreamState& s, RunState& r) {
    const UBFConfig& c = s.cfg;
    const double bias = std::max(c.live_noise_bias, 1e-06);
    r.trk_b.reset();
    r.trk_n.reset();
    const bool live_seed = c.live_noise && c.live_floor_seed == "live";
    r.n_pause = 0;
    r.nb_pm.reset();
    if (!s.live) return;
    std::optional<RVec> seed_b;
    if (!live_seed) {
        seed_b = s.nb_cal;
        for (double& v : *seed_b) v /= bias;
    }
    r.trk_b.emplace(s.F, s.live_win, s.live_alpha, seed_b);
    if (!s.beam.B) return;
    std::optional<RVec> n0;
    if (s.kappa_cal && !live_seed) {
        n0 = s.nb_cal;
        for (std::size_t k = 0; k < n0->size(); ++k) (*n0)[k] = (*n0)[k] / bias / std::max((*s.kappa_cal)[k], 1e-20);
    }
    r.trk_n.emplace(s.F, s.live_win, s.live_alpha, n0);
}

void reset_levels(StreamState& s, RunState& r, const MetaReader& meta) {
    const UBFConfig& c = s.cfg;
    r.agc_db = s.agc_db0;
    r.agc_speech_s = 0.0;
    r.sp_p = 0.0;
    r.agc_lvl.reset();
    if (const auto tl = meta.number("talker_level_db"); tl && c.live_agc) {
        r.agc_db = std::clamp(c.agc_target_dbfs - *tl, -20.0, 20.0);
    }
    r.agc_prev = std::pow(10.0, r.agc_db / 20.0);
    r.kp_fresh = c.level_free;
    r.lvl_off = 0.0;
    r.lvl_sp.reset();
    r.lvl_ref = meta.number("speech_band_db");
    r.calm_fresh = c.level_free;
    r.kp_b = s.nb_cal;
    r.kp_n = s.nb_cal;
    if (s.kappa_cal) {
        for (std::size_t k = 0; k < r.kp_n.size(); ++k) r.kp_n[k] /= std::max((*s.kappa_cal)[k], 1e-20);
    }
}

void reset_strengths(StreamState& s, RunState& r, const MetaReader& meta) {
    const UBFConfig& c = s.cfg;
    const bool small = s.M <= 2;
    r.stat_nr = c.calib_stat_nr;
    if (c.stat_nr_from_cal) {
        const double sn = meta.number("stat_nr").value_or(small ? 1.0 : 0.0);
        r.stat_nr = std::max(r.stat_nr, sn);
    }
    r.dyn_post = c.dyn_post;
    if (c.dyn_from_cal) {
        const auto dv = meta.number("dyn_post");
        r.dyn_post = dv ? *dv : (small ? 1.0 : c.dyn_post);
    }
    r.speech_floor_db = c.post_speech_floor_db;
    if (c.speech_floor_from_cal) {
        if (meta.has_key("speech_floor_db")) {
            r.speech_floor_db = meta.number("speech_floor_db");
        } else if (small) {
            r.speech_floor_db.reset();
        }
    }
}

void reset_live_dereverb(StreamState& s, RunState& r, TraceSeries& t) {
    const auto K = static_cast<Index>(s.wpe_taps * s.M);
    const auto nb = static_cast<Index>(s.lw_bins.size());
    r.lw_G = CArray({nb, K, s.M});
    r.lw_Ri = CArray({nb, K, K});
    for (Index b = 0; b < nb; ++b) {
        for (Index i = 0; i < K; ++i) (*r.lw_Ri)(b, i, i) = cplx(s.cfg.live_wpe_init, 0.0);
    }
    r.lw_sp.assign(static_cast<std::size_t>(nb), 0.0);
    r.lw_sp_seeded = false;
    r.lw_r = 0.0;
    t.wpe_dr_trace.clear();
    t.wpe_trace.clear();
}

void reset_live_beam(StreamState& s, RunState& r) {
    BeamState& beam = s.beam;
    beam.w = *s.w_cal;
    beam.wc = beam.w;
    for (Index i = 0; i < beam.wc.size(); ++i) beam.wc[i] = std::conj(beam.wc[i]);
    r.Phi = CArray({s.F, s.M, s.M});
    r.Phi_s = RVec(static_cast<std::size_t>(s.F), 0.0);
    r.ln_k = 0;
    beam.d = *s.d_cal;
    beam.B = blocking_matrix(*beam.d);
    beam.Bc = *beam.B;
    for (Index i = 0; i < beam.Bc->size(); ++i) (*beam.Bc)[i] = std::conj((*beam.Bc)[i]);
    r.Rx = CArray({s.F, s.M, s.M});
    r.Rx_s = RVec(static_cast<std::size_t>(s.F), 0.0);
}

}  // namespace

void reset_state(StreamState& s) {
    RunState& r = s.run;
    const long long keep = s.nfft - s.hop;
    r.buf.assign(static_cast<std::size_t>(s.nfft * s.M), 0.0);
    r.buf_rows = keep;
    r.ola.assign(static_cast<std::size_t>(s.nfft), 0.0);
    r.olanorm.assign(static_cast<std::size_t>(s.nfft), 0.0);
    r.discard = keep;
    r.n_in = r.n_out = 0;
    r.hp_zi.reset();
    r.xh = CArray({s.wpe_delay + s.wpe_taps, s.F, s.M});
    r.xh_head = 0;
    r.acc_stat.reset();
    r.acc_ndyn.reset();
    r.acc_dyn_g.reset();
    r.dyn_hang_prev.reset();
    r.gate_acc.reset();
    r.gate_hold = 0;
    r.gate_peak = 0.0;
    r.dd_prev.reset();
    r.gate_ring.assign(static_cast<std::size_t>(s.gate_att), 0.0);
    r.gg_db = 0.0;
    r.wind_acc = 0.0;
    r.wind_exc_acc.reset();
    r.wind_pick.reset();
    r.flushed = false;
    r.nb = s.nb_cal;
    r.kappa = s.kappa_cal;
    r.gate_thr = s.thr_cal;
    reset_trackers(s, r);
    const MetaReader meta(s.cal.meta);
    reset_levels(s, r, meta);

    // Second half: wind, masks, post filter, live dereverberation and live beam.
    r.calm_lf = meta.number("wind_lf_ref");
    r.calm_lf_ch.reset();
    if (auto list = meta.number_list("wind_lf_ref_ch"); list && !list->empty()) r.calm_lf_ch = std::move(*list);
    r.lfmid_env.reset();
    r.heavy_state = false;
    r.heavy = 0.0;
    r.fm_acc.reset();
    r.fm_auto = 0.0;
    r.fm_raw.reset();
    r.pf_run = 0;
    r.last_pause = true;
    r.ng_Phi.reset();
    r.abm_zy.reset();
    r.abm_yy.reset();
    if (s.beam.B && s.M >= 2) {
        r.abm_zy = CArray({s.F, s.M - 1});
        r.abm_yy = RVec(static_cast<std::size_t>(s.F), 0.0);
    }
    r.lb_a = 0.0;
    r.lb_out.reset();
    r.lb_out_active = false;
    r.lb_pb.reset();
    r.lb_po.reset();
    s.traces.lb_trace.clear();
    s.traces.lb_ex.clear();
    reset_strengths(s, r, meta);
    r.nr_sp.reset();
    r.nr_s = s.cfg.nr_auto_init;
    r.nr_spa = tc_to_alpha_(2.0, s.hop, s.sr);
    r.nr_sa = tc_to_alpha_(1.0, s.hop, s.sr);
    s.traces.snr_trace.clear();
    r.ng_a = tc_to_alpha_(s.cfg.noise_guard_tc_s, s.hop, s.sr);
    r.lw_dr.assign(4, 1e-20);
    r.lw_ra = tc_to_alpha_(1.0, s.hop, s.sr);
    r.lw_spa = tc_to_alpha_(1.0, s.hop, s.sr);
    if (s.lw) reset_live_dereverb(s, r, s.traces);
    if (s.ln) reset_live_beam(s, r);
}

}  // namespace kvr::calibrator::stream
