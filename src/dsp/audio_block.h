#pragma once
// Audio arrays shared by every signal path: a borrowed view (AudioView) and an owned block (AudioBlock) of float32
// samples, frames by channels, row-major (the channels of one frame adjacent). Both remember whether the array
// is one-dimensional (a mono column) or two-dimensional (frames x channels), because results follow the
// dimensionality of their input. Plain values; a view borrows its data, which must outlive it.
#include <cstddef>
#include <span>
#include <vector>

namespace kvr::dsp {

// A read-only view of `frames` x `channels` samples at `data` (row stride = channels). With one_d the view is
// a one-dimensional array of `frames` values and `channels` is 1.
struct AudioView {
    const float* data = nullptr;
    std::size_t frames = 0;
    std::size_t channels = 1;
    bool one_d = false;

    static AudioView mono(std::span<const float> values) { return {values.data(), values.size(), 1, true}; }
    static AudioView interleaved(std::span<const float> values, std::size_t channels) {
        return {values.data(), channels == 0 ? 0 : values.size() / channels, channels, false};
    }
    // Number of dimensions (1 or 2).
    int ndim() const { return one_d ? 1 : 2; }
    std::size_t size() const { return frames * channels; }
    float at(std::size_t frame, std::size_t channel) const { return data[frame * channels + channel]; }
    // Frames [begin, end) of every channel, as a view of the same data.
    AudioView rows(std::size_t begin, std::size_t end) const {
        return {data + begin * channels, end - begin, channels, one_d};
    }
};

// An owned array: `data` holds frames() x channels values, row-major.
struct AudioBlock {
    std::vector<float> data;
    std::size_t channels = 1;
    bool one_d = true;

    static AudioBlock empty_1d() { return {}; }
    static AudioBlock empty_2d(std::size_t channels) { return {{}, channels, false}; }

    std::size_t frames() const { return channels == 0 ? 0 : data.size() / channels; }
    int ndim() const { return one_d ? 1 : 2; }
    float at(std::size_t frame, std::size_t channel) const { return data[frame * channels + channel]; }
    AudioView view() const { return {data.data(), frames(), channels, one_d}; }
};

}  // namespace kvr::dsp
