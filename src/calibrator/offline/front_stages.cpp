// The enhancer's front stages: analysis, the stored calibration's channel check, blind statistics and vetting,
// the reference capsule with its wind-aware re-run, and the reference statistics with the stored beam.
#include <algorithm>
#include <cmath>
#include <span>

#include "calibrator/base/filters.h"
#include "calibrator/base/stats.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/stft.h"
#include "calibrator/stages/stft_internal.h"
#include "calibrator/stages/wind.h"
#include "common/text_forms.h"

namespace kvr::calibrator {

template <class S>
NdArray<S> select_channels_(const NdArray<S>& X, const std::vector<Index>& keep) {
    const Index F = X.dim(0), T = X.dim(1), M = X.dim(2);
    const Index K = static_cast<Index>(keep.size());
    NdArray<S> out({F, T, K});
    for (Index ft = 0; ft < F * T; ++ft) {
        for (Index k = 0; k < K; ++k) out[ft * K + k] = X[ft * M + keep[static_cast<std::size_t>(k)]];
    }
    return out;
}

template <class S>
NdArray<S> channel_(const NdArray<S>& X, Index m) {
    const Index F = X.dim(0), T = X.dim(1), M = X.dim(2);
    NdArray<S> out({F, T});
    for (Index ft = 0; ft < F * T; ++ft) out[ft] = X[ft * M + m];
    return out;
}

template <class S>
ComplexGrid apply_weights_(const ComplexGrid& w, const NdArray<S>& X) {
    const Index F = X.dim(0), T = X.dim(1), M = X.dim(2);
    ComplexGrid Y({F, T});
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T; ++t) {
            std::complex<double> acc = 0.0;
            for (Index m = 0; m < M; ++m) {
                acc += std::conj(w(f, m)) * std::complex<double>(X(f, t, m));
            }
            Y(f, t) = acc;
        }
    }
    return Y;
}

std::vector<Index> kept_positions_(const std::vector<Index>& dropped, Index kept_count) {
    std::vector<Index> kept;
    for (Index a = 0; a < kept_count + static_cast<Index>(dropped.size()); ++a) {
        if (std::find(dropped.begin(), dropped.end(), a) == dropped.end()) kept.push_back(a);
    }
    return kept;
}

double p90_(const std::vector<double>& v) { return percentile(std::span<const double>(v), 90.0); }

std::vector<Index> vetted_positions_(const std::vector<double>& cons, double ratio,
                                     std::optional<long long> ref_channel) {
    const double med = median(std::span<const double>(cons));
    const Index M = static_cast<Index>(cons.size());
    std::vector<Index> keep;
    for (Index m = 0; m < M; ++m) {
        if (cons[static_cast<std::size_t>(m)] >= ratio * med) keep.push_back(m);
    }
    if (ref_channel && *ref_channel >= 0 && *ref_channel < M &&
        std::find(keep.begin(), keep.end(), *ref_channel) == keep.end()) {
        keep.push_back(*ref_channel);
        std::sort(keep.begin(), keep.end());
    }
    return keep;
}

template <class T>
void stage_analysis_(PipelineState<T>& s) {
    const NdArray<double>& in = s.args.x;
    const Index n = in.dim(0);
    const Index columns = in.ndim() == 2 ? in.dim(1) : 1;
    const std::vector<long long> cols = source_columns_(s.args);
    const Index Mx = static_cast<Index>(cols.size());
    NdArray<double> x({n, Mx});
    for (Index t = 0; t < n; ++t) {
        for (Index j = 0; j < Mx; ++j) x(t, j) = in[t * columns + cols[static_cast<std::size_t>(j)]];
    }
    // Filtering nothing gives nothing: an empty input skips the filter (sosfilt refuses it).
    if (s.cfg.hp_hz > 0 && n > 0) {
        x = sosfilt(butter2_highpass(s.cfg.hp_hz, static_cast<double>(s.sr)), x);
    }
    Spectrum<double> X = stft(x, static_cast<int>(s.cfg.nfft), static_cast<int>(s.cfg.hop));
    if (X.ndim() == 2) X = X.reshaped({X.dim(0), X.dim(1), 1});
    if constexpr (std::is_same_v<T, double>) {
        s.X = std::move(X);
    } else {
        s.X = X.template cast<std::complex<T>>();
    }
    s.x = std::move(x);
    s.x_columns.resize(static_cast<std::size_t>(Mx));
    for (Index j = 0; j < Mx; ++j) s.x_columns[static_cast<std::size_t>(j)] = j;
    s.n = n;
    s.F = s.X.dim(0);
    s.T_ = s.X.dim(1);
    s.M = s.X.dim(2);
}

