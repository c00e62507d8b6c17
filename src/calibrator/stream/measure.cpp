// The speech band of a running engine, for measurements outside it.
#include "calibrator/stream/measure.h"

#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

const std::vector<bool>& speech_band(const UBFStream& engine) { return engine.state().speech_band; }

}  // namespace kvr::calibrator::stream
