#pragma once
// The repair of samples that are not finite numbers: every block of kit output passes it, and so does every
// display product of a track's samples and its gain. Plain functions over their arguments; any thread.
#include <span>

namespace kvr::dsp {

// In place: every NaN replaced by 0.0, +inf by 1.0 and -inf by -1.0. True when something was replaced.
bool sanitize_samples(std::span<float> samples);

}  // namespace kvr::dsp
