// The noise stages of the frame step: null-beam reference with the adaptive blocking matrix, live noise floor and
// pauses, live kappa and gate thresholds, automatic noise-reduction strength, stationary noise reduction and the
// dynamic post filter with the speech-presence floor. Each works in place on the frame scratch; an accumulator is
// made once, on the first frame after reset that needs it. DSP kernel file: the stage loops are long by nature.
#include <algorithm>
#include <cmath>

#include "calibrator/base/filters_internal.h"
#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

namespace {

double mean_over(const Mask& mask, std::span<const double> v) {
    double sum = 0.0;
    long long n = 0;
    for (std::size_t k = 0; k < mask.size(); ++k) {
        if (mask[k]) {
            sum += v[k];
            ++n;
        }
    }
    return n > 0 ? sum / static_cast<double>(n) : std::nan("");
}

}  // namespace

double lsa_bin_gain(double xi, double gamma) {
    const double w = xi / (1.0 + xi);
    const double v = std::isnan(w * gamma) ? w * gamma : std::clamp(w * gamma, 1e-06, 500.0);
    const double e1 = std::isnan(v) ? v : (v <= 1.0 ? exp1_series_(v) : exp1_continued_fraction_(v));
    return w * std::exp(0.5 * e1);
}

namespace {

double gain_law(const UBFConfig& cfg, double xi, double gamma) {
    const double g = cfg.nr_law == "lsa" ? lsa_bin_gain(xi, gamma) : xi / (1.0 + xi);
    return std::isnan(g) ? 1.0 : std::clamp(g, 0.0, 1.0);
}

// acc <- a * acc + (1 - a) * v, seeding acc with v when absent (the storage is made once per reset).
void smooth_into(std::optional<RVec>& acc, double a, std::span<const double> v) {
    if (!acc) acc.emplace(v.begin(), v.end());
    for (std::size_t k = 0; k < v.size(); ++k) (*acc)[k] = a * (*acc)[k] + (1.0 - a) * v[k];
}

void live_kappa_and_thresholds(StreamState& s, std::span<const double> Nb_min, bool pause_now, bool by_pause,
                               double ap) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    if (c.live_kappa && s.kappa_cal) {
        const double b = std::pow(10.0, c.live_kappa_bound_db / 10.0);
        if (by_pause && pause_now) {
            if (r.kp_fresh) {
                r.kp_b = fr.Py;
                r.kp_n = fr.Pn_now;
                r.kp_fresh = false;
            } else {
                for (Index k = 0; k < s.F; ++k) {
                    r.kp_b[k] = ap * r.kp_b[k] + (1.0 - ap) * fr.Py[k];
                    r.kp_n[k] = ap * r.kp_n[k] + (1.0 - ap) * fr.Pn_now[k];
                }
            }
        }
        for (Index k = 0; k < s.F; ++k) {
            const double kk = by_pause ? r.kp_b[k] / std::max(r.kp_n[k], 1e-20) : Nb_min[k] / fr.Nn_min[k];
            const double cal = (*s.kappa_cal)[k];
            (*r.kappa)[k] = std::clamp(kk, cal / b, cal * b);
        }
    }
    if (c.live_gate && s.thr_cal && s.thr_cal->size() == s.gate_masks.size()) {
        for (std::size_t j = 0; j < s.gate_masks.size(); ++j) {
            const double nb = mean_over(s.gate_masks[j], Nb_min), nn = mean_over(s.gate_masks[j], fr.Nn_min);
            if (std::isnan(nb) || std::isnan(nn)) continue;  // a band without bins keeps its calibrated threshold
            const double thr = 10.0 * std::log10((nb + 1e-20) / nn);
            const double cal = (*s.thr_cal)[j];
            (*r.gate_thr)[j] = std::clamp(thr, cal - c.live_gate_bound_db, cal + c.live_gate_bound_db);
        }
    }
}

}  // namespace

// The null-beam reference Zn = B^H x and, with `abm`, the leakage of the beam output learnt in front-dominated
// bins and taken out of it.
void stage_null_beam(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    fr.has_Zn = false;
    if (!s.beam.B || s.M < 2) return;
    const Index F = s.F, M = s.M, J = M - 1;
    const cplx* Bc = s.beam.Bc->data();
    for (Index f = 0; f < F; ++f) {
        for (Index j = 0; j < J; ++j) {
            cplx z(0.0, 0.0);
            for (Index i = 0; i < M; ++i) z += Bc[(f * M + i) * J + j] * fr.X[f * M + i];
            fr.Zn[f * J + j] = z;
        }
    }
    fr.has_Zn = true;
    if (!s.cfg.abm) return;
    CArray& zy = *r.abm_zy;
    RVec& yy = *r.abm_yy;
    if (r.fm_raw) {
        const double u = 1.0 - s.abm_a;
        for (Index f = 0; f < F; ++f) {
            if (!((*r.fm_raw)[f] > s.cfg.abm_front && fr.Py[f] > 4.0 * r.nb[f])) continue;
            for (Index j = 0; j < J; ++j) zy[f * J + j] += u * (fr.Zn[f * J + j] * std::conj(fr.Y[f]) - zy[f * J + j]);
            yy[f] += u * (fr.Py[f] - yy[f]);
        }
    }
    for (Index f = 0; f < F; ++f) {
        for (Index j = 0; j < J; ++j) fr.Zn[f * J + j] -= zy[f * J + j] / (yy[f] + 1e-30) * fr.Y[f];
    }
}