namespace {

// A stored beam must fit the analysis: weights (F, M), noise (F,), reference among the M channels.
template <class T>
void check_stored_beam(const PipelineState<T>& s) {
    const CalFile& cal = *s.args.cal;
    if (!cal.w) return;
    const std::string fm = "(" + std::to_string(s.F) + ", " + std::to_string(s.M) + ")";
    if (!cal.nb) throw InvalidValueError("calibration has beam weights but no beam noise 'nb'");
    if (cal.w->ndim() != 2 || cal.w->dim(0) != s.F || cal.w->dim(1) != s.M) {
        throw InvalidValueError("calibration weights 'w' must be shaped " + fm +
                                " (bins by channels) for this analysis");
    }
    if (cal.nb->size() != s.F || cal.nb->ndim() != 1) {
        throw InvalidValueError("calibration beam noise 'nb' must hold " + std::to_string(s.F) +
                                " values (one per bin) for this analysis");
    }
    if (cal.ref < 0 || cal.ref >= s.M) {
        throw InvalidValueError("calibration reference " + std::to_string(cal.ref) + " is not one of its " +
                                std::to_string(s.M) + " channels");
    }
}

}  // namespace

template <class T>
void stage_cal_channels_(PipelineState<T>& s) {
    const std::vector<long long>& want = s.args.cal->channels;
    const std::vector<long long> have = source_columns_(s.args);
    if (want != have) {
        std::vector<Index> idx;
        for (long long c : want) {
            const auto at = std::find(have.begin(), have.end(), c);
            if (at != have.end()) idx.push_back(at - have.begin());
        }
        if (idx.size() < want.size()) {
            throw InvalidValueError("calibration needs channels " + text_forms::list_repr(want) +
                                    ", this file offers " + text_forms::list_repr(have));
        }
        s.X = select_channels_(s.X, idx);
        s.M = static_cast<Index>(idx.size());
        s.x_columns = idx;
    }
    check_stored_beam(s);
}

template <class S>
Index loudest_channel_(const NdArray<S>& P) {
    const Index F = P.dim(0), T_ = P.dim(1), M = P.dim(2);
    std::vector<double> mean(static_cast<std::size_t>(M), 0.0);
    for (Index ft = 0; ft < F * T_; ++ft) {
        for (Index m = 0; m < M; ++m) mean[static_cast<std::size_t>(m)] += P[ft * M + m];
    }
    for (double& v : mean) v /= static_cast<double>(std::max<Index>(F * T_, 1));
    return static_cast<Index>(argmax(std::span<const double>(mean)));
}

template <class T>
void reference_statistics_(PipelineState<T>& s) {
    s.prov = loudest_channel_(s.P);
    const NdArray<T> Pr = channel_(s.P, s.prov);
    s.N0 = noise_psd_min_stats(Pr, s.sr, s.cfg.hop, s.cfg.noise_track_tc_s, s.cfg.noise_tc_s);
    s.p0 = speech_presence(Pr, s.N0, s.cfg, s.sr);
}

template <class T>
void stage_statistics_(PipelineState<T>& s) {
    s.P = NdArray<T>(s.X.shape());
    for (Index i = 0; i < s.X.size(); ++i) s.P[i] = std::norm(s.X[i]);
    reference_statistics_(s);
    s.cons = channel_consensus(s.X, s.p0, s.sr);
    s.dropped.clear();
    const bool cal_beam = s.args.cal && !s.args.cal->is_eq_only();
    if (!s.cfg.drop_odd_channels || s.M < 3 || cal_beam) return;
    const std::vector<Index> keep = vetted_positions_(s.cons, s.cfg.consensus_ratio, s.cfg.ref_channel);
    const Index kept = static_cast<Index>(keep.size());
    if (kept == 0 || kept >= s.M) return;
    for (Index m = 0; m < s.M; ++m) {
        if (std::find(keep.begin(), keep.end(), m) == keep.end()) s.dropped.push_back(m);
    }
    s.X = select_channels_(s.X, keep);
    s.P = select_channels_(s.P, keep);
    std::vector<double> cons;
    for (Index m : keep) cons.push_back(s.cons[static_cast<std::size_t>(m)]);
    s.cons = std::move(cons);
    s.M = kept;
    reference_statistics_(s);
}

namespace {

// The one-capsule re-run: the whole call handed to the calmest kept capsule's source column.
template <class T>
void rerun_on_calmest(PipelineState<T>& s) {
    const std::vector<long long> used = source_columns_(s.args);
    std::vector<long long> kept_cols;
    for (Index a : kept_positions_(s.dropped, s.M)) kept_cols.push_back(used[static_cast<std::size_t>(a)]);
    const int k = calmest_channel(s.X, s.sr, s.cfg.nfft, *s.wind_ev_pre, s.cfg.wind_onset);
    const std::vector<long long> second{kept_cols.at(static_cast<std::size_t>(k))};
    static const std::optional<CalFile> no_cal;
    ProcessArgs again{s.args.x,
                      s.sr,
                      s.cfg.replace({{"wind_switch_lfmid_db", std::monostate{}}, {"ref_channel", std::monostate{}}}),
                      second,
                      s.args.return_debug,
                      s.args.spans,
                      s.args.ref_sig,
                      no_cal,
                      s.args.return_cal,
                      s.args.depth + 1,
                      s.args.on_rerun};
    if (s.args.on_rerun) s.args.on_rerun(second);
    s.early_result = process_(again);
}

template <class T>
bool rerun_wanted(const PipelineState<T>& s) {
    // The depth term keeps the re-run at one level whatever the configuration says.
    return s.args.depth == 0 && s.cfg.wind_switch_lfmid_db && !s.args.cal && s.M > 1 && s.wind_ev_pre &&
           p90_(*s.wind_ev_pre) > s.cfg.wind_onset &&
           lf_mid_ratio_db_(s.X, s.sr, s.cfg.nfft) > *s.cfg.wind_switch_lfmid_db;
}

}  // namespace

