#pragma once
// A loaded recording and its audio buffer. The record is shared by the file registry, its loader thread, the
// render jobs that read it and duplicated cards; the buffer by everything that reads its rows.
// Thread rules: `cancel` is atomic (any thread sets it, the loader reads it). The buffer's rows are written by
// one thread (the loader or the capture thread) before the count that covers them is posted; readers only
// read rows below a count they were given.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

struct LoadedFile {
    std::string key;                      // the registry key ("x.wav", "x.wav#2", ...)
    std::atomic<bool> cancel{false};      // set to stop the loader or capture
    std::shared_ptr<AudioBuffer> audio;  // absent until the header was read
};

using LoadedFilePtr = std::shared_ptr<LoadedFile>;

}  // namespace kvr::gui
