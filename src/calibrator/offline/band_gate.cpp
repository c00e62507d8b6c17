// The enhancer's band gate: per-band beam-to-null ratios decide speech frame by frame against stored or measured
// thresholds; look-ahead, hold and a short average turn the decision into a gain, with a tilt in the pauses.
#include <algorithm>
#include <cmath>
#include <span>

#include "calibrator/base/stats.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/stft_internal.h"

namespace kvr::calibrator {

std::vector<double> smooth_asym_(const std::vector<double>& x, double a_up, double a_dn) {
    if (x.empty()) throw InvalidValueError("the asymmetric smoother needs at least one value");
    std::vector<double> out(x.size());
    double acc = x[0];
    for (std::size_t t = 0; t < x.size(); ++t) {
        const double a = x[t] > acc ? a_up : a_dn;
        acc = a * acc + (1.0 - a) * x[t];
        out[t] = acc;
    }
    return out;
}

std::vector<std::vector<Index>> gate_band_bins_(Index F, long long sr, long long nfft, long long bands) {
    std::vector<double> edges{300.0, 4000.0};
    if (bands > 1) {
        edges.clear();
        for (long long j = 0; j <= bands; ++j) {
            edges.push_back(300.0 * std::pow(4000.0 / 300.0, static_cast<double>(j) / static_cast<double>(bands)));
        }
    }
    std::vector<std::vector<Index>> out;
    for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
        std::vector<Index> bins;
        for (Index i = 0; i < F; ++i) {
            const double f = static_cast<double>(i) * static_cast<double>(sr) / static_cast<double>(nfft);
            if (f >= edges[b] && f < edges[b + 1]) bins.push_back(i);
        }
        if (bins.empty()) {
            throw InvalidValueError("gate_bands " + std::to_string(bands) + " leaves gate band " + std::to_string(b) +
                                    " without frequency bins at nfft " + std::to_string(nfft) + " and " +
                                    std::to_string(sr) + " Hz");
        }
        out.push_back(std::move(bins));
    }
    return out;
}

GateDecision gate_decision_(const std::vector<std::vector<double>>& r_bands, const UBFConfig& cfg, double a_up,
                            double a_dn, const std::optional<std::vector<Index>>& ni,
                            const std::optional<std::vector<double>>& stored_thr) {
    const std::size_t T_ = r_bands.front().size();
    GateDecision out;
    const auto threshold = [&](const std::vector<double>& rs, std::size_t b) {
        if (stored_thr && stored_thr->size() == r_bands.size()) return (*stored_thr)[b];
        if (ni && ni->size() > 8) {
            std::vector<double> sel;
            for (Index t : *ni) sel.push_back(rs[static_cast<std::size_t>(t)]);
            return median(std::span<const double>(sel));
        }
        return percentile(std::span<const double>(rs), 20.0);
    };
    if (cfg.gate_bands > 1) {
        std::vector<long long> votes(T_, 0);
        for (std::size_t b = 0; b < r_bands.size(); ++b) {
            const std::vector<double> rs = smooth_asym_(r_bands[b], a_up, a_dn);
            const double r0b = threshold(rs, b);
            out.thresholds.push_back(r0b);
            for (std::size_t t = 0; t < T_; ++t) votes[t] += rs[t] > r0b + cfg.gate_margin_db;
        }
        for (long long v : votes) out.speech.push_back(v >= cfg.gate_votes);
        return out;
    }
    const std::vector<double> r = smooth_asym_(r_bands.front(), a_up, a_dn);
    const double r0 = threshold(r, 0);
    out.thresholds.push_back(r0);
    const double thr_close = r0 + cfg.gate_margin_db;
    const double thr_open = r0 + cfg.gate_open_margin_db.value_or(cfg.gate_margin_db);
    bool on = false;
    for (double v : r) {
        on = on ? v > thr_close : v > thr_open;
        out.speech.push_back(on);
    }
    return out;
}

std::vector<double> gate_position_(std::vector<bool> speech, Index hang, Index att, Index la) {
    const Index T_ = static_cast<Index>(speech.size());
    if (la > 0) {
        const std::vector<bool> decided = speech;
        for (Index j = 1; j <= la; ++j) {
            for (Index t = 0; t + j <= T_ - 1; ++t) {
                if (decided[static_cast<std::size_t>(t + j)]) speech[static_cast<std::size_t>(t)] = true;
            }
        }
    }
    std::vector<double> g(static_cast<std::size_t>(T_), 0.0);
    Index hold = 0;
    for (Index t = 0; t < T_; ++t) {
        if (speech[static_cast<std::size_t>(t)]) hold = hang;
        g[static_cast<std::size_t>(t)] = hold > 0 ? 1.0 : 0.0;
        if (hold > 0) --hold;
    }
    if (att <= 1 || T_ == 0) return g;
    // Centred average of att frames; the front is padded with the first value, the end with zeros.
    std::vector<double> out(g.size());
    const Index back = att / 2, ahead = (att - 1) / 2;
    for (Index t = 0; t < T_; ++t) {
        double sum = 0.0;
        for (Index u = t - back; u <= t + ahead; ++u) {
            sum += u < 0 ? g[0] : (u < T_ ? g[static_cast<std::size_t>(u)] : 0.0);
        }
        out[static_cast<std::size_t>(t)] = sum / static_cast<double>(att);
    }
    return out;
}

