// The frame step of UBFStream: analysis, the stages in their fixed order, weighted overlap-add synthesis, the level
// anchor and the live AGC slot. Every stage works in place on the frame scratch sized at construction, so a frame
// allocates nothing while the diagnostics are off. DSP kernel file: the stage loops are long by nature.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

void FrameScratch::size(Index nfft, Index hop, Index F, Index M) {
    const auto f = static_cast<std::size_t>(F), m = static_cast<std::size_t>(M);
    samples.assign(static_cast<std::size_t>(nfft), 0.0);
    spec.assign(f, {});
    X.assign(f * m, {});
    Y.assign(f, {});
    Py.assign(f, 0.0);
    Gtot.assign(f, 1.0);
    Zn.assign(f * static_cast<std::size_t>(std::max<Index>(M - 1, 0)), {});
    wc.assign(f * m, {});
    for (RVec* v : {&det, &Pn_now, &Nn_min, &g, &g2}) v->assign(f, 0.0);
    lf_ch.assign(m, 0.0);
    xx.assign(f * m * m, {});
    ok.assign(f, 0);
    per_capsule.assign(m, 0.0);
    ng_D.assign(m, {});
    ng_PD.assign(m, {});
    Z.assign(f, {});
    out.assign(static_cast<std::size_t>(nfft), 0.0);
    y.assign(static_cast<std::size_t>(hop), 0.0);
}

void FrameScratch::size_bands(std::size_t lf_bands, std::size_t gate_bands) {
    lb_ex.assign(lf_bands, 0.0);
    lb_sorted.assign(lf_bands, 0.0);
    band_has_bins.assign(gate_bands, 0);
}

void FrameScratch::size_live_dereverb(std::size_t K, std::size_t bins, std::size_t M) {
    lw_v.assign(K * LIVE_WPE_GROUPS, {});
    lw_Riv.assign(K * LIVE_WPE_GROUPS, {});
    lw_u.assign(K * LIVE_WPE_GROUPS, {});
    lw_y.assign(bins * M, {});
    lw_z.assign(bins * M, {});
}

