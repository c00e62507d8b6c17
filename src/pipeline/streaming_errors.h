#pragma once
// The input error of every algorithm stream (AlgoInputError: the audio does not fit the kit, shown to the user
// in the status bar), the one-dimensional array check the DoA estimator streams share (as_float32_1d), and
// REQUIRED_SR, the rate of the audio those streams take. Plain values and pure functions; any thread.
#include <span>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "dsp/audio_block.h"

namespace kvr::streaming {

// Input that does not satisfy an algorithm (wrong rate, channel count or shape). what() is a complete
// sentence for the user.
class AlgoInputError : public InvalidValueError {
public:
    explicit AlgoInputError(const std::string& message) : InvalidValueError(message) {}
};

// Hz: the rate of the audio the DoA estimator streams take (they do not check it themselves).
inline constexpr int REQUIRED_SR = 48000;

// The samples of `arr` as one contiguous float32 column (no copy: a view is already contiguous float32).
// Throws AlgoInputError "{algo}: {name} must be 1-D; got {ndim}-D." unless `arr` is one-dimensional.
std::span<const float> as_float32_1d(const dsp::AudioView& arr, std::string_view algo, std::string_view name);

}  // namespace kvr::streaming
