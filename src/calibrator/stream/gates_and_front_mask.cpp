// The deciding stages of the frame step: the low-frequency burst detector, the band gate, and the front mask with
// its automatic depth and front gate. Each works in place on the frame scratch; per-band and per-bin state is made
// once, on the first frame after reset that needs it. DSP kernel file: the stage loops are long by nature.
#include <algorithm>
#include <cmath>

#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

namespace {

double band_mean(const Mask& mask, std::span<const double> v, long long& count) {
    double sum = 0.0;
    count = 0;
    for (std::size_t k = 0; k < mask.size(); ++k) {
        if (mask[k]) {
            sum += v[k];
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

// The steering coefficient of the reference capsule in bin f, 1 without a working steering vector or when it
// vanishes.
cplx reference_steering(const StreamState& s, Index f) {
    if (!s.beam.d) return {1.0, 0.0};
    const cplx d = (*s.beam.d)[f * s.M + s.cal.ref];
    return std::abs(d) > 1e-12 ? d : cplx(1.0, 0.0);
}

// The rear share of the frame over the speech-band bins clearly above the floor; nothing when fewer than 5 count.
std::optional<double> rear_share(const StreamState& s, std::span<const double> m) {
    const FrameScratch& fr = s.frame;
    const double factor = std::pow(10.0, s.cfg.front_mask_auto_snr_db / 10.0);
    double rear = 0.0, total = 0.0;
    int counted = 0;
    for (Index k = 0; k < s.F; ++k) {
        if (!s.speech_band[k] || !(fr.Py[k] > s.run.nb[k] * factor)) continue;
        rear += (1.0 - m[k]) * fr.Py[k];
        total += fr.Py[k];
        ++counted;
    }
    if (counted < 5) return std::nullopt;
    return rear / (total + 1e-20);
}

double ramp(double x, double lo, double hi) { return std::clamp((x - lo) / std::max(hi - lo, 1e-06), 0.0, 1.0); }

// The automatic depth (the mask's floor for this frame) and the front gate (one factor on Gtot).
double auto_depth_and_gate(StreamState& s, std::span<const double> m) {
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    double floor = s.fm_floor;
    if (!c.front_mask_auto && !c.front_gate_db) return floor;
    const std::optional<double> share = rear_share(s, m);
    if (c.front_mask_auto) {
        if (share) {
            const double a = *share > r.fm_auto ? s.fm_auto_up : s.fm_auto_dn;
            r.fm_auto = a * r.fm_auto + (1.0 - a) * *share;
        }
        const double depth = ramp(r.fm_auto, c.front_mask_auto_lo, c.front_mask_auto_hi);
        floor = std::pow(10.0, depth * *c.front_mask_floor_db / 20.0);
    }
    if (c.front_gate_db) {
        const double tgt = share ? ramp(*share, c.front_gate_lo, c.front_gate_hi) : s.fg;
        const double a = tgt > s.fg ? s.fg_up : s.fg_dn;
        s.fg = a * s.fg + (1.0 - a) * tgt;
        const double factor = std::pow(10.0, s.fg * *c.front_gate_db / 20.0);
        for (double& g : s.frame.Gtot) g *= factor;
    }
    return floor;
}

}  // namespace

// The low-frequency burst detector: beam against the steering-normalised reference in the lowest bins, the
// second-largest band excess as target, instant attack and release, the correction for the output and (with
// lf_burst_analysis) for the analysis power.
void stage_lf_burst(StreamState& s) {
    if (!s.lb) return;
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const LfBurst& lb = *s.lb;
    const Index k = std::min<Index>(lb.k, s.F);
    const std::size_t nbands = lb.bands.size();
    if (!r.lb_out)
        r.lb_out = LfBurstOut{k, RVec(static_cast<std::size_t>(k)), std::vector<cplx>(static_cast<std::size_t>(k))};
    LfBurstOut& out = *r.lb_out;
    for (Index f = 0; f < k; ++f) out.Xo[f] = fr.X[f * s.M + s.cal.ref] / reference_steering(s, f);
    const bool first = !r.lb_pb;
    if (first) {
        r.lb_pb = RVec(nbands, 0.0);
        r.lb_po = RVec(nbands, 0.0);
    }
    RVec& ex = fr.lb_ex;
    for (std::size_t b = 0; b < nbands; ++b) {
        double pb = 0.0, po = 0.0;
        for (Index f = lb.bands[b].first; f < lb.bands[b].second; ++f) {
            pb += std::norm(fr.Y[f]);
            po += std::norm(out.Xo[f]);
        }
        if (first) {
            (*r.lb_pb)[b] = pb;
            (*r.lb_po)[b] = po;
        }
        (*r.lb_pb)[b] = 0.5 * (*r.lb_pb)[b] + 0.5 * pb;
        (*r.lb_po)[b] = 0.5 * (*r.lb_po)[b] + 0.5 * po;
        ex[b] = 10.0 * std::log10(((*r.lb_pb)[b] + 1e-30) / ((*r.lb_po)[b] + 1e-30));
    }
    std::copy(ex.begin(), ex.end(), fr.lb_sorted.begin());
    std::sort(fr.lb_sorted.begin(), fr.lb_sorted.end());
    const auto [lo, hi] = s.cfg.lf_burst_db;
    const double tgt = std::clamp((fr.lb_sorted[nbands - 2] - lo) / (hi - lo), 0.0, 1.0);
    r.lb_a = tgt > r.lb_a ? tgt : s.lb_rel * r.lb_a + (1.0 - s.lb_rel) * tgt;
    double wmax = 0.0;
    for (Index f = 0; f < k; ++f) {
        out.wf[f] = r.lb_a * lb.w[f];
        wmax = std::max(wmax, out.wf[f]);
    }
    r.lb_out_active = wmax > 0.001;
    if (r.lb_out_active && s.cfg.lf_burst_analysis) {
        for (Index f = 0; f < k; ++f) fr.Py[f] = std::norm((1.0 - out.wf[f]) * fr.Y[f] + out.wf[f] * out.Xo[f]);
    }
    s.traces.lb_trace.push(wmax);
    s.traces.lb_ex.push(ex);
}

// The band gate: band levels of the beam over the null beam, asymmetric smoothing, a hard vote with hangover or
// a soft logistic with onset rescue and peak hold, the attack ring, the floor, the dB smoother, the bypass. A band
// whose mask holds no bin casts no vote and takes no part in the means.
void stage_band_gate(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    if (!c.gate || !fr.has_Zn || !r.gate_thr) return;
    const std::size_t B = s.gate_masks.size();
    const Index J = s.M - 1;
    for (Index k = 0; k < s.F; ++k) {
        double sum = 0.0;
        for (Index j = 0; j < J; ++j) sum += std::norm(fr.Zn[k * J + j]);
        fr.g[k] = sum / static_cast<double>(J);  // mean |Zn|^2 over the columns
    }
    const bool seed = !r.gate_acc;
    if (seed) r.gate_acc = RVec(B, 0.0);
    RVec& acc = *r.gate_acc;
    for (std::size_t b = 0; b < B; ++b) {
        long long n = 0;
        const double pb = band_mean(s.gate_masks[b], fr.Py, n), pn = band_mean(s.gate_masks[b], fr.g, n);
        fr.band_has_bins[b] = n > 0;
        if (n == 0) continue;
        const double level = 10.0 * std::log10(pb + 1e-20) - 10.0 * std::log10(pn + 1e-20);
        if (seed) acc[b] = level;
        const double a = level > acc[b] ? s.a_up : s.a_dn;
        acc[b] = a * acc[b] + (1.0 - a) * level;
    }
    const RVec& thr = *r.gate_thr;
    const bool per_band = thr.size() == B;
    long long votes = 0, judged = 0;
    double acc_mean = 0.0, marg_mean = 0.0;
    for (std::size_t b = 0; b < B; ++b) {
        if (!fr.band_has_bins[b]) continue;
        ++judged;
        acc_mean += acc[b];
        if (per_band) {
            marg_mean += acc[b] - thr[b];
            if (acc[b] > thr[b] + c.gate_margin_db) ++votes;
        }
    }
    if (judged > 0) {
        acc_mean /= static_cast<double>(judged);
        marg_mean /= static_cast<double>(judged);
    }
    if (!per_band) votes = judged > 0 && !thr.empty() && acc_mean > thr[0] + c.gate_margin_db ? 1 : 0;
    double g1;
    if (c.gate_soft_db && per_band) {
        double g_now = judged > 0 ? 1.0 / (1.0 + std::exp(-(marg_mean - c.gate_margin_db) / *c.gate_soft_db)) : 0.0;
        if (c.gate_onset_snr_db) {
            long long n = 0;
            const double snr = 10.0 * std::log10((band_mean(s.speech_band, fr.Py, n) + 1e-30) /
                                                 (band_mean(s.speech_band, r.nb, n) + 1e-30));
            const double front =
                r.fm_raw ? std::clamp((band_mean(s.speech_band, *r.fm_raw, n) - 0.4) / 0.3, 0.0, 1.0) : 1.0;
            g_now = std::max(g_now, front / (1.0 + std::exp(-(snr - *c.gate_onset_snr_db) / 3.0)));
        }
        if (g_now >= r.gate_peak) {
            r.gate_peak = g_now;
            r.gate_hold = s.gate_hang;
        } else if (r.gate_hold > 0) {
            --r.gate_hold;
        } else {
            r.gate_peak = g_now;
        }
        g1 = r.gate_peak;
    } else {
        if (votes >= c.gate_votes) r.gate_hold = s.gate_hang;
        g1 = r.gate_hold > 0 ? 1.0 : 0.0;
        if (r.gate_hold > 0) --r.gate_hold;
    }
    if (s.gate_att > 1) {
        std::rotate(r.gate_ring.begin(), r.gate_ring.begin() + 1, r.gate_ring.end());
        r.gate_ring.back() = g1;
        double sum = 0.0;
        for (double v : r.gate_ring) sum += v;
        g1 = sum / static_cast<double>(r.gate_ring.size());
    }
    const double gf = std::pow(s.gate_floor, fr.nr_s);
    double gg = std::clamp(gf + (1.0 - gf) * g1, 0.0, 1.0);
    if (c.gate_close_ms) {
        const double t_db = 20.0 * std::log10(std::max(gg, 1e-06));
        const double a = t_db > r.gg_db ? s.gg_up : s.gg_dn;
        r.gg_db = a * r.gg_db + (1.0 - a) * t_db;
        gg = std::pow(10.0, r.gg_db / 20.0);
    }
    if (fr.h_bypass > 0.0) gg = (1.0 - fr.h_bypass) * gg + fr.h_bypass;
    for (double& g : fr.Gtot) g *= gg;
}

// The front mask: the phase cue of every directional capsule against the omni, the minimum over capsules, the
// logistic, up/down smoothing, the >6 kHz fill, the floor (or the automatic depth) and front gate, the background
// for low-SNR bins, the bypass; into Gtot unless front_mask_output is off. Publishes _fm_raw.
void stage_front_mask(StreamState& s) {
    if (!s.fm) return;
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    const FrontMask& fm = *s.fm;
    if (!r.fm_raw) r.fm_raw = RVec(static_cast<std::size_t>(s.F), 0.0);
    RVec& m = *r.fm_raw;
    for (Index k = 0; k < s.F; ++k) {
        const cplx W = fr.X[k * s.M + fm.omni];
        double front = 0.0;
        for (std::size_t i = 0; i < fm.grads.size(); ++i) {
            const cplx G = fr.X[k * s.M + fm.grads[i]];
            const double cue = fm.sign[i] * (W * std::conj(G)).real() / (std::abs(W) * std::abs(G) + 1e-20);
            front = i == 0 ? cue : std::min(front, cue);
        }
        m[k] = 1.0 / (1.0 + std::exp(-(front + 0.1) / 0.08));
    }
    if (!r.fm_acc) {
        r.fm_acc = m;
    } else {
        const double up = std::pow(10.0, c.front_mask_up_snr_db / 10.0);
        for (Index k = 0; k < s.F; ++k) {
            double& acc = (*r.fm_acc)[k];
            const double a = m[k] > acc && fr.Py[k] > r.nb[k] * up ? s.fm_au : s.fm_a;
            acc = a * acc + (1.0 - a) * m[k];
        }
    }
    RVec& mm = fr.g2;
    std::copy(r.fm_acc->begin(), r.fm_acc->end(), mm.begin());
    if (std::find(s.fm_hi.begin(), s.fm_hi.end(), true) != s.fm_hi.end()) {
        long long n = 0;
        const double fill = band_mean(s.fm_mid, mm, n);
        for (Index k = 0; k < s.F; ++k) {
            if (s.fm_hi[k]) mm[k] = fill;
        }
    }
    const double floor = auto_depth_and_gate(s, m);
    for (double& v : mm) v = floor + (1.0 - floor) * v;
    if (c.front_mask_snr_db) {
        const double lo = std::pow(10.0, *c.front_mask_snr_db / 10.0);
        double sum = 0.0;
        long long n = 0;
        for (Index k = 0; k < s.F; ++k) {
            if (fr.Py[k] < r.nb[k] * lo) {
                sum += mm[k];
                ++n;
            }
        }
        if (n > 0) {
            const double v = sum / static_cast<double>(n);
            s.fm_bg = s.fm_bg ? s.fm_bg_a * *s.fm_bg + (1.0 - s.fm_bg_a) * v : v;
            for (Index k = 0; k < s.F; ++k) {
                if (fr.Py[k] < r.nb[k] * lo) mm[k] = *s.fm_bg;
            }
        }
    }
    if (fr.h_bypass > 0.0) {
        for (double& v : mm) v = (1.0 - fr.h_bypass) * v + fr.h_bypass;
    }
    if (c.front_mask_output) {
        for (Index k = 0; k < s.F; ++k) fr.Gtot[k] *= mm[k];
    }
}

}  // namespace kvr::calibrator::stream
