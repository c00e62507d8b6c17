// The enhancer's research stages: multi-frame MVDR on labelled spans, the neural suppression gain, the fixed
// Wiener gain, the directional mask and the harmonic comb. Each multiplies only the frames Gtot has.
#include <algorithm>
#include <cmath>
#include <span>

#include "calibrator/stages/neural_stage.h"
#include "calibrator/stages/array_measurement_internal.h"
#include "calibrator/stages/stft.h"
#include "calibrator/stages/stft_internal.h"
#include "dsp/fft.h"
#include "calibrator/base/stats.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/mfmvdr.h"
#include "calibrator/stages/omni_score.h"
#include "common/text_forms.h"

namespace kvr::calibrator {

namespace {

// Per bin the mean of |Y|^2 over `frames`, as an (F, T) grid with every frame equal.
BinGrid<double> constant_power(const ComplexGrid& Y, const std::vector<Index>& frames) {
    const Index F = Y.dim(0), T_ = Y.dim(1);
    BinGrid<double> out({F, T_});
    for (Index f = 0; f < F; ++f) {
        double acc = 0.0;
        for (Index t : frames) acc += std::norm(Y(f, t));
        const double mean = acc / static_cast<double>(frames.size());
        for (Index t = 0; t < T_; ++t) out(f, t) = mean;
    }
    return out;
}

template <class T>
std::vector<Index> span_frames(const PipelineState<T>& s, const char* name, Index frames) {
    return frames_in_(s.args.spans->at(name), static_cast<double>(s.sr), static_cast<double>(s.cfg.hop), frames);
}

// Gtot[f, t] *= g[f, t] for the frames Gtot has.
void multiply_own_frames(BinGrid<double>& Gtot, const BinGrid<double>& g) {
    const Index n = std::min(Gtot.dim(1), g.dim(1));
    for (Index f = 0; f < Gtot.dim(0); ++f) {
        for (Index t = 0; t < n; ++t) Gtot(f, t) *= g(f, t);
    }
}

// One-pole smoothing along frames: acc starts at frame 0, acc = a*acc + (1 - a)*x[t].
void smooth_frames(BinGrid<double>& g, double a) {
    for (Index f = 0; f < g.dim(0); ++f) {
        double acc = g(f, 0);
        for (Index t = 0; t < g.dim(1); ++t) {
            acc = a * acc + (1.0 - a) * g(f, t);
            g(f, t) = acc;
        }
    }
}

}  // namespace

template <class T>
void stage_multiframe_mvdr_(PipelineState<T>& s) {
    const Spans& spans = *s.args.spans;
    if (auto Z = mf_mvdr(*s.Y, static_cast<double>(s.sr), static_cast<double>(s.cfg.hop), spans.at("prefix"),
                         spans.at("noise"), static_cast<int>(s.cfg.mf_L), static_cast<int>(s.cfg.mf_lookahead),
                         s.cfg.mf_diag_load)) {
        s.Y = std::move(*Z);
    }
    const std::vector<Index> ni = span_frames(s, "noise", s.Y->dim(1));
    if (s.Nb && s.Nb->ndim() == 2 && ni.size() > 8) s.Nb = constant_power(*s.Y, ni);
}

template <class T>
void stage_neural_(PipelineState<T>& s) {
    const std::string& engine = s.cfg.ai_engine;
    if (engine != "dfn3" && engine != "rnnoise" && engine != "both") {
        throw InvalidValueError("ai_engine '" + engine + "' is not one of 'dfn3', 'rnnoise' or 'both'");
    }
    NdArray<double> beam = istft(*s.Y, static_cast<int>(s.cfg.nfft), static_cast<int>(s.cfg.hop), s.n);
    for (Index i = 0; i < beam.size(); ++i) {
        if (!std::isfinite(beam[i])) beam[i] = 0.0;
    }
    const double gmin = std::pow(10.0, s.cfg.ai_floor_db / 20.0);
    const auto measured = [&](const NdArray<double>& wet, double exponent) {
        BinGrid<double> g = ai_gain(beam, wet, static_cast<int>(s.cfg.nfft), static_cast<int>(s.cfg.hop), 3, gmin);
        for (Index i = 0; i < g.size(); ++i) g[i] = std::pow(g[i], exponent);
        return g;
    };
    std::optional<BinGrid<double>> Gai;
    if (engine == "dfn3" || engine == "both") Gai = measured(run_dfn3(beam, s.sr), s.cfg.ai);
    if (engine == "rnnoise" || engine == "both") {
        BinGrid<double> Grn =
            measured(run_rnnoise(beam, s.sr, s.cfg.ai_rnn_model), engine == "both" ? s.cfg.ai_rnn : s.cfg.ai);
        if (Gai) {
            multiply_frames_(Grn, *Gai);  // the product over the frames both gains have
        }
        Gai = std::move(Grn);
    }
    multiply_frames_(s.Gtot, *Gai);
    const Index Ta = s.Gtot.dim(1);
    ComplexGrid Y({s.F, Ta});
    for (Index f = 0; f < s.F; ++f) {
        for (Index t = 0; t < Ta; ++t) Y(f, t) = (*s.Y)(f, t);
    }
    s.Y = std::move(Y);
}

template <class T>
void stage_fixed_wiener_(PipelineState<T>& s) {
    const Index frames = s.Y->dim(1);
    const std::vector<Index> si = span_frames(s, "prefix", frames), ni = span_frames(s, "noise", frames);
    if (si.size() <= 8 || ni.size() <= 8) return;
    const BinGrid<double> ps = constant_power(*s.Y, si), pn = constant_power(*s.Y, ni);
    const double floor = std::pow(10.0, s.cfg.fixed_wiener_floor_db / 20.0);
    std::vector<double> g(static_cast<std::size_t>(s.F));
    for (Index f = 0; f < s.F; ++f) {
        const double xi = std::max(ps(f, 0) / (pn(f, 0) + 1e-20) - 1.0, 0.0);
        g[static_cast<std::size_t>(f)] = std::pow(std::max(xi / (1.0 + xi), floor), s.cfg.fixed_wiener);
    }
    // The centred 9-bin mean, edge values repeated beyond the ends.
    BinGrid<double> gfix({s.F, 1});
    for (Index f = 0; f < s.F; ++f) {
        double acc = 0.0;
        for (Index u = f - 4; u <= f + 4; ++u) acc += g[static_cast<std::size_t>(std::clamp<Index>(u, 0, s.F - 1))];
        gfix(f, 0) = acc / 9.0;
    }
    for (Index f = 0; f < s.F; ++f) {
        for (Index t = 0; t < s.Gtot.dim(1); ++t) s.Gtot(f, t) *= gfix(f, 0);
    }
}

template <class T>
void stage_directional_mask_(PipelineState<T>& s) {
    const std::vector<double> osc = omni_score(s.X, s.sr, s.cfg.nfft);
    const Index wi = static_cast<Index>(argmax(std::span<const double>(osc)));
    const Index gi = static_cast<Index>(argmin(std::span<const double>(osc)));
    if (wi == gi) return;
    BinGrid<double> sm({s.F, s.T_});
    for (Index f = 0; f < s.F; ++f) {
        for (Index t = 0; t < s.T_; ++t) {
            const std::complex<double> w(s.X(f, t, wi)), g(s.X(f, t, gi));
            sm(f, t) = (w * std::conj(g)).real() / (std::abs(w) * std::abs(g) + 1e-20);
        }
    }
    smooth_frames(sm, tc_to_alpha_(0.03, s.cfg.hop, s.sr));
    const auto ni = labelled_noise_frames_(s, s.T_);
    const bool enough = ni && ni->size() > 8;
    BinGrid<double> m({s.F, s.T_});
    std::vector<double> row;
    for (Index f = 0; f < s.F; ++f) {
        row.clear();
        if (enough) {
            for (Index t : *ni) row.push_back(sm(f, t));
        } else {
            for (Index t = 0; t < s.T_; ++t) row.push_back(sm(f, t));
        }
        double mean = 0.0, var = 0.0;
        for (double v : row) mean += v;
        mean /= static_cast<double>(row.size());
        for (double v : row) var += (v - mean) * (v - mean);
        const double sd = std::sqrt(var / static_cast<double>(row.size())) + 0.001;
        const double mu = enough ? mean : percentile(std::span<const double>(row), 30.0);
        for (Index t = 0; t < s.T_; ++t) m(f, t) = 1.0 / (1.0 + std::exp(-((sm(f, t) - mu) / sd - 2.0)));
    }
    smooth_frames(m, s.cfg.dir_smooth_t);
    const double floor = std::pow(10.0, s.cfg.dir_mask_floor_db / 20.0);
    for (Index i = 0; i < m.size(); ++i) m[i] = std::pow(std::max(m[i], floor), s.cfg.dir_mask);
    multiply_own_frames(s.Gtot, m);
}

FramePitch frame_pitch_(std::span<const double> ac, Index lag_lo, Index lag_hi, long long sr) {
    const Index hi = std::min<Index>(lag_hi, static_cast<Index>(ac.size()));
    FramePitch p;
    double best = ac[static_cast<std::size_t>(lag_lo)];
    p.k = lag_lo;
    for (Index L = lag_lo + 1; L < hi; ++L) {
        if (ac[static_cast<std::size_t>(L)] > best) {
            best = ac[static_cast<std::size_t>(L)];
            p.k = L;
        }
    }
    p.conf = best / (ac[0] + 1e-20);
    p.f0 = static_cast<double>(sr) / static_cast<double>(std::max<Index>(p.k, 1));
    p.voiced = p.conf > 0.45;
    return p;
}

std::vector<double> comb_gain_(Index F, long long sr, long long nfft, double f0, const UBFConfig& cfg) {
    const double depth = std::pow(10.0, -cfg.harm / 20.0);
    std::vector<double> g(static_cast<std::size_t>(F), 1.0);
    for (Index i = 0; i < F; ++i) {
        const double f = static_cast<double>(i) * static_cast<double>(sr) / static_cast<double>(nfft);
        if (f > cfg.harm_max_hz || f < 0.5 * f0) continue;
        const double h = f / f0;
        const double dist = std::abs(h - std::nearbyint(h));
        const double lobe = std::clamp(1.0 - dist / cfg.harm_bw, 0.0, 1.0);
        g[static_cast<std::size_t>(i)] = depth + (1.0 - depth) * lobe;
    }
    return g;
}

template <class T>
void stage_harmonic_comb_(PipelineState<T>& s) {
    const UBFConfig& cfg = s.cfg;
    const auto lag_lo = static_cast<Index>(static_cast<double>(s.sr) / cfg.harm_f0_hi);
    const auto lag_hi = static_cast<Index>(static_cast<double>(s.sr) / cfg.harm_f0_lo);
    if (!(cfg.harm_bw > 0)) {
        throw InvalidValueError("harm_bw must be above 0 (the half-width of the comb's pass lobe), got " +
                                text_forms::float_repr(cfg.harm_bw));
    }
    if (lag_hi <= lag_lo || lag_lo >= cfg.nfft || lag_lo < 0) {
        throw InvalidValueError("harm_f0_lo and harm_f0_hi leave no pitch lag to search (lags " +
                                std::to_string(lag_lo) + " ... " + std::to_string(lag_hi) + " at nfft " +
                                std::to_string(cfg.nfft) + ")");
    }
    const Index T_ = s.Y->dim(1), nfft = cfg.nfft;
    dsp::RealFft<double> fft(static_cast<int>(nfft));
    std::vector<std::complex<double>> Pb(static_cast<std::size_t>(fft.bins()));
    std::vector<double> ac(static_cast<std::size_t>(nfft));
    BinGrid<double> gh({s.F, T_}, 1.0);
    for (Index t = 0; t < T_; ++t) {
        for (Index i = 0; i < s.F; ++i) {
            const double f = static_cast<double>(i) * static_cast<double>(s.sr) / static_cast<double>(nfft);
            Pb[static_cast<std::size_t>(i)] = f >= 50.0 && f <= 1000.0 ? std::norm((*s.Y)(i, t)) : 0.0;
        }
        fft.inverse(Pb, ac);
        const FramePitch p = frame_pitch_(ac, lag_lo, lag_hi, s.sr);
        if (!p.voiced) continue;
        const std::vector<double> g = comb_gain_(s.F, s.sr, nfft, p.f0, cfg);
        for (Index i = 0; i < s.F; ++i) gh(i, t) = g[static_cast<std::size_t>(i)];
    }
    smooth_frames(gh, tc_to_alpha_(0.03, cfg.hop, s.sr));
    multiply_own_frames(s.Gtot, gh);
}

#define KVR_PIPELINE_EXTRAS(T)                                \
    template void stage_multiframe_mvdr_(PipelineState<T>&);  \
    template void stage_neural_(PipelineState<T>&);           \
    template void stage_fixed_wiener_(PipelineState<T>&);     \
    template void stage_directional_mask_(PipelineState<T>&); \
    template void stage_harmonic_comb_(PipelineState<T>&);
KVR_PIPELINE_EXTRAS(float)
KVR_PIPELINE_EXTRAS(double)
#undef KVR_PIPELINE_EXTRAS

}  // namespace kvr::calibrator
