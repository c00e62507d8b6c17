// The enhancer's measured-beam stages: dereverberation, the streaming self-calibration, the measured
// calibrations (blind, lobe, fixed, segments), the analytic steering and the beam from a measured calibration.
#include <algorithm>
#include <cmath>

#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/array_measurement.h"
#include "calibrator/stages/capsule_roles.h"
#include "calibrator/stages/dereverb.h"
#include "calibrator/stages/fixed_mode.h"
#include "calibrator/stages/noise_tracking.h"

namespace kvr::calibrator {

namespace {

// Re(w^H Phi w) per bin, repeated over T frames.
BinGrid<double> constant_beam_noise(const ComplexGrid& w, const ComplexGrid& Phi, Index T_) {
    const Index F = w.dim(0), M = w.dim(1);
    BinGrid<double> Nb({F, T_});
    for (Index f = 0; f < F; ++f) {
        std::complex<double> acc = 0.0;
        for (Index i = 0; i < M; ++i) {
            for (Index j = 0; j < M; ++j) acc += std::conj(w(f, i)) * Phi(f, i, j) * w(f, j);
        }
        for (Index t = 0; t < T_; ++t) Nb(f, t) = acc.real();
    }
    return Nb;
}

// Speech presence of the beam: |Y|^2 against max(Nb, 1e-20).
template <class T>
BinGrid<double> beam_presence(const PipelineState<T>& s) {
    BinGrid<double> power(s.Y->shape()), noise(s.Nb->shape());
    for (Index i = 0; i < power.size(); ++i) power[i] = std::norm((*s.Y)[i]);
    for (Index i = 0; i < noise.size(); ++i) noise[i] = std::max((*s.Nb)[i], 1e-20);
    return speech_presence(power, noise, s.cfg, s.sr);
}

}  // namespace

template <class T>
void stage_dereverb_(PipelineState<T>& s) {
    s.g_wpe_out.reset();
    const auto& cal = s.args.cal;
    if (cal && cal->g_wpe) {
        const Shape want{s.F, cal->wpe_taps * s.M, s.M};
        if (cal->g_wpe->shape() != want) {
            throw InvalidValueError("calibration dereverberation filters 'g_wpe' must be shaped (" +
                                    std::to_string(s.F) + ", " + std::to_string(cal->wpe_taps * s.M) + ", " +
                                    std::to_string(s.M) + ") for this analysis (wpe_taps " +
                                    std::to_string(cal->wpe_taps) + ")");
        }
        s.X = wpe_apply(s.X, *cal->g_wpe, static_cast<int>(cal->wpe_taps), static_cast<int>(cal->wpe_delay));
        return;
    }
    const auto nbins =
        static_cast<long long>(static_cast<double>(s.F) * s.cfg.dereverb_max_hz / (static_cast<double>(s.sr) / 2.0));
    s.g_wpe_out = wpe_filters(s.X, static_cast<int>(s.cfg.dereverb_taps), static_cast<int>(s.cfg.dereverb_delay),
                              static_cast<int>(s.cfg.dereverb_iters), 1e-8, std::max(0LL, nbins),
                              static_cast<double>(s.cfg.dereverb_stride));
    s.X = wpe_apply(s.X, *s.g_wpe_out, static_cast<int>(s.cfg.dereverb_taps), static_cast<int>(s.cfg.dereverb_delay));
}

template <class T>
void stage_streaming_(PipelineState<T>& s) {
    if (s.cfg.calib_stream_update < 1) {
        throw InvalidValueError("calib_stream_update must be at least 1 (frames between weight refreshes), got " +
                                std::to_string(s.cfg.calib_stream_update));
    }
    const int ref = static_cast<int>(loudest_channel_(s.P));  // the loudest capsule of the current P
    StreamingCalibration sc(s.F, s.M, s.sr, s.cfg.hop, ref, s.cfg.calib_stream_tc_noise_s,
                            s.cfg.calib_stream_tc_speech_s, s.cfg.calib_stream_update, s.cfg.diag_load);
    std::optional<Index> frz;
    if (s.cfg.calib_stream_freeze_s) {
        frz = static_cast<Index>(*s.cfg.calib_stream_freeze_s * static_cast<double>(s.sr) /
                                 static_cast<double>(s.cfg.hop));
    }
    s.Y = ComplexGrid({s.F, s.T_});
    s.Nb = BinGrid<double>({s.F, s.T_});
    ComplexGrid frame({s.F, s.M});
    for (Index t = 0; t < s.T_; ++t) {
        for (Index f = 0; f < s.F; ++f) {
            for (Index m = 0; m < s.M; ++m) frame(f, m) = std::complex<double>(s.X(f, t, m));
        }
        const ComplexGrid& w = sc.push(frame, frz && t >= *frz);
        const ComplexGrid& Phi = sc.Phi_nn();
        for (Index f = 0; f < s.F; ++f) {
            std::complex<double> y = 0.0, nb = 0.0;
            for (Index i = 0; i < s.M; ++i) {
                y += std::conj(w(f, i)) * frame(f, i);
                for (Index j = 0; j < s.M; ++j) nb += std::conj(w(f, i)) * Phi(f, i, j) * w(f, j);
            }
            (*s.Y)(f, t) = y;
            (*s.Nb)(f, t) = nb.real();
        }
    }
    s.ref = ref;
    s.w_all.reset();
    s.w = sc.weights();
    Calibration c;
    c.d = ComplexGrid({s.F, s.M});
    c.Phi_nn = sc.Phi_nn();
    c.noise_psd.resize(static_cast<std::size_t>(s.F));
    for (Index f = 0; f < s.F; ++f) c.noise_psd[static_cast<std::size_t>(f)] = c.Phi_nn(f, ref, ref).real();
    c.ref = ref;
    c.n_speech_frames = sc.n_speech();
    c.n_noise_frames = sc.n_noise();
    c.coherent.assign(static_cast<std::size_t>(s.F), 1.0);
    s.calib = std::move(c);
    s.p = beam_presence(s);
    s.stream_done = true;
}

template <class T>
void stage_measured_calibration_(PipelineState<T>& s) {
    const int ref = static_cast<int>(s.ref);
    if (s.cfg.calib_blind) {
        const auto lobe_mask = lobe_frames(s.X, s.sr, s.cfg.nfft, s.cfg.lobe, s.cfg.lobe_margin);
        std::optional<std::vector<bool>> wind_drop;
        if (s.wind_ev_pre && p90_(*s.wind_ev_pre) > s.cfg.wind_onset) {
            wind_drop.emplace();
            for (double e : *s.wind_ev_pre) wind_drop->push_back(e > s.cfg.wind_onset);
        }
        s.calib = std::monostate{};
        const auto& side = s.cfg.fixed_lobe;
        if (side && (*side == "plus" || *side == "minus") && s.M >= 2) {
            std::optional<int> hint;
            if (s.ref_req) hint = static_cast<int>(*s.ref_req);
            if (auto fc = fixed_calibration(s.X, s.sr, s.cfg.hop, s.cfg.nfft, ref, *side == "plus" ? 1.0 : -1.0, hint,
                                            s.cfg.front_margin, s.cfg.fixed_diag_load, wind_drop)) {
                s.calib = std::move(*fc);
            }
        }
        if (!s.calib_record()) {
            if (auto c = calibrate_blind(s.X, s.sr, s.cfg.hop, ref, lobe_mask, wind_drop, s.cfg.diag_load)) {
                s.calib = std::move(*c);
            }
        }
        return;
    }
    const Spans& spans = *s.args.spans;
    if (auto c = calibrate(s.X, s.sr, s.cfg.hop, spans.at("prefix"), spans.at("noise"), ref, s.cfg.diag_load, -45.0,
                           s.cfg.calib_steering, s.cfg.calib_wng_db)) {
        s.calib = std::move(*c);
    }
}

template <class T>
void stage_steering_(PipelineState<T>& s) {
    if (auto d = fixed_steering(s.X, s.sr, s.cfg.nfft, s.cfg.steer)) {
        s.calib_record()->d = std::move(*d);
    } else {
        s.steer_note = "fixed steering needs a coincident omni+gradient set; measured instead";
    }
}

template <class T>
void stage_measured_beam_(PipelineState<T>& s) {
    const Calibration& c = *s.calib_record();
    s.ref = c.ref;
    if (s.cfg.beamformer == "ref") {
        s.Y = channel_(s.X, s.ref).template cast<std::complex<double>>();
        s.w_all.reset();
        s.Nb = BinGrid<double>({s.F, s.T_});
        for (Index f = 0; f < s.F; ++f) {
            for (Index t = 0; t < s.T_; ++t) (*s.Nb)(f, t) = c.Phi_nn(f, s.ref, s.ref).real();
        }
    } else {
        ComplexGrid w = mvdr_from_calibration(c);
        s.Y = apply_weights_(w, s.X);
        const auto* fixed = std::get_if<FixedCalibration>(&s.calib);
        const ComplexGrid& Pnb = fixed && fixed->Phi_nb ? *fixed->Phi_nb : c.Phi_nn;
        s.Nb = constant_beam_noise(w, Pnb, s.T_);
        s.w_all = w.reshaped({s.F, 1, s.M});
        s.w = std::move(w);
    }
    s.p = beam_presence(s);
}

#define KVR_PIPELINE_CALIB(T)                                     \
    template void stage_dereverb_(PipelineState<T>&);             \
    template void stage_streaming_(PipelineState<T>&);            \
    template void stage_measured_calibration_(PipelineState<T>&); \
    template void stage_steering_(PipelineState<T>&);             \
    template void stage_measured_beam_(PipelineState<T>&);
KVR_PIPELINE_CALIB(float)
KVR_PIPELINE_CALIB(double)
#undef KVR_PIPELINE_CALIB

}  // namespace kvr::calibrator