// The live noise floor: the beam minimum and the detection floor, the pause decision, the floor update (continuous,
// or pause-gated after the seeding phase), the reference minimum, then live kappa and gate thresholds.
void stage_live_floor(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    if (!r.trk_b) return;
    const RVec& Nb_min = r.trk_b->update(fr.Py);
    for (Index k = 0; k < s.F; ++k) fr.det[k] = Nb_min[k] * c.live_noise_bias;
    bool pause_now =
        mean_over(s.speech_band, fr.Py) < std::pow(10.0, c.live_pause_db / 10.0) * mean_over(s.speech_band, fr.det);
    if (c.pause_front_max && r.fm_raw) {
        double num = 0.0, den = 0.0;
        for (Index k = 0; k < s.F; ++k) {
            if (!s.speech_band[k]) continue;
            num += (*r.fm_raw)[k] * fr.Py[k];
            den += fr.Py[k];
        }
        r.pf_run = num / (den + 1e-30) < *c.pause_front_max ? r.pf_run + 1 : 0;
        if (static_cast<double>(r.pf_run * s.hop) >= c.pause_front_hold_s * static_cast<double>(s.sr)) pause_now = true;
    }
    fr.pause_now = pause_now;
    const bool by_pause = c.live_noise_mode == "pause";
    const double ap = s.a_pause;
    if (c.live_noise) {
        if (!by_pause) {
            for (Index k = 0; k < s.F; ++k) r.nb[k] = std::max(fr.det[k], 1e-20);
        } else if (c.live_floor_seed == "live" && r.n_pause < c.live_floor_pauses) {
            if (pause_now) {
                if (r.n_pause == 0) {
                    r.nb_pm = fr.Py;
                } else {
                    for (Index k = 0; k < s.F; ++k) (*r.nb_pm)[k] = ap * (*r.nb_pm)[k] + (1.0 - ap) * fr.Py[k];
                }
                ++r.n_pause;
            }
            const double u = static_cast<double>(r.n_pause) / static_cast<double>(c.live_floor_pauses);
            for (Index k = 0; k < s.F; ++k) {
                const double start = c.level_free ? fr.det[k] : std::min(fr.det[k], s.nb_cal[k]);
                const double mix = r.n_pause == 0 ? start : (1.0 - u) * start + u * (*r.nb_pm)[k];
                r.nb[k] = std::max(mix, 1e-20);
            }
        } else if (pause_now) {
            for (Index k = 0; k < s.F; ++k) r.nb[k] = std::max(ap * r.nb[k] + (1.0 - ap) * fr.Py[k], 1e-20);
        }
    }
    if (!fr.has_Zn || !r.trk_n) return;
    const Index J = s.M - 1;
    for (Index k = 0; k < s.F; ++k) {
        double sum = 0.0;
        for (Index j = 0; j < J; ++j) sum += std::norm(fr.Zn[k * J + j]);
        fr.Pn_now[k] = sum / static_cast<double>(J);
    }
    const RVec& Nn = r.trk_n->update(fr.Pn_now);
    for (Index k = 0; k < s.F; ++k) fr.Nn_min[k] = std::max(Nn[k], 1e-20);
    live_kappa_and_thresholds(s, Nb_min, pause_now, by_pause, ap);
}

// Gtot starts at 1; the strength nr_s follows the smoothed loud-frame SNR against nr_auto_snr_db.
void stage_nr_strength(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    std::fill(fr.Gtot.begin(), fr.Gtot.end(), 1.0);
    fr.nr_s = 1.0;
    if (!s.cfg.nr_auto_snr_db) return;
    const double p = mean_over(s.speech_band, fr.Py), n = mean_over(s.speech_band, r.nb);
    if (p > 4.0 * n) r.nr_sp = r.nr_sp ? r.nr_spa * *r.nr_sp + (1.0 - r.nr_spa) * p : p;
    if (r.nr_sp) {
        const double snr = 10.0 * std::log10(*r.nr_sp / std::max(n, 1e-20));
        const auto [lo, hi] = *s.cfg.nr_auto_snr_db;
        const double tgt = std::clamp((hi - snr) / std::max(hi - lo, 1e-06), 0.0, 1.0);
        r.nr_s = r.nr_sa * r.nr_s + (1.0 - r.nr_sa) * tgt;
        s.traces.snr_trace.push(snr);
    }
    fr.nr_s = r.nr_s;
}

