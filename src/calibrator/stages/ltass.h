#pragma once
// Blind static third-octave equalisation toward the long-term average speech spectrum (part of the module
// "core"): the output's speech-weighted long-term spectrum is measured in 23 third-octave bands, its
// mid-band-referred shape compared with the standard's, and one smoothed, limited gain curve (cuts only by
// default, boosts halved otherwise) applied to the whole recording.
// Pure function: no state, no locks; any thread may call it, concurrently on distinct data. Inputs are never
// modified.
#include "calibrator/base/nd_array.h"
#include "calibrator/record/ubf_config.h"

namespace kvr::calibrator {

// The equalised signal, exactly as long as y (one channel), through stft/istft with cfg.nfft and cfg.hop.
// p_speech (F or 1 rows, at least one frame) weights the frames; it is cut to the spectrum's frames or
// extended by repeating its last frame. Throws InvalidValueError when y is not one channel, or p_speech is not
// two-dimensional, has no frames or a row count other than F or 1.
template <class T>
NdArray<double> ltass_shape(const Signal<T>& y, long long sr, const BinGrid<double>& p_speech, const UBFConfig& cfg);

}  // namespace kvr::calibrator
