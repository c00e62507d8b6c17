// The enhancer's output stages: synthesis and the output level.
#include <algorithm>
#include <cmath>

#include "calibrator/core.h"
#include "calibrator/level_stages.h"
#include "calibrator/pipeline_internal.h"

namespace kvr::calibrator {

namespace {

void zero_non_finite(NdArray<double>& y) {
    for (Index i = 0; i < y.size(); ++i) {
        if (!std::isfinite(y[i])) y[i] = 0.0;
    }
}

}  // namespace

template <class T>
void stage_synthesis_(PipelineState<T>& s) {
    ComplexGrid Z({s.F, s.Gtot.dim(1)});
    if (s.Y) {
        if (s.Y->shape() != s.Gtot.shape()) {
            throw InvalidValueError("the beam output and the total gain differ in shape at synthesis");
        }
        for (Index i = 0; i < Z.size(); ++i) Z[i] = (*s.Y)[i] * s.Gtot[i];
    }
    s.y = istft(Z, static_cast<int>(s.cfg.nfft), static_cast<int>(s.cfg.hop), s.n);
    zero_non_finite(s.y);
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
    template void stage_synthesis_(PipelineState<T>&);         \
    template void stage_output_level_(PipelineState<T>&);
KVR_PIPELINE_OUTPUT(float)
KVR_PIPELINE_OUTPUT(double)
#undef KVR_PIPELINE_OUTPUT

}  // namespace kvr::calibrator
