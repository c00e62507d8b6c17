#include "mainwindow/loaded_file.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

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

namespace {
constexpr std::string_view ECHO_CAL_TEXTS[] = {"", "pending", "done", "failed"};
}

EchoCalState& EchoCalState::operator=(std::string_view text) {
    for (std::uint8_t v = NONE; v <= FAILED; ++v) {
        if (ECHO_CAL_TEXTS[v] == text) {
            value_.store(v, std::memory_order_release);
            return *this;
        }
    }
    throw std::invalid_argument("unknown echo calibration state: " + std::string(text));
}

std::string_view EchoCalState::text() const { return ECHO_CAL_TEXTS[value_.load(std::memory_order_acquire)]; }

}  // namespace kvr::gui
