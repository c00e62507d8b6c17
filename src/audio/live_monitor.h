#pragma once
// The live monitor output: real-time stereo output of audio processed or captured right now. One producer
// feeds mono or stereo chunks at a declared rate (converted to 48 kHz before they enter the ring); the output
// callback drains a 2 s ring, dropping the oldest frames on overrun and holding the last frame on underrun.
// The output stream is open only while monitoring is active.
//
// Thread rules: set_device, set_volume, set_feed_rate, set_active, clear, is_active and close on one control
// thread (the GUI thread); feed on one producer thread at a time; the callback on the backend's audio thread.
// The ring and its companions are guarded by one lock that the callback holds for its whole body; the
// activity, the feed rate and the activation time are atomics; the feed resampler is held by shared ownership
// and replaced, never reset, while a producer may be using it. The destructor closes the stream.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/monotonic_clock.h"
#include "audio/snapshot_slot.h"
#include "dsp/audio_block.h"
#include "dsp/resampler.h"

namespace kvr::audio {

class LiveMonitor {
public:
    static constexpr double BUFFER_SECONDS = 2.0;
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr double CUSHION_SECONDS = 0.05;
    static constexpr double MUTE_SECONDS = 0.0;
    static constexpr double FADE_SECONDS = 0.0;

    // The backend and clock are borrowed and must outlive the monitor. Inactive, empty, no stream.
    LiveMonitor(AudioBackend& backend, const MonotonicClock& clock);
    LiveMonitor();  // PortAudio and the steady clock
    ~LiveMonitor();
    LiveMonitor(const LiveMonitor&) = delete;
    LiveMonitor& operator=(const LiveMonitor&) = delete;

    void set_device(std::optional<int> device_idx);
    // Linear gain; negative values are stored as 0.
    void set_volume(double gain);
    // Declares the producer's rate (truncated to an integer); a new rate installs a fresh resampler.
    void set_feed_rate(double sample_rate);
    bool is_active() const { return active_.load(); }
    // Control thread: why the output stream of the current activation did not open ("[LiveMonitor] Failed to
    // open stream: ..." was logged), or none when it opened or the monitor is inactive.
    std::optional<std::string> stream_error() const { return stream_error_; }
    void set_active(bool active);
    // Empties the ring and restarts the feed conversion.
    void clear();
    // Producer thread: 1-D (mono) or frames x channels (first two columns; one column plays on both).
    // Nothing while inactive or for an empty view.
    void feed(const dsp::AudioView& samples);
    // Deactivates and closes the stream; the ring is not cleared.
    void close();

    // Ring state, for tests and diagnostics: buffered frames, and a copy of them (frames x 2, oldest first).
    std::int64_t fill() const;
    std::vector<float> buffered() const;
    double volume() const;

private:
    void reopen_stream();
    void close_stream();
    void ring_write_locked(const float* frames, std::int64_t n);
    void callback(float* out, unsigned long frames) noexcept;
    // A resampler from `rate` to 48 kHz, or none at 48 kHz.
    static std::shared_ptr<resampler::StreamResampler> feed_resampler(int rate);

    AudioBackend& backend_;
    const MonotonicClock& clock_;
    std::unique_ptr<AudioStream> stream_;      // control thread only
    std::optional<std::string> stream_error_;  // control thread only
    const std::int64_t size_;

    std::atomic<bool> active_ = false;
    std::atomic<int> feed_sr_ = SAMPLE_RATE;
    SnapshotSlot<resampler::StreamResampler> feed_rs_;  // none at 48 kHz
    std::atomic<double> fade_t0_ = 0.0;

    mutable std::mutex lock_;  // guards everything below
    std::optional<int> device_;
    double gain_ = 1.0;
    std::vector<float> buf_;      // size_ x 2, allocated once
    std::vector<float> cushion_;  // 2400 x 2, refilled under the lock
    std::int64_t head_ = 0;
    std::int64_t fill_ = 0;
    std::optional<std::array<float, 2>> last_sample_;
};

}  // namespace kvr::audio
