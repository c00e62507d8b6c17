// Live dereverberation: per selected bin an online WPE predictor adapted by recursive least squares after
// non-pause frames, the monitor of what it removes (prediction ratio, directness gain) and the blend of the
// prediction error into the frame. Per-bin K x K work runs in place on state made at reset and scratch made at
// construction (K = taps * M). The bins are independent: they run in LIVE_WPE_GROUPS groups on the engine's
// worker pool, each group with its own scratch, all done before the frame goes on. DSP kernel file: the recursion is
// long by nature.
#include <algorithm>
#include <cmath>

#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

namespace {

double clip_unit(double x) { return std::clamp(x, 0.0, 1.0); }

// The products of the recursion written out on the real and imaginary parts: for finite values the same
// operations in the same order as the compiler's complex product (ac - bd, ad + bc), without its call for a NaN
// result, so the K x K loops run without a branch. Accumulations keep their order.
struct Parts {
    double re, im;
};
inline Parts at(const cplx* p, Index i) { return {p[i].real(), p[i].imag()}; }
inline Parts times(Parts a, Parts b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Parts conj(Parts a) { return {a.re, -a.im}; }

// One bin: the stacked delayed frames v, the a-priori error z = y - G^H v, and (after a non-pause frame) the RLS
// update of the bin's filter and inverse correlation.
// `group` picks the scratch; each bin writes only its own state and slots.
void predict_and_adapt(StreamState& s, Index beta, bool adapt, bool had_sp, std::size_t group) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const Index M = s.M, K = s.wpe_taps * M, N = s.wpe_delay + s.wpe_taps, F = s.F;
    const Index f = s.lw_bins[beta];
    cplx* v = fr.lw_v.data() + group * static_cast<std::size_t>(K);
    for (Index k = 0; k < s.wpe_taps; ++k) {
        const cplx* past = r.xh.data() + ((r.xh_head + s.wpe_delay + k) % N) * F * M + f * M;
        for (Index m = 0; m < M; ++m) v[k * M + m] = past[m];
    }
    cplx* G = r.lw_G->data() + beta * K * M;
    cplx* y = fr.lw_y.data() + beta * M;
    cplx* z = fr.lw_z.data() + beta * M;
    double pz = 0.0, py = 0.0;
    for (Index m = 0; m < M; ++m) {
        y[m] = fr.X[f * M + m];
        Parts pred{0.0, 0.0};
        for (Index i = 0; i < K; ++i) {
            const Parts p = times(conj(at(G, i * M + m)), at(v, i));
            pred = {pred.re + p.re, pred.im + p.im};
        }
        z[m] = y[m] - cplx(pred.re, pred.im);
        pz += std::norm(z[m]);
        py += std::norm(y[m]);
    }
    if (!adapt) return;
    double lam = std::max(pz / static_cast<double>(M), r.nb[f]);
    if (s.cfg.live_wpe_lam_rel_db) {
        py /= static_cast<double>(M);
        double& sp = r.lw_sp[beta];
        sp = had_sp ? r.lw_spa * sp + (1.0 - r.lw_spa) * py : py;
        lam = std::max(lam, sp * std::pow(10.0, *s.cfg.live_wpe_lam_rel_db / 10.0));
    }
    cplx* Ri = r.lw_Ri->data() + beta * K * K;
    cplx* Riv = fr.lw_Riv.data() + group * static_cast<std::size_t>(K);
    cplx* u = fr.lw_u.data() + group * static_cast<std::size_t>(K);
    double quad = 0.0;
    for (Index i = 0; i < K; ++i) {
        const cplx* row = Ri + i * K;
        Parts acc{0.0, 0.0};
        for (Index l = 0; l < K; ++l) {
            const Parts p = times(at(row, l), at(v, l));
            acc = {acc.re + p.re, acc.im + p.im};
        }
        Riv[i] = cplx(acc.re, acc.im);
        quad += times(conj(at(v, i)), acc).re;
    }
    const double den = s.lw_alpha * lam + quad;
    for (Index i = 0; i < K; ++i) Riv[i] /= den;  // the gain vector kg
    for (Index i = 0; i < K; ++i) {
        const Parts g = at(Riv, i);
        cplx* Gi = G + i * M;
        for (Index m = 0; m < M; ++m) {
            const Parts p = times(g, conj(at(z, m)));
            Gi[m] = cplx(Gi[m].real() + p.re, Gi[m].imag() + p.im);
        }
    }
    // u = v^H Ri, row by row of Ri: each u[j] still sums over i in order.
    std::fill(u, u + K, cplx(0.0, 0.0));
    for (Index i = 0; i < K; ++i) {
        const Parts cv = conj(at(v, i));
        const cplx* row = Ri + i * K;
        for (Index j = 0; j < K; ++j) {
            const Parts p = times(cv, at(row, j));
            u[j] = cplx(u[j].real() + p.re, u[j].imag() + p.im);
        }
    }
    const double alpha = s.lw_alpha;
    for (Index i = 0; i < K; ++i) {
        const Parts g = at(Riv, i);
        cplx* row = Ri + i * K;
        for (Index j = 0; j < K; ++j) {
            const Parts p = times(g, at(u, j));
            row[j] = cplx((row[j].real() - p.re) / alpha, (row[j].imag() - p.im) / alpha);
        }
    }
}

// The prediction ratio and the directness gain of an adapted frame.
void monitor(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const Index M = s.M, B = static_cast<Index>(s.lw_bins.size());
    double removed = 0.0, observed = 0.0;
    for (Index i = 0; i < B * M; ++i) {
        removed += std::norm(fr.lw_y[i] - fr.lw_z[i]);
        observed += std::norm(fr.lw_y[i]);
    }
    r.lw_r = r.lw_ra * r.lw_r + (1.0 - r.lw_ra) * (removed / (observed + 1e-30));
    s.traces.wpe_trace.push(r.lw_r);
    if (!s.beam.B || M < 2) return;
    const Index J = M - 1;
    double q[4] = {0.0, 0.0, 0.0, 0.0};
    for (Index beta = 0; beta < B; ++beta) {
        const Index f = s.lw_bins[beta];
        const cplx* y = fr.lw_y.data() + beta * M;
        const cplx* z = fr.lw_z.data() + beta * M;
        cplx by(0.0, 0.0), bz(0.0, 0.0);
        for (Index m = 0; m < M; ++m) {
            by += s.beam.wc[f * M + m] * y[m];
            bz += s.beam.wc[f * M + m] * z[m];
        }
        q[0] += std::norm(by);
        q[2] += std::norm(bz);
        for (Index j = 0; j < J; ++j) {
            cplx ny(0.0, 0.0), nz(0.0, 0.0);
            for (Index m = 0; m < M; ++m) {
                const cplx bc = (*s.beam.Bc)[(f * M + m) * J + j];
                ny += bc * y[m];
                nz += bc * z[m];
            }
            q[1] += std::norm(ny);
            q[3] += std::norm(nz);
        }
    }
    for (int i = 0; i < 4; ++i) r.lw_dr[i] = r.lw_ra * r.lw_dr[i] + (1.0 - r.lw_ra) * q[i];
    s.traces.wpe_dr_trace.push(10.0 * std::log10((r.lw_dr[2] / r.lw_dr[3]) / (r.lw_dr[0] / r.lw_dr[1])));
}

}  // namespace

