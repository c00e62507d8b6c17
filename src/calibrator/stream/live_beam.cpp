// Live nulls and live steering: the beam's weights re-solved from the live noise covariance, and the steering
// re-estimated from the front speech covariance within bounds around the calibrated one. Per-frame work runs in
// place on scratch made at construction; the recomputations every `live_nulls_every` frames use the shared MVDR
// and blocking-matrix building blocks. DSP kernel file: the stage loops are long by nature.
#include <algorithm>
#include <cmath>

#include "calibrator/stages/beamformer.h"
#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

namespace {

double speech_band_mean(const StreamState& s, std::span<const double> v) {
    double sum = 0.0;
    long long n = 0;
    for (Index k = 0; k < s.F; ++k) {
        if (s.speech_band[k]) sum += v[k], ++n;
    }
    return n > 0 ? sum / static_cast<double>(n) : 0.0;
}

// Step B of live steering: three power-iteration passes on Rx - Phi from the current steering, dominance,
// re-reference, polarity against the calibrated steering, blend, deviation bound, blocking matrix rebuilt.
void reestimate_steering(StreamState& s, const std::vector<char>& ok) {
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    const Index M = s.M, MM = M * M;
    CArray& d = *s.beam.d;
    const CArray& d_cal = *s.d_cal;
    bool any = false;
    std::vector<cplx>& v = s.frame.ng_D;
    std::vector<cplx>& t = s.frame.ng_PD;
    for (Index f = 0; f < s.F; ++f) {
        if (!ok[f] || !((*r.Rx_s)[f] >= c.live_steer_min_s)) continue;
        any = true;
        const cplx* Rx = r.Rx->data() + f * MM;
        const cplx* Phi = r.Phi->data() + f * MM;
        for (Index m = 0; m < M; ++m) v[m] = d[f * M + m];
        for (int pass = 0; pass < 3; ++pass) {
            double norm = 0.0;
            for (Index i = 0; i < M; ++i) {
                t[i] = 0.0;
                for (Index j = 0; j < M; ++j) t[i] += (Rx[i * M + j] - Phi[i * M + j]) * v[j];
                norm += std::norm(t[i]);
            }
            norm = std::sqrt(norm);
            for (Index i = 0; i < M; ++i) v[i] = t[i] / (norm + 1e-20);
        }
        if (c.live_steer_dominance) {
            double lam = 0.0, trs = 0.0;
            for (Index i = 0; i < M; ++i) {
                cplx rv = 0.0;
                for (Index j = 0; j < M; ++j) rv += (Rx[i * M + j] - Phi[i * M + j]) * v[j];
                lam += (std::conj(v[i]) * rv).real();
                trs += (Rx[i * M + i] - Phi[i * M + i]).real();
            }
            if (!(trs > 0.0 && lam >= *c.live_steer_dominance * trs)) continue;
        }
        const cplx ref = v[s.ref];
        if (std::abs(ref) > 1e-12) {
            for (Index m = 0; m < M; ++m) v[m] /= ref;
        }
        bool same = true;
        for (int cap : s.sign_caps) same = same && (v[cap] * std::conj(d_cal[f * M + cap])).real() > 0.0;
        if (!same) continue;
        const double b = c.live_nulls_blend;
        for (Index m = 0; m < M; ++m) d[f * M + m] = (1.0 - b) * d[f * M + m] + b * v[m];
        if (c.live_steer_max_dev) {
            double dev = 0.0, cal = 0.0;
            for (Index m = 0; m < M; ++m) {
                dev += std::norm(d[f * M + m] - d_cal[f * M + m]);
                cal += std::norm(d_cal[f * M + m]);
            }
            const double rel = std::sqrt(dev) / (std::sqrt(cal) + 1e-20);
            const double sc = std::min(1.0, *c.live_steer_max_dev / std::max(rel, 1e-20));
            for (Index m = 0; m < M; ++m) d[f * M + m] = d_cal[f * M + m] + sc * (d[f * M + m] - d_cal[f * M + m]);
        }
    }
    if (!any) return;
    s.beam.B = blocking_matrix(d);
    s.beam.Bc = *s.beam.B;
    for (Index i = 0; i < s.beam.Bc->size(); ++i) (*s.beam.Bc)[i] = std::conj((*s.beam.Bc)[i]);
}

// The recomputation: MVDR weights from the live noise covariance (prior mixed in, diagonal loaded) in the bins
// old enough, blended into the weights.
void resolve_weights(StreamState& s, const std::vector<char>& ok) {
    const UBFConfig& c = s.cfg;
    const RunState& r = s.run;
    const Index M = s.M, MM = M * M;
    Index n = 0;
    for (char b : ok) n += b ? 1 : 0;
    if (n == 0) return;
    CArray P({n, M, M}), D({n, M});
    const bool prior = c.live_nulls_prior > 0.0 && s.cal.phi_prior.has_value();
    Index row = 0;
    for (Index f = 0; f < s.F; ++f) {
        if (!ok[f]) continue;
        cplx* p = P.data() + row * MM;
        std::copy(r.Phi->data() + f * MM, r.Phi->data() + (f + 1) * MM, p);
        if (prior) {
            const cplx* q = s.cal.phi_prior->data() + f * MM;
            double tq = 1e-30, tp = 0.0;
            for (Index i = 0; i < M; ++i) tq += q[i * M + i].real(), tp += p[i * M + i].real();
            for (Index i = 0; i < MM; ++i) p[i] += (c.live_nulls_prior * tp / tq) * q[i];
        }
        double tr = 0.0;
        for (Index i = 0; i < M; ++i) tr += p[i * M + i].real();
        tr /= static_cast<double>(M);
        for (Index i = 0; i < M; ++i) p[i * M + i] += c.live_nulls_load * tr + 1e-20;
        for (Index m = 0; m < M; ++m) D[row * M + m] = (*s.beam.d)[f * M + m];
        ++row;
    }
    const CArray wn = mvdr_weights(P, D);
    const double b = c.live_nulls_blend;
    row = 0;
    for (Index f = 0; f < s.F; ++f) {
        if (!ok[f]) continue;
        for (Index m = 0; m < M; ++m) s.beam.w[f * M + m] = (1.0 - b) * s.beam.w[f * M + m] + b * wn[row * M + m];
        ++row;
    }
    for (Index i = 0; i < s.beam.w.size(); ++i) s.beam.wc[i] = std::conj(s.beam.w[i]);
}

}  // namespace