template <class T>
void stage_reference_(PipelineState<T>& s) {
    s.wind_ev_pre.reset();
    if (s.cfg.wind_fallback && s.M > 1) s.wind_ev_pre = wind_evidence(s.X, s.sr, s.cfg.nfft, s.cfg.hop);
    s.ref_req.reset();
    if (s.cfg.ref_channel) {
        const std::vector<Index> kept = kept_positions_(s.dropped, s.M);
        const auto at = std::find(kept.begin(), kept.end(), *s.cfg.ref_channel);
        if (at != kept.end()) s.ref_req = at - kept.begin();
    }
    if (s.ref_req) {
        s.ref = *s.ref_req;
    } else {
        s.ref =
            pick_reference_channel(s.X, s.p0, s.sr, std::optional<std::vector<double>>(s.cons), s.cfg.ref_prefer_omni);
    }
    if (!s.cfg.ref_channel && s.wind_ev_pre && p90_(*s.wind_ev_pre) > s.cfg.wind_ref_gate) {
        s.ref = calmest_channel(s.X, s.sr, s.cfg.nfft, *s.wind_ev_pre, s.cfg.wind_onset);
    }
    if (rerun_wanted(s)) rerun_on_calmest(s);
}

template <class T>
void stage_stored_beam_(PipelineState<T>& s) {
    if (s.ref != s.prov) {
        const NdArray<T> Pr = channel_(s.P, s.ref);
        s.N0 = noise_psd_min_stats(Pr, s.sr, s.cfg.hop, s.cfg.noise_track_tc_s, s.cfg.noise_tc_s);
        s.p0 = speech_presence(Pr, s.N0, s.cfg, s.sr);
    }
    s.p = s.p0;
    s.Pnull.reset();
    s.calib = std::monostate{};
    s.stream_done = false;
    s.w.reset();
    s.from_cal = false;
    const auto& cal = s.args.cal;
    if (!cal || !cal->w) return;
    s.ref = cal->ref;
    s.w = *cal->w;
    s.Y = apply_weights_(*s.w, s.X);
    s.Nb = BinGrid<double>({s.F, s.T_});
    BinGrid<double> floored({s.F, s.T_});
    for (Index f = 0; f < s.F; ++f) {
        for (Index t = 0; t < s.T_; ++t) {
            (*s.Nb)(f, t) = (*cal->nb)[f];
            floored(f, t) = std::max((*cal->nb)[f], 1e-20);
        }
    }
    s.w_all = s.w->reshaped({s.F, 1, s.M});
    BinGrid<double> power({s.F, s.T_});
    for (Index i = 0; i < power.size(); ++i) power[i] = std::norm((*s.Y)[i]);
    s.p = speech_presence(power, floored, s.cfg, s.sr);
    s.from_cal = true;
}

#define KVR_PIPELINE_FRONT(T)                                                                                       \
    template void stage_analysis_(PipelineState<T>&);                                                               \
    template void stage_cal_channels_(PipelineState<T>&);                                                           \
    template void stage_statistics_(PipelineState<T>&);                                                             \
    template void stage_reference_(PipelineState<T>&);                                                              \
    template void stage_stored_beam_(PipelineState<T>&);                                                            \
    template void reference_statistics_(PipelineState<T>&);                                                         \
    template Index loudest_channel_(const NdArray<T>&);                                                             \
    template NdArray<std::complex<T>> select_channels_(const NdArray<std::complex<T>>&, const std::vector<Index>&); \
    template NdArray<T> select_channels_(const NdArray<T>&, const std::vector<Index>&);                             \
    template NdArray<std::complex<T>> channel_(const NdArray<std::complex<T>>&, Index);                             \
    template NdArray<T> channel_(const NdArray<T>&, Index);                                                         \
    template ComplexGrid apply_weights_(const ComplexGrid&, const NdArray<std::complex<T>>&);
KVR_PIPELINE_FRONT(float)
KVR_PIPELINE_FRONT(double)
#undef KVR_PIPELINE_FRONT

}  // namespace kvr::calibrator
