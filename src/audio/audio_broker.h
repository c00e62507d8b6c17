#pragma once
// The input broker: the one owner of the exclusive capture stream of the kit's raw device. Subscribers
// (recorder, live monitor of a track, live DoA windows) register a callback; the first subscription opens the
// stream, the last unsubscription closes it, and every captured block goes to every subscriber, dated by a
// capture clock.
//
// Thread rules: subscribe, unsubscribe, close, is_open and the two watchdog queries take the broker's lock and
// may be called from any control thread, never from a subscriber callback. Subscriber callbacks run on the
// backend's audio thread, one block at a time, in order of subscription; inside one a subscriber may call
// chunk_capture_time and n_subscribers (no lock). The destructor closes the stream, after which no callback
// runs; handles may outlive the broker.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/monotonic_clock.h"
#include "audio/snapshot_slot.h"

namespace kvr::audio {

// One captured block as subscribers see it: a read-only frames x channels view over the backend's interleaved
// buffer (row k holds frame k), valid during the call only. The samples are 32-bit floats (full scale +-1.0)
// when the stream's dtype is "float32", 32-bit signed integers (full scale +-2^31) when it is "int32".
struct CaptureBlock {
    const void* data = nullptr;
    std::size_t frames = 0;
    std::size_t channels = 0;

    std::span<const float> float32() const { return {static_cast<const float*>(data), frames * channels}; }
    std::span<const std::int32_t> int32() const { return {static_cast<const std::int32_t*>(data), frames * channels}; }
};

// A subscriber: called with (block, dtype_name) on the audio thread. It returns promptly, copies what it keeps,
// and may throw (the broker logs it and goes on). The handle is the shared callable itself, matched by
// identity; the list shares its ownership, so a call that was already under way when unsubscribe returned is
// harmless as long as the callable shares ownership of what it touches.
using SubscriberFunction = std::function<void(const CaptureBlock& indata, std::string_view dtype_name)>;
using SubscriberCallback = std::shared_ptr<const SubscriberFunction>;

// Wraps a callable as a subscriber handle.
SubscriberCallback make_subscriber(SubscriberFunction f);

class InputBroker {
public:
    // Suggested input latency of the stream, seconds; on WDM-KS also the period of the callback bursts.
    static constexpr double LATENCY_S = 0.2;

    // ceil(LATENCY_S * sample_rate / 128 frames per block): blocks delivered back to back once per period.
    static int blocks_per_period(int sample_rate);

    // Opens nothing. The backend and clock are borrowed and must outlive the broker.
    explicit InputBroker(AudioBackend& backend, const MonotonicClock& clock = steady_clock());
    // The program's broker: PortAudio and the steady clock.
    InputBroker();
    ~InputBroker();  // close()
    InputBroker(const InputBroker&) = delete;
    InputBroker& operator=(const InputBroker&) = delete;

    // Opens the stream when none is open (float32 first, then int32), else joins it; returns `callback`.
    // Throws std::runtime_error "InputBroker open failed -- ..." or "InputBroker already open at ...".
    SubscriberCallback subscribe(SubscriberCallback callback, int device_idx, int n_channels, int sample_rate);
    // Removes every entry that is `callback`; the last one closes the stream (outside the lock).
    void unsubscribe(const SubscriberCallback& callback);
    // Drops every subscriber and closes the stream; nothing when nothing is open.
    void close();
    bool is_open() const;
    int n_subscribers() const;
    // Capture time (monotonic seconds) of the first frame of the block in hand; of the latest block elsewhere.
    double chunk_capture_time() const;
    // Seconds since the most recent callback; none while closed or before the first block.
    std::optional<double> seconds_since_last_callback() const;
    // True while an open stream has delivered no block for more than FIRST_CALLBACK_TIMEOUT_S (3 s) since its
    // start returned.
    bool check_first_callback_timeout() const;
    // True while an open stream that has delivered blocks has delivered none for more than 1.5 s (its device
    // went away, or its sound server stopped).
    bool check_stall_timeout() const;

private:
    struct CallbackContext;
    using SubscriberList = std::vector<SubscriberCallback>;

    void open_locked();
    // Stops and closes a stream taken out of the broker, logging failures; the stream is closed even when
    // stopping fails.
    static void stop_and_close(std::unique_ptr<AudioStream> stream);
    std::unique_ptr<AudioStream> take_stream_locked();
    void on_block(CallbackContext& ctx, const void* input, unsigned long frames, const CallbackTime& time) noexcept;

    AudioBackend& backend_;
    const MonotonicClock& clock_;

    mutable std::mutex lock_;
    std::unique_ptr<AudioStream> stream_;  // guarded by lock_
    std::optional<int> device_idx_;        // guarded by lock_
    int n_channels_ = 0;                   // guarded by lock_
    int sample_rate_ = 0;                  // guarded by lock_
    std::optional<std::string> dtype_;     // guarded by lock_
    double t_opened_ = 0.0;                // guarded by lock_; when the stream's start returned
    // Published under lock_, read by the callback without a lock: an immutable list, replaced whole.
    SnapshotSlot<const SubscriberList> subs_;
    // Written by the callback, read by other threads.
    std::atomic<bool> first_cb_ = false;
    std::atomic<double> t_last_cb_ = 0.0;
    std::atomic<double> chunk_t0_ = 0.0;
};

}  // namespace kvr::audio