void pause_tilt_(BinGrid<double>& Gtot, const std::vector<double>& gclip, long long sr, long long nfft,
                 double tilt_db_full) {
    for (Index i = 0; i < Gtot.dim(0); ++i) {
        const double f = static_cast<double>(i) * static_cast<double>(sr) / static_cast<double>(nfft);
        const double oct_above = std::max(std::log2(std::max(f, 1e-6) / 1000.0), 0.0);
        const double tilt_db = tilt_db_full * std::min(oct_above / 4.0, 1.0);
        for (Index t = 0; t < Gtot.dim(1); ++t) {
            Gtot(i, t) *= std::pow(10.0, tilt_db * (1.0 - gclip[static_cast<std::size_t>(t)]) / 20.0);
        }
    }
}

namespace {

// Frames of a time in milliseconds: ((ms / 1000) * sr) / hop, truncated toward zero.
Index ms_to_frames(double ms, long long sr, long long hop) {
    return static_cast<Index>(ms / 1000.0 * static_cast<double>(sr) / static_cast<double>(hop));
}

}  // namespace

template <class T>
void stage_band_gate_(PipelineState<T>& s) {
    const UBFConfig& cfg = s.cfg;
    const std::vector<std::vector<Index>> bands = gate_band_bins_(s.F, s.sr, cfg.nfft, cfg.gate_bands);
    // A shortened beam (neural stage) meets the full-length null beams on their common frames only.
    const Index Tc = common_frames_(s);
    const BinGrid<double> Pnull = null_beam_power_(s.X, checked_steering_(s));
    std::optional<std::vector<double>> stored_thr;
    if (s.args.cal && s.args.cal->gate_thr) stored_thr = s.args.cal->gate_thr->values();
    std::vector<std::vector<double>> r_bands;
    for (const std::vector<Index>& bins : bands) {
        std::vector<double> r(static_cast<std::size_t>(Tc));
        for (Index t = 0; t < Tc; ++t) {
            double pb = 0.0, pn = 0.0;
            for (Index i : bins) {
                pb += std::norm((*s.Y)(i, t));
                pn += Pnull(i, t);
            }
            pb /= static_cast<double>(bins.size());
            pn /= static_cast<double>(bins.size());
            r[static_cast<std::size_t>(t)] = 10.0 * std::log10(pb + 1e-20) - 10.0 * std::log10(pn + 1e-20);
        }
        r_bands.push_back(std::move(r));
    }
    const double a_up = tc_to_alpha_(cfg.gate_attack_tc_ms / 1000.0, cfg.hop, s.sr);
    const double a_dn = tc_to_alpha_(cfg.gate_release_tc_ms / 1000.0, cfg.hop, s.sr);
    const GateDecision decision = gate_decision_(r_bands, cfg, a_up, a_dn, labelled_noise_frames_(s, Tc), stored_thr);
    s.gate_thr_out = decision.thresholds;

    const Index hang = std::max<Index>(1, ms_to_frames(cfg.gate_hang_ms, s.sr, cfg.hop));
    const Index att = std::max<Index>(1, ms_to_frames(cfg.gate_attack_ms, s.sr, cfg.hop));
    const Index la = ms_to_frames(cfg.gate_lookahead_ms, s.sr, cfg.hop);
    const std::vector<double> g = gate_position_(decision.speech, hang, att, la);
    const double floor = std::pow(10.0, cfg.gate_floor_db / 20.0);
    std::vector<double> gclip(g.size());
    BinGrid<double> gain({s.F, Tc});
    for (Index t = 0; t < Tc; ++t) {
        gclip[static_cast<std::size_t>(t)] = std::clamp(g[static_cast<std::size_t>(t)], 0.0, 1.0);
        for (Index i = 0; i < s.F; ++i) gain(i, t) = floor + (1.0 - floor) * gclip[static_cast<std::size_t>(t)];
    }
    multiply_frames_(s.Gtot, gain);
    if (cfg.gate_tilt_db < 0) pause_tilt_(s.Gtot, gclip, s.sr, cfg.nfft, cfg.gate_tilt_db);
}

template void stage_band_gate_(PipelineState<float>&);
template void stage_band_gate_(PipelineState<double>&);

}  // namespace kvr::calibrator
