#pragma once
// Stage 3 of the renderer: the binaural filter bank, a 2-D max-rE decode to VIRTUAL_SPEAKERS virtual
// loudspeakers on the horizon rendered by a spherical-head model, diffuse-field equalised, HRIR_TAPS long.
// Thread rules: a plain function without state.
#include "ambisonics/calibration.h"

namespace kvr::ambisonics {

// The bank [ear: left, right][channel: W, F, L][1025 bins] on the processing grid at `sample_rate`.
FilterBank binaural_filters(int sample_rate = SAMPLE_RATE);

}  // namespace kvr::ambisonics