// The stationary gain against the noise floor: maximum-likelihood xi, Wiener or LSA, smoothed across frequency and
// time, floored, raised to _stat_nr * nr_s.
void stage_stationary_nr(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    if (!(r.stat_nr > 0.0)) return;
    for (Index k = 0; k < s.F; ++k) {
        const double gamma = fr.Py[k] / r.nb[k];
        fr.g[k] = gain_law(s.cfg, std::max(gamma - 1.0, 0.0), gamma);
    }
    smooth1_(fr.g, s.cfg.post_smooth_f_bins, fr.g2);
    smooth_into(r.acc_stat, s.a_stat, fr.g2);
    const double e = r.stat_nr * fr.nr_s;
    for (Index k = 0; k < s.F; ++k) fr.Gtot[k] = std::pow(std::max((*r.acc_stat)[k], s.stat_floor), e);
}

// The dynamic gain against kappa * Pnull smoothed over 80 ms (decision-directed or ML xi, hangover, time
// smoothing, floor and strength, heavy-wind bypass), then the speech-presence floor.
void stage_dynamic_post(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    if (r.dyn_post > 0.0 && fr.has_Zn && r.kappa) {
        const Index J = s.M - 1;
        for (Index k = 0; k < s.F; ++k) {
            double sum = 0.0;
            for (Index j = 0; j < J; ++j) sum += std::norm(fr.Zn[k * J + j]);
            fr.det[k] = (*r.kappa)[k] * (sum / static_cast<double>(J));  // Ndyn
        }
        smooth_into(r.acc_ndyn, s.a_dyn_n, fr.det);
        const bool had_prev = r.dd_prev.has_value();
        if (c.dd_alpha > 0.0 && !had_prev) r.dd_prev.emplace(static_cast<std::size_t>(s.F), 0.0);
        for (Index k = 0; k < s.F; ++k) {
            const double gam = fr.Py[k] / std::max((*r.acc_ndyn)[k], 1e-20);
            const double ml = std::max(gam - 1.0, 0.0);
            double xi;
            if (c.dd_alpha > 0.0) {
                const double prev = had_prev ? (*r.dd_prev)[k] : ml;
                xi = std::max(c.dd_alpha * prev + (1.0 - c.dd_alpha) * ml, s.dyn_xi_min);
            } else {
                xi = std::max(gam - 1.0, s.dyn_xi_min);
            }
            fr.g[k] = gain_law(c, xi, gam);
            if (c.dd_alpha > 0.0) (*r.dd_prev)[k] = fr.g[k] * fr.g[k] * gam;
        }
        smooth1_(fr.g, c.dyn_smooth_f, fr.g2);
        if (c.dyn_hang_frames > 0) {
            const double decay = 1.0 - 1.0 / static_cast<double>(c.dyn_hang_frames);
            if (r.dyn_hang_prev) {
                for (Index k = 0; k < s.F; ++k) fr.g2[k] = std::max(fr.g2[k], (*r.dyn_hang_prev)[k] * decay);
                std::copy(fr.g2.begin(), fr.g2.end(), r.dyn_hang_prev->begin());
            } else {
                r.dyn_hang_prev = fr.g2;
            }
        }
        smooth_into(r.acc_dyn_g, c.dd_gain_smooth.value_or(s.a_dyn_g), fr.g2);
        for (Index k = 0; k < s.F; ++k) {
            double gd = std::pow(std::max((*r.acc_dyn_g)[k], s.dyn_floor), r.dyn_post);
            if (fr.h_bypass > 0.0) gd = (1.0 - fr.h_bypass) * gd + fr.h_bypass;
            fr.Gtot[k] *= gd;
        }
    }
    if (!r.speech_floor_db) return;
    const double is_sp = mean_over(s.speech_band, fr.Py) > 4.0 * mean_over(s.speech_band, r.nb) ? 1.0 : 0.0;
    double p = is_sp;
    if (c.post_speech_smooth) {
        const double a = is_sp > r.sp_p ? s.sp_up : s.sp_dn;
        r.sp_p = a * r.sp_p + (1.0 - a) * is_sp;
        p = r.sp_p;
    }
    if (!(p > 0.0)) return;
    const double floor = std::pow(10.0, *r.speech_floor_db / 20.0);
    for (Index k = 0; k < s.F; ++k) fr.Gtot[k] = (1.0 - p) * fr.Gtot[k] + p * std::max(fr.Gtot[k], floor);
}

}  // namespace kvr::calibrator::stream
