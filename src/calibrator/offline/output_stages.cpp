// The enhancer's output stages: matching EQ, band gain, stored or speech-path EQ with the synthesis, long-term
// shaping, level control and the output level.
#include <algorithm>
#include <cmath>

#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/stft.h"
#include "calibrator/stages/fixed_mode.h"
#include "calibrator/stages/level_stages.h"
#include "calibrator/stages/ltass.h"
#include "calibrator/stages/post_filter_internal.h"
#include "calibrator/stages/speech_path_eq.h"

namespace kvr::calibrator {

namespace {

void zero_non_finite(NdArray<double>& y) {
    for (Index i = 0; i < y.size(); ++i) {
        if (!std::isfinite(y[i])) y[i] = 0.0;
    }
}

// Gtot[k, t] *= h[k] for every bin and frame.
void multiply_per_bin(BinGrid<double>& Gtot, const std::vector<double>& h, const char* what) {
    const Index F = Gtot.dim(0), T_ = Gtot.dim(1);
    if (static_cast<Index>(h.size()) != F) {
        throw InvalidValueError(std::string(what) + " holds " + std::to_string(h.size()) + " values for " +
                                std::to_string(F) + " bins");
    }
    for (Index k = 0; k < F; ++k) {
        for (Index t = 0; t < T_; ++t) Gtot(k, t) *= h[static_cast<std::size_t>(k)];
    }
}

// The column of x that holds the capsule at kept position `ref`.
template <class T>
Index reference_column(const PipelineState<T>& s) {
    const Index analysed = kept_positions_(s.dropped, s.M).at(static_cast<std::size_t>(s.ref));
    return s.x_columns.at(static_cast<std::size_t>(analysed));
}

}  // namespace

template <class T>
void stage_matching_eq_(PipelineState<T>& s) {
    const Index Tq = std::min(s.Y->dim(1), s.Gtot.dim(1));
    Spectrum<double> Xref({s.F, Tq}), Z({s.F, Tq});
    for (Index f = 0; f < s.F; ++f) {
        for (Index t = 0; t < Tq; ++t) {
            Xref(f, t) = std::complex<double>(s.X(f, t, s.ref));
            Z(f, t) = (*s.Y)(f, t) * s.Gtot(f, t);
        }
    }
    multiply_per_bin(s.Gtot, matching_eq(Xref, Z, *s.fixed_, s.sr, s.cfg.nfft, s.cfg.match_eq_max_db),
                     "the matching EQ");
}

template <class T>
void stage_band_gain_(PipelineState<T>& s) {
    multiply_per_bin(s.Gtot,
                     band_gain_(s.F, s.sr, s.cfg.nfft, s.cfg.lowpass_hz, s.cfg.lowpass_slope_hz, s.cfg.highpass_hz,
                                s.cfg.highpass_slope_hz),
                     "the band gain");
}

template <class T>
void stage_synthesis_(PipelineState<T>& s) {
    const auto& cal = s.args.cal;
    const auto& spans = s.args.spans;
    s.eq_out.reset();
    if (cal && cal->eq) {
        multiply_per_bin(s.Gtot, cal->eq->values(), "the calibration's EQ 'eq'");
    } else if (s.cfg.ref_eq && s.args.ref_sig && spans && spans->count("prefix")) {
        const Index col = reference_column(s);
        NdArray<double> cap({s.n});
        for (Index t = 0; t < s.n; ++t) cap(t) = s.x(t, col);
        s.eq_out = speech_path_eq(*s.args.ref_sig, cap, static_cast<int>(s.sr), static_cast<int>(s.cfg.nfft),
                                  static_cast<int>(s.cfg.hop), spans->at("prefix"), s.cfg.ref_eq_max_boost_db,
                                  s.cfg.ref_eq_max_cut_db)
                       .values();
        multiply_per_bin(s.Gtot, *s.eq_out, "the speech-path EQ");
    }
    if (s.Y->shape() != s.Gtot.shape()) {
        throw InvalidValueError("the beam output and the total gain differ in shape at synthesis");
    }
    ComplexGrid Z(s.Y->shape());
    for (Index i = 0; i < Z.size(); ++i) Z[i] = (*s.Y)[i] * s.Gtot[i];
    s.y = istft(Z, static_cast<int>(s.cfg.nfft), static_cast<int>(s.cfg.hop), s.n);
    zero_non_finite(s.y);
}

template <class T>
void stage_long_term_shaping_(PipelineState<T>& s) {
    s.y = ltass_shape(s.y, s.sr, s.p, s.cfg);
    zero_non_finite(s.y);
}

template <class T>
void stage_level_control_(PipelineState<T>& s) {
    const auto& cal = s.args.cal;
    if (s.cfg.agc_static && cal && cal->gain_db) {
        const double scale = std::pow(10.0, *cal->gain_db / 20.0);
        for (Index i = 0; i < s.y.size(); ++i) s.y[i] *= scale;
        return;
    }
    // A signal shorter than one 20 ms level frame has no active frame: it stays as it is (0 dB).
    if (s.n < static_cast<Index>(0.02 * static_cast<double>(s.sr)) || s.n == 0) {
        if (s.cfg.agc_static) s.agc_gain_out = 0.0;
        return;
    }
    if (s.cfg.agc_static) {
        s.agc_gain_out = agc_static_gain_db(s.y, s.sr, s.cfg.agc_target_dbfs, s.cfg.agc_max_gain_db);
    }
    s.y = agc(s.y, s.sr, s.cfg.agc_target_dbfs, s.cfg.agc_static, s.cfg.agc_speed_s, s.cfg.agc_max_gain_db);
}

template <class T>
void stage_output_level_(PipelineState<T>& s) {
    if (s.n == 0) return;  // an empty signal has no peak to set or limit
    if (s.cfg.normalize_output) {
        double peak = 0.0;
        for (Index i = 0; i < s.y.size(); ++i) peak = std::max(peak, std::abs(s.y[i]));
        const double scale = std::pow(10.0, s.cfg.out_peak_dbfs / 20.0) / (peak + 1e-12);
        for (Index i = 0; i < s.y.size(); ++i) s.y[i] *= scale;
    } else {
        s.y = peak_limit(s.y, s.cfg.limiter_dbfs);
    }
}

#define KVR_PIPELINE_OUTPUT(T)                                 \
    template void stage_matching_eq_(PipelineState<T>&);       \
    template void stage_band_gain_(PipelineState<T>&);         \
    template void stage_synthesis_(PipelineState<T>&);         \
    template void stage_long_term_shaping_(PipelineState<T>&); \
    template void stage_level_control_(PipelineState<T>&);     \
    template void stage_output_level_(PipelineState<T>&);
KVR_PIPELINE_OUTPUT(float)
KVR_PIPELINE_OUTPUT(double)
#undef KVR_PIPELINE_OUTPUT

}  // namespace kvr::calibrator
