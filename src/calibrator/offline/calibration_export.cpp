// The enhancer's calibration export: what this run measured, packed as the CalFile the real-time engine runs from.
#include "calibrator/offline/pipeline_internal.h"

namespace kvr::calibrator {

namespace {

// The filters (F, taps*M0, M0) over the analysed channels reduced to the kept positions `keep`.
ComplexGrid restrict_filters(const ComplexGrid& g, const std::vector<Index>& keep, Index M0, Index taps) {
    const Index F = g.dim(0), K = static_cast<Index>(keep.size());
    ComplexGrid out({F, taps * K, K});
    for (Index f = 0; f < F; ++f) {
        for (Index k = 0; k < taps; ++k) {
            for (Index r = 0; r < K; ++r) {
                for (Index c = 0; c < K; ++c) {
                    out(f, k * K + r, c) =
                        g(f, k * M0 + keep[static_cast<std::size_t>(r)], keep[static_cast<std::size_t>(c)]);
                }
            }
        }
    }
    return out;
}

}  // namespace

template <class T>
void stage_export_(PipelineState<T>& s) {
    // The source column of every analysed position: with a stored calibration that reorders or reduces the
    // channels this is the calibration's list, so the weights' columns name the right inputs.
    const std::vector<long long> used = source_columns_(s.args);
    const std::vector<Index> keep = kept_positions_(s.dropped, s.M);
    std::vector<long long> kept;
    for (Index a : keep) {
        kept.push_back(used[static_cast<std::size_t>(s.x_columns[static_cast<std::size_t>(a)])]);
    }
    std::optional<ComplexGrid> g_store = s.g_wpe_out;
    if (g_store && !s.dropped.empty()) {
        const Index M0 = s.M + static_cast<Index>(s.dropped.size());
        g_store = restrict_filters(*g_store, keep, M0, s.cfg.dereverb_taps);
    }
    std::optional<CalFile::RealArray> nb;
    if (s.Nb) {
        if (s.Nb->ndim() == 2) {
            CalFile::RealArray first({s.Nb->dim(0)});
            for (Index f = 0; f < s.Nb->dim(0); ++f) first(f) = (*s.Nb)(f, 0);
            nb = std::move(first);
        } else {
            nb = *s.Nb;
        }
    }
    const auto vector_array = [](const std::optional<std::vector<double>>& v) -> std::optional<CalFile::RealArray> {
        if (!v) return std::nullopt;
        return CalFile::RealArray({static_cast<Index>(v->size())}, *v);
    };
    CalFile out(s.w, std::move(nb), std::move(kept), s.ref, s.cfg.nfft, s.cfg.hop, s.sr);
    out.g_wpe = std::move(g_store);
    out.wpe_taps = s.cfg.dereverb_taps;
    out.wpe_delay = s.cfg.dereverb_delay;
    out.eq = vector_array(s.eq_out);
    out.d = s.d_cal;
    out.kappa = vector_array(s.kappa_out);
    if (s.gate_thr_out && !s.gate_thr_out->empty()) out.gate_thr = vector_array(s.gate_thr_out);
    out.gain_db = s.agc_gain_out;
    out.meta = s.wind_meta;
    s.out_cal = std::move(out);
}

template void stage_export_(PipelineState<float>&);
template void stage_export_(PipelineState<double>&);

}  // namespace kvr::calibrator