namespace {

double speech_mean(const StreamState& s, std::span<const double> v) {
    double sum = 0.0;
    long long n = 0;
    for (Index k = 0; k < s.F; ++k) {
        if (s.speech_band[k]) {
            sum += v[k];
            ++n;
        }
    }
    return n > 0 ? sum / static_cast<double>(n) : 0.0;
}

// Runs one stage, timing it when the engine's stage clock is on.
template <class Body>
void timed(StreamState& s, Stage stage, Body&& body) {
    if (!s.clock.enabled) {
        body();
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    body();
    s.clock.seconds[static_cast<int>(stage)] +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void analysis(StreamState& s) {
    FrameScratch& fr = s.frame;
    const RunState& r = s.run;
    for (Index m = 0; m < s.M; ++m) {
        for (Index n = 0; n < s.nfft; ++n) fr.samples[n] = r.buf[n * s.M + m] * s.win[n];
        s.fft.forward(fr.samples, fr.spec);
        for (Index f = 0; f < s.F; ++f) fr.X[f * s.M + m] = fr.spec[f];
    }
}

// The frame's trace record: beam output, its power, the reference capsule's power and the null-beam scale.
void append_trace_record(StreamState& s, std::vector<FrameRecord>& trace) {
    const FrameScratch& fr = s.frame;
    FrameRecord rec;
    rec.Py = fr.Py;
    rec.Y = fr.Y;
    rec.Pref.resize(fr.Py.size());
    const Index ref = s.cal.ref;
    for (Index f = 0; f < s.F; ++f) rec.Pref[f] = std::norm(fr.X[f * s.M + ref]);
    if (fr.has_Zn) {
        const Index J = s.M - 1;
        rec.Zn = CArray({s.F, J}, std::vector<cplx>(fr.Zn.begin(), fr.Zn.begin() + s.F * J));
        rec.Pnull = RVec(static_cast<std::size_t>(s.F), 0.0);
        for (Index f = 0; f < s.F; ++f) {
            double sum = 0.0;
            for (Index j = 0; j < J; ++j) sum += std::norm(fr.Zn[f * J + j]);
            (*rec.Pnull)[f] = sum / static_cast<double>(J);
        }
    }
    rec.kappa = s.run.kappa;
    trace.push_back(std::move(rec));
}

void synthesis(StreamState& s, std::optional<std::vector<FrameRecord>>& trace) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    for (Index f = 0; f < s.F; ++f) fr.Z[f] = fr.Y[f] * fr.Gtot[f];
    if (trace && !trace->empty()) trace->back().Z = fr.Z;
    s.fft.inverse(fr.Z, fr.out);
    const double scale = 1.0 / static_cast<double>(s.nfft);
    for (Index n = 0; n < s.nfft; ++n) {
        r.ola[n] += fr.out[n] * scale * s.win[n];
        r.olanorm[n] += s.w2[n];
    }
    for (Index i = 0; i < s.hop; ++i) fr.y[i] = r.ola[i] / std::max(r.olanorm[i], 1e-08);
    const auto keep = static_cast<std::size_t>(s.nfft - s.hop);
    std::memmove(r.ola.data(), r.ola.data() + s.hop, keep * sizeof(double));
    std::memmove(r.olanorm.data(), r.olanorm.data() + s.hop, keep * sizeof(double));
    std::fill(r.ola.begin() + static_cast<std::ptrdiff_t>(keep), r.ola.end(), 0.0);
    std::fill(r.olanorm.begin() + static_cast<std::ptrdiff_t>(keep), r.olanorm.end(), 0.0);
}

}  // namespace

// Stored-filter dereverberation: the observed frames D .. D + L - 1 back, weighted by the stored filters without
// conjugation, are subtracted; the history holds observed spectra and is pushed every frame.
void stage_dereverb_stored(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const Index N = s.wpe_delay + s.wpe_taps, F = s.F, M = s.M;
    const Index slot_size = F * M;
    const auto entry = [&](Index j) { return r.xh.data() + ((r.xh_head + j) % N) * slot_size; };
    // The push (entry 0 becomes the current frame) comes after the taps are read: with D >= 1 the taps read entries
    // D - 1 .. D + L - 2 of the old history, which are entries D .. D + L - 1 after the push. Reading them after the
    // push from the new positions gives the same frames.
    r.xh_head = (r.xh_head + N - 1) % N;
    std::copy(fr.X.begin(), fr.X.end(), entry(0));
    if (!s.g_wpe) return;
    const Index K = s.wpe_taps * M;
    const cplx* g = s.g_wpe->data();
    for (Index f = 0; f < F; ++f) {
        for (Index j = 0; j < M; ++j) {
            cplx acc(0.0, 0.0);
            for (Index k = 0; k < s.wpe_taps; ++k) {
                const cplx* past = entry(s.wpe_delay + k) + f * M;
                for (Index m = 0; m < M; ++m) acc += past[m] * g[(f * K + k * M + m) * M + j];
            }
            fr.X[f * M + j] -= acc;
        }
    }
}

// The beam Y = w^H x per bin, with the noise guard's per-bin blend toward the steering-normalised reference
// capsule when it is on; Py = |Y|^2.
void stage_beam(StreamState& s) {
    FrameScratch& fr = s.frame;
    RunState& r = s.run;
    const Index F = s.F, M = s.M;
    const cplx* wc = s.beam.wc.data();
    if (s.cfg.noise_guard) {
        if (!r.ng_Phi) {
            r.ng_Phi = CArray({F, M, M});
            for (Index f = 0; f < F; ++f) {
                for (Index i = 0; i < M; ++i) {
                    for (Index j = 0; j < M; ++j)
                        (*r.ng_Phi)[(f * M + i) * M + j] = fr.X[f * M + i] * std::conj(fr.X[f * M + j]);
                }
            }
        } else if (r.last_pause) {
            const double a = r.ng_a;
            for (Index f = 0; f < F; ++f) {
                for (Index i = 0; i < M; ++i) {
                    for (Index j = 0; j < M; ++j) {
                        cplx& p = (*r.ng_Phi)[(f * M + i) * M + j];
                        p = a * p + (1.0 - a) * (fr.X[f * M + i] * std::conj(fr.X[f * M + j]));
                    }
                }
            }
        }
        const Index ref = s.cal.ref;
        const double gmax = s.cfg.noise_guard_max;
        for (Index f = 0; f < F; ++f) {
            cplx* D = fr.ng_D.data();
            cplx* PD = fr.ng_PD.data();
            const cplx* w = s.beam.w.data() + f * M;
            cplx sref(1.0, 0.0);
            if (s.beam.d) {
                const cplx d = (*s.beam.d)[f * M + ref];
                if (std::abs(d) > 1e-12) sref = d;
            }
            for (Index m = 0; m < M; ++m) D[m] = w[m];
            D[ref] -= 1.0 / std::conj(sref);
            double num = 0.0, den = 0.0;
            for (Index i = 0; i < M; ++i) {
                PD[i] = 0.0;
                for (Index j = 0; j < M; ++j) PD[i] += (*r.ng_Phi)[(f * M + i) * M + j] * D[j];
                num += (std::conj(PD[i]) * w[i]).real();
                den += (std::conj(D[i]) * PD[i]).real();
            }
            const double a = std::clamp(num / (den + 1e-30), 0.0, gmax);
            for (Index m = 0; m < M; ++m) fr.wc[f * M + m] = std::conj(w[m] - a * D[m]);
        }
        wc = fr.wc.data();
    }
    for (Index f = 0; f < F; ++f) {
        cplx y(0.0, 0.0);
        for (Index m = 0; m < M; ++m) y += wc[f * M + m] * fr.X[f * M + m];
        fr.Y[f] = y;
        fr.Py[f] = std::norm(y);
    }
}

// Band gain, speech-path EQ, and the LF-burst crossfade with its gain cap when the burst detector left a
// correction for this frame.
void stage_output_gains(StreamState& s) {
    FrameScratch& fr = s.frame;
    if (s.band) {
        for (Index f = 0; f < s.F; ++f) fr.Gtot[f] *= (*s.band)[f];
    }
    if (s.eq && s.use_eq) {
        for (Index f = 0; f < s.F; ++f) fr.Gtot[f] *= (*s.eq)[f];
    }
    if (!s.lb || !s.run.lb_out_active) return;
    const LfBurstOut& lo = *s.run.lb_out;
    for (Index f = 0; f < lo.k && f < s.F; ++f) fr.Y[f] = (1.0 - lo.wf[f]) * fr.Y[f] + lo.wf[f] * lo.Xo[f];
    if (!s.cfg.lf_burst_floor_db) return;
    const double floor = std::pow(10.0, *s.cfg.lf_burst_floor_db / 20.0);
    for (Index f = 0; f < lo.k && f < s.F; ++f) fr.Gtot[f] = std::min(fr.Gtot[f], (1.0 - lo.wf[f]) + lo.wf[f] * floor);
}

// The pause flag for the next frame, and the talker's speech-band level against the calibration talker.
void stage_level_anchor(StreamState& s) {
    RunState& r = s.run;
    const double p = speech_mean(s, s.frame.Py);
    const double floor = speech_mean(s, r.nb);
    r.last_pause = p < 2.0 * floor;
    if (!s.cfg.level_free || !r.lvl_ref) return;
    const bool front_ok = !r.fm_raw || speech_mean(s, *r.fm_raw) > 0.5;
    if (!(front_ok && p > 10.0 * floor)) return;
    r.lvl_sp = r.lvl_sp ? s.lvl_a * *r.lvl_sp + (1.0 - s.lvl_a) * p : p;
    r.lvl_off = std::clamp(10.0 * std::log10(*r.lvl_sp + 1e-30) - *r.lvl_ref, -30.0, 30.0);
}

double level_anchor(const StreamState& s) {
    const RunState& r = s.run;
    if (r.lvl_sp || !r.lvl_ref) return r.lvl_off;
    const double ratio = (speech_mean(s, r.nb) + 1e-30) / (speech_mean(s, s.nb_cal) + 1e-30);
    return std::clamp(10.0 * std::log10(ratio), 0.0, 30.0);
}

std::span<const double> advance(StreamState& s, std::optional<std::vector<FrameRecord>>& trace,
                                std::optional<std::vector<AgcRecord>>& agc_trace) {
    FrameScratch& fr = s.frame;
    fr.has_Zn = false;
    fr.h_bypass = 0.0;
    fr.pause_now = false;
    timed(s, Stage::Analysis, [&] { analysis(s); });
    timed(s, Stage::Dereverb, [&] {
        if (s.lw) {
            stage_dereverb_live(s);
        } else {
            stage_dereverb_stored(s);
        }
    });
    timed(s, Stage::Beam, [&] { stage_beam(s); });
    timed(s, Stage::LfBurst, [&] { stage_lf_burst(s); });
    timed(s, Stage::WindDetect, [&] { stage_wind_detect(s); });
    timed(s, Stage::WindFallback, [&] { stage_wind_fallback(s); });
    timed(s, Stage::NullBeam, [&] {
        stage_null_beam(s);
        if (trace) append_trace_record(s, *trace);
    });
    timed(s, Stage::LiveFloor, [&] { stage_live_floor(s); });
    timed(s, Stage::NrStrength, [&] { stage_nr_strength(s); });
    timed(s, Stage::StationaryNr, [&] { stage_stationary_nr(s); });
    timed(s, Stage::DynamicPost, [&] { stage_dynamic_post(s); });
    timed(s, Stage::BandGate, [&] { stage_band_gate(s); });
    timed(s, Stage::FrontMask, [&] { stage_front_mask(s); });
    timed(s, Stage::LiveBeam, [&] { stage_live_beam(s); });
    timed(s, Stage::OutputGains, [&] { stage_output_gains(s); });
    timed(s, Stage::Synthesis, [&] { synthesis(s, trace); });
    timed(s, Stage::LevelAnchor, [&] { stage_level_anchor(s); });
    if (s.cfg.live_agc && s.use_agc) timed(s, Stage::Agc, [&] { stage_agc(s, agc_trace); });
    return fr.y;
}

}  // namespace kvr::calibrator::stream
