#include "mainwindow/loaded_file.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

namespace kvr::gui {

AudioBuffer::AudioBuffer(std::int64_t frames, int channels) : frames_(frames), channels_(channels), data_(nullptr) {
    if (frames < 0 || channels < 0) throw std::invalid_argument("negative buffer shape");
    const auto max_elements = std::numeric_limits<std::size_t>::max() / sizeof(float);
    if (channels > 0 && static_cast<std::uint64_t>(frames) > max_elements / static_cast<std::uint64_t>(channels))
        throw std::bad_alloc();
    // calloc hands out zero pages for large blocks without touching them.
    const std::size_t elements = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    data_ = static_cast<float*>(std::calloc(elements == 0 ? 1 : elements, sizeof(float)));
    if (!data_) throw std::bad_alloc();
}

AudioBuffer::~AudioBuffer() { std::free(data_); }

}  // namespace kvr::gui
