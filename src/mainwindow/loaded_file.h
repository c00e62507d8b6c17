#pragma once
// A loaded recording and its audio buffer. The record is shared by the file registry, its loader thread, the
// render jobs that read it and duplicated cards; the buffer by everything that reads its rows.
// Thread rules: `cancel` is atomic (any thread sets it, the loader reads it). The buffer's rows are written by
// one thread (the loader or the capture thread) before the count that covers them is posted; readers only
// read rows below a count they were given. The take's counters below are atomics: the capture thread stores
// `loaded_samples` with release after the rows it covers, the GUI thread writes the others, and render jobs
// read each with one acquire load; no writer ever waits for a reader.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kvr::gui {

// float32 frames x channels, interleaved, zero-filled at allocation. Not copyable.
class AudioBuffer {
public:
    AudioBuffer(std::int64_t frames, int channels);
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    std::int64_t frames() const { return frames_; }
    int channels() const { return channels_; }
    float* data() { return data_; }
    const float* data() const { return data_; }
    // Element count times element size.
    std::size_t byte_size() const { return static_cast<std::size_t>(frames_) * channels_ * sizeof(float); }

private:
    std::int64_t frames_;
    int channels_;
    float* data_;
};

// A take's echo-calibration state, one of "", "pending", "done" and "failed", held as one atomic value: the GUI
// thread writes it, render jobs read it on their threads.
class EchoCalState {
public:
    EchoCalState() = default;
    EchoCalState(const EchoCalState&) = delete;
    EchoCalState& operator=(const EchoCalState&) = delete;
    // Throws std::invalid_argument for any other text.
    EchoCalState& operator=(std::string_view text);
    std::string_view text() const;
    operator std::string() const { return std::string(text()); }
    bool pending() const { return value_.load(std::memory_order_acquire) == PENDING; }
    friend bool operator==(const EchoCalState& state, std::string_view text) { return state.text() == text; }

private:
    enum : std::uint8_t { NONE, PENDING, DONE, FAILED };
    std::atomic<std::uint8_t> value_{NONE};
};

struct LoadedFile {
    std::string key;                      // the registry key ("x.wav", "x.wav#2", ...)
    std::atomic<bool> cancel{false};      // set to stop the loader or capture
    std::shared_ptr<AudioBuffer> audio;  // absent until the header was read

    // Frames of `audio` already read or captured (published after those rows).
    std::atomic<std::int64_t> loaded_samples{0};
    // True while a take captures into the record.
    std::atomic<bool> live{false};
    EchoCalState echo_cal_state;
    // Incremented each time the take's buffer is replaced by a trimmed copy.
    std::atomic<std::int64_t> echo_cal_epoch{0};
};

using LoadedFilePtr = std::shared_ptr<LoadedFile>;

}  // namespace kvr::gui
