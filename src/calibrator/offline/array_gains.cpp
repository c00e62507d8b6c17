// The enhancer's array-referenced gain stages: speech protection with the export slots, the dynamic post filter
// against the null beams, and the front mask of a fixed-mode calibration.
#include <algorithm>
#include <cmath>
#include <span>

#include "calibrator/base/stats.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/beamformer.h"
#include "calibrator/stages/array_measurement_internal.h"
#include "calibrator/stages/stft_internal.h"
#include "calibrator/stages/fixed_mode.h"
#include "calibrator/stages/post_filter_internal.h"
#include "common/parallel_for.h"

namespace kvr::calibrator {

template <class S>
BinGrid<double> null_beam_power_(const NdArray<S>& X, const ComplexGrid& d) {
    const Index F = X.dim(0), T_ = X.dim(1), M = X.dim(2), K = M - 1;
    const ComplexGrid B = blocking_matrix(d);
    BinGrid<double> Pnull({F, T_});
    // The bins on the thread pool, each into its own row: the same numbers as one after another.
    parallel::parallel_for(static_cast<std::size_t>(F), [&](std::size_t bin) {
        const auto f = static_cast<Index>(bin);
        for (Index t = 0; t < T_; ++t) {
            double acc = 0.0;
            for (Index k = 0; k < K; ++k) {
                std::complex<double> z = 0.0;
                for (Index m = 0; m < M; ++m) z += std::complex<double>(X(f, t, m)) * std::conj(B(f, m, k));
                acc += std::norm(z);
            }
            Pnull(f, t) = acc / static_cast<double>(K);
        }
    });
    return Pnull;
}

BinGrid<double> first_frames_(const BinGrid<double>& a, Index frames) {
    const Index F = a.dim(0), T_ = a.dim(1);
    BinGrid<double> out({F, frames});
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < frames; ++t) out(f, t) = a(f, std::min(t, T_ - 1));
    }
    return out;
}

void multiply_frames_(BinGrid<double>& Gtot, const BinGrid<double>& g) {
    const Index n = std::min(Gtot.dim(1), g.dim(1));
    BinGrid<double> out({Gtot.dim(0), n});
    for (Index f = 0; f < Gtot.dim(0); ++f) {
        for (Index t = 0; t < n; ++t) out(f, t) = Gtot(f, t) * g(f, t);
    }
    Gtot = std::move(out);
}

void hangover_(BinGrid<double>& g, long long H) {
    const double keep = 1.0 - 1.0 / static_cast<double>(H);
    for (Index f = 0; f < g.dim(0); ++f) {
        for (Index t = 1; t < g.dim(1); ++t) g(f, t) = std::max(g(f, t), g(f, t - 1) * keep);
    }
}

BinGrid<double> zero_phase_smooth_(const BinGrid<double>& g, double at) {
    const Index F = g.dim(0), T_ = g.dim(1);
    BinGrid<double> out({F, T_});
    std::vector<double> fwd(static_cast<std::size_t>(T_));
    for (Index f = 0; f < F; ++f) {
        double acc = g(f, 0);
        for (Index t = 0; t < T_; ++t) {
            acc = at * acc + (1.0 - at) * g(f, t);
            fwd[static_cast<std::size_t>(t)] = acc;
        }
        acc = g(f, T_ - 1);
        for (Index t = T_ - 1; t >= 0; --t) {
            acc = at * acc + (1.0 - at) * g(f, t);
            out(f, t) = std::sqrt(fwd[static_cast<std::size_t>(t)] * acc);
        }
    }
    return out;
}

template <class T>
Index common_frames_(const PipelineState<T>& s) {
    return std::min({s.X.dim(1), s.Y->dim(1), s.Gtot.dim(1)});
}

template <class T>
const ComplexGrid& checked_steering_(const PipelineState<T>& s) {
    const ComplexGrid& d = *s.d_cal;
    if (d.ndim() != 2 || d.dim(0) != s.F || d.dim(1) != s.M) {
        throw InvalidValueError("steering vectors 'd' must be shaped (" + std::to_string(s.F) + ", " +
                                std::to_string(s.M) + ") (bins by channels) for this analysis");
    }
    return d;
}

template <class T>
std::optional<std::vector<Index>> labelled_noise_frames_(const PipelineState<T>& s, Index frames) {
    const auto& spans = s.args.spans;
    if (!spans || spans->empty() || !spans->count("noise")) return std::nullopt;
    return frames_in_(spans->at("noise"), static_cast<double>(s.sr), static_cast<double>(s.cfg.hop), frames);
}

