#pragma once
// What a measurement outside the real-time engine reads of a running UBFStream: the bins of its speech band, over
// which the product calibration averages the engine's traced frame powers for the talker level. The engine's
// other state stays behind stream_internal.h.
// Thread rules: as UBFStream: read on the thread that drives the engine.
#include <vector>

#include "calibrator/stream/stream.h"

namespace kvr::calibrator::stream {

// The engine's speech band (300 Hz to 4 kHz): one flag per frequency bin, true inside the band. Fixed at
// construction; the reference lives as long as the engine.
const std::vector<bool>& speech_band(const UBFStream& engine);

}  // namespace kvr::calibrator::stream