// Live nulls with live steering: covariance updates every frame the stage runs (paused by wind past its onset),
// the steering re-estimate and the weight solve every `live_nulls_every` such frames.
void stage_live_beam(StreamState& s) {
    RunState& r = s.run;
    const UBFConfig& c = s.cfg;
    if (!s.ln || (s.wind_on && r.wind_acc > c.wind_onset)) return;
    FrameScratch& fr = s.frame;
    const Index M = s.M, MM = M * M;
    for (Index f = 0; f < s.F; ++f) {
        for (Index i = 0; i < M; ++i) {
            for (Index j = 0; j < M; ++j) fr.xx[f * MM + i * M + j] = fr.X[f * M + i] * std::conj(fr.X[f * M + j]);
        }
    }
    const double py = speech_band_mean(s, fr.Py), floor = speech_band_mean(s, r.nb);
    const bool pause = py < 2.0 * floor;
    RVec& wt = fr.g;
    bool fold_noise = true;
    if (pause) {
        std::fill(wt.begin(), wt.end(), 1.0 - s.ln_a);
    } else if (r.fm_raw) {
        for (Index f = 0; f < s.F; ++f) wt[f] = (*r.fm_raw)[f] < 0.3 ? (1.0 - s.ln_a) * (1.0 - (*r.fm_raw)[f]) : 0.0;
    } else {
        fold_noise = false;
    }
    if (fold_noise) {
        // The step carries the one-pole factor; the observed seconds count the unscaled weight.
        RVec& secs = fr.g2;
        for (Index f = 0; f < s.F; ++f) secs[f] = pause ? 1.0 : (wt[f] == 0.0 ? 0.0 : 1.0 - (*r.fm_raw)[f]);
        const double hop_s = static_cast<double>(s.hop) / static_cast<double>(s.sr);
        for (Index f = 0; f < s.F; ++f) {
            if (secs[f] == 0.0) continue;
            cplx* p = r.Phi->data() + f * MM;
            for (Index i = 0; i < MM; ++i) p[i] += wt[f] * (fr.xx[f * MM + i] - p[i]);
            (*r.Phi_s)[f] += secs[f] * hop_s;
        }
    }
    if (s.ls && !pause && r.fm_raw && py > 4.0 * floor) {
        for (Index f = 0; f < s.F; ++f) {
            const double ws = (*r.fm_raw)[f] > c.live_steer_front ? (*r.fm_raw)[f] : 0.0;
            fr.g[f] = (1.0 - s.ls_a) * ws;
            fr.g2[f] = ws;
        }
        const double hop_s = static_cast<double>(s.hop) / static_cast<double>(s.sr);
        for (Index f = 0; f < s.F; ++f) {
            if (fr.g2[f] == 0.0) continue;
            cplx* p = r.Rx->data() + f * MM;
            for (Index i = 0; i < MM; ++i) p[i] += fr.g[f] * (fr.xx[f * MM + i] - p[i]);
            (*r.Rx_s)[f] += fr.g2[f] * hop_s;
        }
    }
    ++r.ln_k;
    if (r.ln_k % c.live_nulls_every != 0) return;
    for (Index f = 0; f < s.F; ++f) fr.ok[f] = (*r.Phi_s)[f] >= c.live_nulls_min_s;
    if (s.ls) reestimate_steering(s, fr.ok);
    resolve_weights(s, fr.ok);
}

}  // namespace kvr::calibrator::stream