namespace {

// The noise frames of the dynamic post filter: the labelled noise span, else the calibration's noise frames
// below `frames` when more than 8 remain.
template <class T>
std::optional<std::vector<Index>> dynamic_noise_frames(const PipelineState<T>& s, Index frames) {
    auto ni = labelled_noise_frames_(s, frames);
    const Calibration* c = s.calib_record();
    if (!ni && c && c->noise_frames) {
        std::vector<Index> nf;
        for (Index t : *c->noise_frames) {
            if (t >= 0 && t < frames) nf.push_back(t);
        }
        if (nf.size() > 8) ni = std::move(nf);
    }
    return ni;
}

// The leakage of the null-beam power into the beam per bin: stored, over the noise frames, or over all frames.
template <class T>
std::vector<double> leakage(const PipelineState<T>& s, const BinGrid<double>& Pnull, const ComplexGrid& Y,
                            const std::optional<std::vector<Index>>& ni, bool enough) {
    const Index F = Pnull.dim(0), frames = Pnull.dim(1);
    const auto& cal = s.args.cal;
    if (cal && cal->kappa) {
        if (cal->kappa->size() != F) {
            throw InvalidValueError("calibration null-beam scale 'kappa' holds " + std::to_string(cal->kappa->size()) +
                                    " values for " + std::to_string(F) + " bins");
        }
        return cal->kappa->values();
    }
    std::vector<double> kappa(static_cast<std::size_t>(F));
    for (Index f = 0; f < F; ++f) {
        double num = 0.0, den = 0.0, count = 0.0;
        const auto add = [&](Index t) {
            num += std::norm(Y(f, t));
            den += Pnull(f, t);
            count += 1.0;
        };
        if (enough) {
            for (Index t : *ni) add(t);
        } else {
            for (Index t = 0; t < frames; ++t) add(t);
        }
        kappa[static_cast<std::size_t>(f)] = (num / count) / (den / count + 1e-20);
    }
    return kappa;
}

// The speech-presence blend toward the minimum gain (OM-LSA style).
void presence_blend(BinGrid<double>& gd, const BinGrid<double>& gam, const std::optional<std::vector<Index>>& ni,
                    bool enough, double gmin_db) {
    const Index F = gd.dim(0), T_ = gd.dim(1);
    const double gmin = std::pow(10.0, gmin_db / 20.0);
    std::vector<double> row(static_cast<std::size_t>(T_)), sel;
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T_; ++t) row[static_cast<std::size_t>(t)] = 10.0 * std::log10(std::max(gam(f, t), 1e-6));
        double mu = 0.0;
        if (enough) {
            sel.clear();
            for (Index t : *ni) sel.push_back(row[static_cast<std::size_t>(t)]);
            mu = median(std::span<const double>(sel));
        } else {
            mu = percentile(std::span<const double>(row), 30.0);
        }
        for (Index t = 0; t < T_; ++t) {
            const double pbin = 1.0 / (1.0 + std::exp(-(row[static_cast<std::size_t>(t)] - mu - 6.0) / 2.0));
            gd(f, t) = std::pow(gd(f, t), pbin) * std::pow(gmin, 1.0 - pbin);
        }
    }
}

}  // namespace

template <class T>
void stage_speech_protection_(PipelineState<T>& s) {
    if (s.cfg.speech_protect) {
        const BinGrid<double> pT = first_frames_(s.p, s.Gtot.dim(1));
        const double lo_db = s.cfg.post_floor_db, hi_db = s.cfg.protect_floor_db;
        const double span = std::max(1.0 - s.cfg.protect_p, 1e-6);
        for (Index i = 0; i < s.Gtot.size(); ++i) {
            const double w_prot = std::clamp((pT[i] - s.cfg.protect_p) / span, 0.0, 1.0);
            s.Gtot[i] = std::max(s.Gtot[i], std::pow(10.0, (lo_db + (hi_db - lo_db) * w_prot) / 20.0));
        }
    }
    s.d_cal.reset();
    const Calibration* c = s.calib_record();
    if (s.args.cal && s.args.cal->d) {
        s.d_cal = *s.args.cal->d;
    } else if (c && !s.stream_done) {
        s.d_cal = c->d;
    }
    s.kappa_out.reset();
    s.gate_thr_out.reset();
    s.agc_gain_out.reset();
    s.Ndyn_dbg.reset();
    s.gd_dbg.reset();
}