std::optional<double> live_blend_weight(const StreamState& s) {
    const UBFConfig& c = s.cfg;
    const double rd = 10.0 * std::log10(s.run.lw_r + 1e-12);
    const auto auto_weight = [&] {
        const auto [full, off] = *c.live_wpe_auto;
        return clip_unit((off - rd) / std::max(off - full, 1e-06));
    };
    if (c.live_wpe_trust_dr && !s.traces.wpe_dr_trace.empty()) {
        const auto [off, full] = *c.live_wpe_trust_dr;
        double sw = clip_unit((s.traces.wpe_dr_trace.latest() - off) / std::max(full - off, 1e-06));
        if (c.live_wpe_trust_max && c.live_wpe_auto) sw = std::max(sw, auto_weight());
        return sw;
    }
    if (c.live_wpe_auto) return auto_weight();
    return std::nullopt;
}

// The live path of the dereverberation slot: history push, prediction and adaptation, monitor, blend, clamp and
// write-back into the selected rows of X.
void stage_dereverb_live(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const Index M = s.M, N = s.wpe_delay + s.wpe_taps, B = static_cast<Index>(s.lw_bins.size());
    r.xh_head = (r.xh_head + N - 1) % N;
    std::copy(fr.X.begin(), fr.X.end(), r.xh.data() + r.xh_head * s.F * M);
    const bool adapt = !r.last_pause;
    const bool had_sp = r.lw_sp_seeded;
    if (adapt && s.cfg.live_wpe_lam_rel_db) r.lw_sp_seeded = true;  // seeded by this frame's bins
    struct Frame {
        StreamState& s;
        std::size_t bins, groups;
        bool adapt, had_sp;
    };
    const Frame frame{s, static_cast<std::size_t>(B), std::min(static_cast<std::size_t>(B), LIVE_WPE_GROUPS), adapt,
                      had_sp};
    const std::size_t groups = frame.groups;
    // One reference captured: the pool's std::function holds it in place, with no allocation per frame.
    const auto run_group = [&frame](std::size_t g) {
        const auto first = static_cast<Index>(g * frame.bins / frame.groups);
        const auto last = static_cast<Index>((g + 1) * frame.bins / frame.groups);
        for (Index beta = first; beta < last; ++beta) predict_and_adapt(frame.s, beta, frame.adapt, frame.had_sp, g);
    };
    if (s.lw_pool) {
        s.lw_pool->run(groups, run_group);
    } else {
        for (std::size_t g = 0; g < groups; ++g) run_group(g);
    }
    if (adapt) monitor(s);
    const std::optional<double> sw = live_blend_weight(s);
    for (Index beta = 0; beta < B; ++beta) {
        const Index f = s.lw_bins[beta];
        cplx* y = fr.lw_y.data() + beta * M;
        cplx* z = fr.lw_z.data() + beta * M;
        double py = 0.0, pz = 0.0;
        for (Index m = 0; m < M; ++m) {
            if (sw) z[m] = y[m] - *sw * (y[m] - z[m]);
            py += std::norm(y[m]);
            pz += std::norm(z[m]);
        }
        const cplx* out = s.cfg.live_wpe_clamp && pz > py ? y : z;
        for (Index m = 0; m < M; ++m) fr.X[f * M + m] = out[m];
    }
}

}  // namespace kvr::calibrator::stream
