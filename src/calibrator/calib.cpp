// Span-to-frame conversion of the segment calibration.
#include <algorithm>
#include <cmath>

#include "calibrator/calib_internal.h"

namespace kvr::calibrator {

std::vector<Index> frames_in_(std::pair<double, double> span, double sr, double hop, Index n_frames, double guard_s) {
    const double a_frames = ((span.first + guard_s) * sr) / hop;
    const double b_frames = ((span.second - guard_s) * sr) / hop;
    if (!std::isfinite(a_frames) || !std::isfinite(b_frames)) {
        throw InvalidValueError("a span must be a pair of finite times in seconds");
    }
    // Clamp in double before converting, so no value outside the integer range is ever converted.
    const Index a = static_cast<Index>(std::max(0.0, std::trunc(a_frames)));
    const Index b = static_cast<Index>(std::clamp(std::trunc(b_frames), 0.0, static_cast<double>(n_frames)));
    std::vector<Index> frames;
    for (Index t = a; t < b; ++t) frames.push_back(t);
    return frames;
}

}  // namespace kvr::calibrator
