#pragma once
// The level measurement behind the level stages, reachable from tests. Pure function; any thread may call it.
#include <vector>

#include "calibrator/stages/level_stages.h"

namespace kvr::calibrator {

// Frame length int(0.02*sr), the level p of every whole frame (10*log10(mean square + 1e-20), in y's
// precision) and its activity: p strictly above the 95th percentile of p minus 15.9 dB.
template <class T>
struct SpeechActivity {
    Index frame = 0;
    std::vector<T> p;
    std::vector<bool> act;
};

// Throws InvalidValueError when y is not one-dimensional or holds no whole frame.
template <class T>
SpeechActivity<T> speech_activity_(const Signal<T>& y, long long sr);

}  // namespace kvr::calibrator
