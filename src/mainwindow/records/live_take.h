#pragma once
// The capture of one live take, without a window: a capture thread that subscribes the take's chunk callback to
// the input broker, polls every 25 ms and posts ("load_progress", key, count), then ("load_done", key, count) or
// ("load_error", key, message, failure) on the result queue, each naming the record (its `load_id`, so that a closed
// slot's late message never reaches a new slot under the same key); and the chunk callback that copies each captured
// block into the take's buffer, allocated once at Record (int32 samples scaled by 2^-31, float32 copied). A device that
// stays silent from the start ends the take with its error; one that stops delivering mid-take ends it as Stop does,
// with what was captured ("load_done" marked `device_lost`). A take that captured nothing is an error
// (TakeFault::NothingRecorded), so no empty take is kept. The take's own failures are TakeErrors of a kind the window
// words; their messages, as every failure's, are English for the log. Stopping the stream waits for the driver only up
// to a bound (audio/stream_reaper.h), so the final message always comes.
//
// Ownership and threads: a TakeCapture is made and destroyed on the GUI thread; it owns the capture thread
// (std::jthread), which its destructor joins after setting the record's `cancel`. The record's `cancel` is the
// only stop signal. The chunk callback runs on the audio thread and holds the take's state by shared ownership
// (the broker may still be running it when `unsubscribe` returns); it takes no lock, allocates nothing and lets
// nothing escape (a failure goes to the one-shot error slot the capture thread reads). While the take captures it
// is the only writer of the buffer's rows, `loaded_samples`, `capture_t0` and `echo_cal_skip`; it writes only
// below the row count of the buffer it started with and publishes the count after the rows (release). Once the
// capture thread has unsubscribed it closes the take and waits for a callback under way to return, so a block
// still delivered afterwards (another subscriber keeps the stream open) is dropped and nothing is written after
// the final message; the GUI thread may then cut or replace the record's buffer.
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "audio/audio_broker.h"
#include "mainwindow/base/result_queue.h"
#include "mainwindow/records/loaded_file.h"

namespace kvr::gui {

// A value set at most once by one thread (the first set wins) and read by another without a lock.
class OneShotError {
public:
    // The first call stores `error` and returns true; later calls change nothing. Never throws or allocates.
    bool set(std::exception_ptr error) noexcept;
    // The stored error, else null.
    std::exception_ptr get() const noexcept;

private:
    std::atomic<bool> claimed_{false};
    std::atomic<bool> ready_{false};
    std::exception_ptr error_;  // written once before ready_ (release)
};

// What a take's callback shares with its capture thread.
struct TakeState {
    LoadedFilePtr lf;
    AudioBufferPtr buffer;                       // the take's buffer (the record's `audio` at the start), n_total rows
    std::int64_t n_total = 0;                    // rows of `buffer`
    int n_channels = 0;                          // columns of `buffer`
    const audio::InputBroker* broker = nullptr;  // dates the first block (alive while it calls back)
    std::exception_ptr too_narrow;               // made at the start: a block with fewer channels than the take
    std::atomic<bool> closed{false};             // set by the capture thread after unsubscribing
    std::atomic<int> in_callback{0};             // callbacks under way
    OneShotError cb_err;                         // the callback's failure
};

// What ends a take of its own accord without a recording: the stream opened but delivered no audio within the
// broker's first-callback timeout; the take ended, by Stop or a lost device, before a frame was captured; a block
// came with fewer channels than the take.
enum class TakeFault { NoAudioDelivered, NothingRecorded, TooFewChannels };

// A take's own failure: its kind, and its English for the log (what()).
class TakeError : public std::runtime_error {
public:
    TakeError(TakeFault fault, const std::string& english) : std::runtime_error(english), fault_(fault) {}
    TakeFault fault() const { return fault_; }

private:
    TakeFault fault_;
};

// The sentence of a take's fault in the interface language. Any thread (translation is thread-safe).
QString take_fault_text(TakeFault fault);
// The sentence, in the interface language, of a take whose device stopped delivering for the broker's stall
// timeout after `captured_s` seconds of audio, which the take keeps. Any thread.
QString device_lost_text(double captured_s);

// One running take. The record must hold its zeroed buffer and be reset for capture (`live`, `loading` true, no
// rows, `cancel` clear) before the capture starts.
class TakeCapture {
public:
    static constexpr double POLL_SECONDS = 0.025;

    // Starts the capture thread. `backend` (may be null) describes the device for the log line; the broker and
    // backend must outlive this object.
    TakeCapture(LoadedFilePtr lf, audio::InputBroker& broker, const audio::AudioBackend* backend,
                std::shared_ptr<ResultQueue> results, int device_idx, int n_channels, int sr);
    // Sets the record's cancel flag and joins the capture thread.
    ~TakeCapture();
    TakeCapture(const TakeCapture&) = delete;
    TakeCapture& operator=(const TakeCapture&) = delete;

    // The capture thread has posted its final message (it may still be returning).
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Waits for the capture thread (it ends once the take is cancelled, full or failed).
    void join();
    const std::shared_ptr<TakeState>& state() const { return state_; }

    // The capture thread's body (public for tests).
    void input_stream_worker() noexcept;

private:
    void run();
    void log_opening() const;
    // Unsubscribes, closes the take and waits for a callback under way.
    void close_take(const audio::SubscriberCallback& handle);

    std::shared_ptr<TakeState> state_;
    audio::InputBroker& broker_;
    const audio::AudioBackend* backend_;
    std::shared_ptr<ResultQueue> results_;
    int device_idx_;
    int n_channels_;
    int sr_;
    std::atomic<bool> finished_{false};
    std::jthread thread_;  // last: started when everything above is set
};

}  // namespace kvr::gui
