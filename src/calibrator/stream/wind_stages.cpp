// The wind stages of the frame step (wind detection with the heavy-wind state; the wind capsule pick and its
// crossfade) and the live AGC. Each works in place on the frame scratch. DSP kernel file: long stage loops.
#include <algorithm>
#include <cmath>

#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

namespace {

double db(double power) { return 10.0 * std::log10(power + 1e-20); }

// The median over capsules of the very-low-band level minus the mid-band level, in dB.
double lf_mid_median(StreamState& s) {
    FrameScratch& fr = s.frame;
    for (Index m = 0; m < s.M; ++m) {
        double lf = 0.0, mid = 0.0;
        long long nl = 0, nm = 0;
        for (Index k = 0; k < s.F; ++k) {
            const double p = std::norm(fr.X[k * s.M + m]);
            if (s.lf_band[k]) lf += p, ++nl;
            if (s.mid_band[k]) mid += p, ++nm;
        }
        fr.per_capsule[m] =
            db(nl > 0 ? lf / static_cast<double>(nl) : 0.0) - db(nm > 0 ? mid / static_cast<double>(nm) : 0.0);
    }
    std::sort(fr.per_capsule.begin(), fr.per_capsule.end());
    const std::size_t mid = fr.per_capsule.size() / 2;
    return fr.per_capsule.size() % 2 == 1 ? fr.per_capsule[mid] : (fr.per_capsule[mid - 1] + fr.per_capsule[mid]) / 2.0;
}

void heavy_wind_state(StreamState& s) {
    RunState& r = s.run;
    const double ratio = lf_mid_median(s);
    if (!r.lfmid_env) r.lfmid_env = ratio;
    const double a = ratio > *r.lfmid_env ? s.a_env_up : s.a_env_dn;
    *r.lfmid_env = a * *r.lfmid_env + (1.0 - a) * ratio;
    const double thr = *s.cfg.wind_switch_lfmid_db, onset = s.cfg.wind_onset;
    r.heavy_state = r.heavy_state ? (*r.lfmid_env > thr - 3.0 && r.wind_acc > 0.8 * onset)
                                  : (*r.lfmid_env > thr && r.wind_acc > onset);
    r.heavy = s.a_heavy * r.heavy + (1.0 - s.a_heavy) * (r.heavy_state ? 1.0 : 0.0);
}

}  // namespace

// Wind evidence: the incoherent share of the low band times its excess over the calm reference (12 dB = 1),
// smoothed into _wind_acc; the live calm reference; the heavy-wind envelope and state.
void stage_wind_detect(StreamState& s) {
    if (!s.wind_on) return;
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    double coh = 0.0, tot = 0.0;
    long long bins = 0;
    std::fill(fr.lf_ch.begin(), fr.lf_ch.end(), 0.0);
    for (Index k = 0; k < s.F; ++k) {
        if (!s.wind_lo[k]) continue;
        cplx sum(0.0, 0.0);
        double power = 0.0;
        for (Index m = 0; m < s.M; ++m) {
            const cplx x = fr.X[k * s.M + m];
            sum += x;
            power += std::norm(x);
            fr.lf_ch[m] += std::norm(x);
        }
        coh += std::norm(sum / static_cast<double>(s.M));
        tot += power / static_cast<double>(s.M);
        ++bins;
    }
    const double nb = static_cast<double>(std::max<long long>(bins, 1));
    const double incoh = std::clamp(1.0 - (coh / nb) / (tot / nb + 1e-20), 0.0, 1.0);
    double all = 0.0;
    for (Index m = 0; m < s.M; ++m) {
        all += fr.lf_ch[m];
        fr.lf_ch[m] = db(fr.lf_ch[m] / nb);
    }
    const double lf = db(all / (nb * static_cast<double>(s.M)));
    if (c.wind_live_ref && incoh < 0.3) {
        if (r.calm_fresh) {
            r.calm_lf = lf;
            r.calm_fresh = false;
            if (r.calm_lf_ch) *r.calm_lf_ch = fr.lf_ch;
        }
        r.calm_lf = s.a_calm * *r.calm_lf + (1.0 - s.a_calm) * lf;
        if (r.calm_lf_ch) {
            for (Index m = 0; m < s.M; ++m)
                (*r.calm_lf_ch)[m] = s.a_calm * (*r.calm_lf_ch)[m] + (1.0 - s.a_calm) * fr.lf_ch[m];
        }
    }
    double calm = *r.calm_lf;
    if (c.level_free && r.calm_fresh) calm += level_anchor(s);
    const double excess = std::clamp((lf - calm) / 12.0, 0.0, 1.0);
    r.wind_acc = s.wind_a * r.wind_acc + (1.0 - s.wind_a) * (incoh * excess);
    if (s.heavy_on) heavy_wind_state(s);
}