template <class T>
void stage_dynamic_post_(PipelineState<T>& s) {
    const UBFConfig& cfg = s.cfg;
    BinGrid<double> Pnull_full = null_beam_power_(s.X, checked_steering_(s));
    // A shortened beam (neural stage) meets the full-length null beams on their common frames only.
    const Index Tc = common_frames_(s);
    const BinGrid<double> Pnull = first_frames_(Pnull_full, Tc);
    ComplexGrid Y({s.F, Tc});
    for (Index f = 0; f < s.F; ++f) {
        for (Index t = 0; t < Tc; ++t) Y(f, t) = (*s.Y)(f, t);
    }
    const auto ni = dynamic_noise_frames(s, Tc);
    const bool enough = ni && ni->size() > 8;
    const std::vector<double> kappa = leakage(s, Pnull, Y, ni, enough);
    BinGrid<double> Ndyn({s.F, Tc});
    for (Index f = 0; f < s.F; ++f) {
        for (Index t = 0; t < Tc; ++t) Ndyn(f, t) = kappa[static_cast<std::size_t>(f)] * Pnull(f, t);
    }
    if (auto smoothed = smooth_t_(Ndyn, tc_to_alpha_(0.08, cfg.hop, s.sr))) Ndyn = std::move(*smoothed);
    BinGrid<double> gam({s.F, Tc});
    for (Index i = 0; i < gam.size(); ++i) gam[i] = std::norm(Y[i]) / std::max(Ndyn[i], 1e-20);
    const BinGrid<double> xi = decision_directed_(gam, cfg.dd_alpha, std::pow(10.0, cfg.dyn_xi_min_db / 10.0));
    BinGrid<double> gd = cfg.nr_law == "lsa" ? lsa_gain_(xi, gam) : BinGrid<double>(xi.shape());
    for (Index i = 0; i < gd.size(); ++i) {
        if (cfg.nr_law != "lsa") gd[i] = xi[i] / (1.0 + xi[i]);
        gd[i] = std::isnan(gd[i]) ? 1.0 : std::clamp(gd[i], 0.0, 1.0);
    }
    s.Ndyn_dbg = Ndyn;
    s.gd_dbg = gd;
    if (cfg.dyn_omlsa) presence_blend(gd, gam, ni, enough, cfg.dyn_omlsa_gmin_db);
    if (cfg.ceps_smooth) {
        gd = ceps_smooth_(gd, s.sr, cfg.nfft, cfg.ceps_alpha_low, cfg.ceps_alpha_high, cfg.ceps_env_q);
    }
    if (auto smoothed = smooth_f_(gd, cfg.dyn_smooth_f)) gd = std::move(*smoothed);
    if (cfg.dyn_hang_frames > 0) hangover_(gd, cfg.dyn_hang_frames);
    if (cfg.dyn_zero_phase) {
        gd = zero_phase_smooth_(gd, cfg.dyn_smooth_t);
    } else if (auto smoothed = smooth_t_(gd, cfg.dyn_smooth_t)) {
        gd = std::move(*smoothed);
    }
    const double floor = std::pow(10.0, cfg.dyn_floor_db / 20.0);
    for (Index i = 0; i < gd.size(); ++i) gd[i] = std::pow(std::max(gd[i], floor), cfg.dyn_post);
    multiply_frames_(s.Gtot, gd);
    s.kappa_out = kappa;
    s.Pnull = std::move(Pnull_full);
}

template <class T>
void stage_front_mask_(PipelineState<T>& s) {
    // Telling the record's kind is a variant test here and cannot fail.
    s.fixed_.reset();
    if (const auto* fc = std::get_if<FixedCalibration>(&s.calib)) s.fixed_ = *fc;
    if (!s.fixed_ || !s.cfg.front_mask_floor_db || s.stream_done) return;
    const BinGrid<double> fm =
        front_mask(s.X, s.sr, s.cfg.nfft, s.cfg.hop, *s.fixed_, *s.cfg.front_mask_floor_db, s.cfg.front_mask_smooth_s);
    multiply_frames_(s.Gtot, fm);
}

#define KVR_PIPELINE_DYNAMIC(T)                                                                        \
    template BinGrid<double> null_beam_power_(const NdArray<std::complex<T>>&, const ComplexGrid&);    \
    template Index common_frames_(const PipelineState<T>&);                                            \
    template const ComplexGrid& checked_steering_(const PipelineState<T>&);                            \
    template std::optional<std::vector<Index>> labelled_noise_frames_(const PipelineState<T>&, Index); \
    template void stage_speech_protection_(PipelineState<T>&);                                         \
    template void stage_dynamic_post_(PipelineState<T>&);                                              \
    template void stage_front_mask_(PipelineState<T>&);
KVR_PIPELINE_DYNAMIC(float)
KVR_PIPELINE_DYNAMIC(double)
#undef KVR_PIPELINE_DYNAMIC

}  // namespace kvr::calibrator
