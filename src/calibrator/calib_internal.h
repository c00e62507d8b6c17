#pragma once
// Internal helpers of the segment-calibration module "calib", shared with the multi-frame MVDR stage: the
// frames of a labelled span. Pure functions; any thread may call them.
#include <utility>
#include <vector>

#include "calibrator/nd_array.h"

namespace kvr::calibrator {

// The frames of `span` (t0, t1) seconds with guard_s given up inside each end: a = trunc(((t0 + guard_s)*sr)/hop),
// b = trunc(((t1 - guard_s)*sr)/hop) in that order of operations, a raised to at least 0 and b lowered to at most
// n_frames; the ascending indices a ... b - 1, empty when b <= a. Throws InvalidValueError when a span end, the
// rate or the hop is not a finite number (the frame bounds would be undefined).
std::vector<Index> frames_in_(std::pair<double, double> span, double sr, double hop, Index n_frames,
                              double guard_s = 0.3);

}  // namespace kvr::calibrator
