// The enhancer's adaptive-covariance beam stage.
#include "calibrator/pipeline_internal.h"

namespace kvr::calibrator {

namespace {

// The reference capsule passed through: Y = X[:, :, ref], Nb = N0, no weights.
template <class T>
void reference_path(PipelineState<T>& s) {
    const NdArray<std::complex<T>> Xr = channel_(s.X, s.ref);
    s.Y = Xr.template cast<std::complex<double>>();
    s.Nb = s.N0;
    s.w_all.reset();
}

}  // namespace

template <class T>
void stage_adaptive_beam_(PipelineState<T>& s) {
    if (s.M == 1 || s.cfg.beamformer == "ref") reference_path(s);
}

template void stage_adaptive_beam_(PipelineState<float>&);
template void stage_adaptive_beam_(PipelineState<double>&);

}  // namespace kvr::calibrator