// On wind: Y crossfaded toward the calmest capsule (or the omni), level-matched, below the cutoff; in heavy wind
// over all bins. Publishes h_bypass every frame.
void stage_wind_fallback(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    fr.h_bypass = s.heavy_on ? r.heavy : 0.0;
    if (!s.wind_on || !(r.wind_acc > c.wind_onset || r.heavy > 0.001)) return;
    int pick = 0;
    double gain = 1.0;
    if (r.calm_lf_ch) {
        for (Index m = 0; m < s.M; ++m) fr.per_capsule[m] = fr.lf_ch[m] - (*r.calm_lf_ch)[m];
        if (c.level_free && r.calm_fresh) {
            const double anchor = level_anchor(s);
            for (double& e : fr.per_capsule) e -= anchor;
        }
        if (!r.wind_exc_acc) r.wind_exc_acc = fr.per_capsule;
        for (Index m = 0; m < s.M; ++m) {
            (*r.wind_exc_acc)[m] = s.wind_a * (*r.wind_exc_acc)[m] + (1.0 - s.wind_a) * fr.per_capsule[m];
        }
        pick = static_cast<int>(std::min_element(r.wind_exc_acc->begin(), r.wind_exc_acc->end()) -
                                r.wind_exc_acc->begin());
        if (s.wind_gain_ch) gain = (*s.wind_gain_ch)[pick];
    } else {
        pick = *s.omni_ch;
        gain = s.wind_gain && *s.wind_gain != 0.0 ? *s.wind_gain : 1.0;
    }
    r.wind_pick = pick;
    const double a = std::clamp((r.wind_acc - c.wind_onset) / std::max(c.wind_full - c.wind_onset, 1e-6), 0.0, 1.0);
    const bool banded = c.wind_cutoff_hz > 0.0;
    const double h = r.heavy > 0.001 ? r.heavy : 0.0;
    for (Index k = 0; k < s.F; ++k) {
        const cplx capsule = gain * fr.X[k * s.M + pick];
        const double ak = banded ? a * s.wind_band[k] : a;
        fr.Y[k] = (1.0 - ak) * fr.Y[k] + ak * capsule;
        if (h > 0.0) fr.Y[k] = (1.0 - h) * fr.Y[k] + h * capsule;
        fr.Py[k] = std::norm(fr.Y[k]);
    }
}

// The live AGC: speech frames from the front move the level (adaptive time constant, attack for sudden loud
// speech), the wanted gain falls at once and rises at a limited rate after the free-run period; the hop is
// scaled by a linear ramp from the previous frame's gain.
void stage_agc(StreamState& s, std::optional<std::vector<AgcRecord>>& agc_trace) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    long long n = 0;
    const auto mean = [&](std::span<const double> v) {
        double sum = 0.0;
        n = 0;
        for (Index k = 0; k < s.F; ++k) {
            if (s.speech_band[k]) sum += v[k], ++n;
        }
        return n > 0 ? sum / static_cast<double>(n) : 0.0;
    };
    const double front = r.fm_raw ? mean(*r.fm_raw) : 1.0;
    const bool front_ok = !r.fm_raw || front > 0.5;
    const double py = mean(fr.Py), floor = mean(r.nb);
    double ms = 0.0;
    for (double v : fr.y) ms += v * v;
    ms /= static_cast<double>(s.hop);
    if (agc_trace) {
        agc_trace->push_back(AgcRecord{static_cast<double>(r.n_in) / static_cast<double>(s.sr),
                                       10.0 * std::log10(py / floor), front, db(ms), r.agc_db});
    }
    double act_db = c.live_agc_active_db;
    if (!r.agc_lvl && c.live_agc_start_db) act_db = std::max(act_db, *c.live_agc_start_db);
    if (front_ok && py > floor * std::pow(10.0, act_db / 10.0)) {
        const double hop_s = static_cast<double>(s.hop) / static_cast<double>(s.sr);
        r.agc_speech_s += hop_s;
        if (!r.agc_lvl) {
            r.agc_lvl = ms;
        } else {
            const double tc = ms > 10.0 * *r.agc_lvl ? c.live_agc_attack_s
                                                     : std::min(std::max(r.agc_speech_s, c.live_agc_fast_s),
                                                                std::max(c.agc_speed_s, 0.001));
            double a = std::exp(-static_cast<double>(s.hop) / (tc * static_cast<double>(s.sr)));
            if (c.live_agc_start_peak && r.agc_speech_s <= c.live_agc_free_s && ms > *r.agc_lvl) a = 0.0;
            r.agc_lvl = a * *r.agc_lvl + (1.0 - a) * ms;
        }
        const double want = std::clamp(c.agc_target_dbfs - db(*r.agc_lvl), -c.agc_max_gain_db, c.agc_max_gain_db);
        r.agc_db = want < r.agc_db || r.agc_speech_s <= c.live_agc_free_s
                       ? want
                       : std::min(want, r.agc_db + c.live_agc_rise_db_s * hop_s);
    }
    const double g = std::pow(10.0, r.agc_db / 20.0);
    for (Index i = 0; i < s.hop; ++i) {
        fr.y[i] *= r.agc_prev + (g - r.agc_prev) * static_cast<double>(i) / static_cast<double>(s.hop);
    }
    r.agc_prev = g;
}

}  // namespace kvr::calibrator::stream
