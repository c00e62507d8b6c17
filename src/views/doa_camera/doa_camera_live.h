#pragma once
// The DoA camera window's audio path, shared by shared ownership between the window (GUI thread), the broker's
// audio callback and the DoA worker: the bounded block queue, the tracker, the canvas's track slot and the
// session record. Nothing here points at the window.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "audio/audio_broker.h"
#include "audio/monotonic_clock.h"
#include "doa/engine_block.h"
#include "views/doa_camera/doa_camera_widget.h"
#include "views/doa_camera/doa_camera_window.h"
#include "views/doa_camera/doa_session_diag.h"

namespace kvr::views {

// One captured block, channel-major: channel c's frames at data[c * frames ...].
struct DoaAudioBlock {
    std::vector<float> data;
    int channels = 0;
    int frames = 0;
};

// A bounded FIFO of captured blocks in slots allocated once (channels x MAX_FRAMES floats each). The producer
// (the broker's audio thread, one at a time) fills the next free slot and publishes it with one atomic store: it
// never waits, locks or allocates, and a full queue or a block longer than MAX_FRAMES refuses the block.
// Consumers copy the oldest block out under a consumer mutex the producer never touches, waiting with a
// time-out (polling every millisecond); size() from any thread.
class DoaBlockQueue {
public:
    static constexpr int MAX_FRAMES = 1024;  // eight of the broker's blocks

    DoaBlockQueue(std::size_t capacity, int channels);
    DoaBlockQueue(const DoaBlockQueue&) = delete;
    DoaBlockQueue& operator=(const DoaBlockQueue&) = delete;

    std::size_t capacity() const { return capacity_; }
    std::size_t size() const;
    // Producer: the next free slot's samples for `frames` frames (channel c's at [c * frames ...]), or null
    // when the queue is full or the block is too long. Fill it, then commit_put() publishes it.
    float* begin_put(int frames) noexcept;
    void commit_put() noexcept;
    // Consumers: the oldest block, waiting at most `timeout_s`; none when none came.
    std::optional<DoaAudioBlock> get(double timeout_s);
    // Takes blocks without waiting until the queue is empty.
    void clear();

private:
    bool try_take(DoaAudioBlock& out);

    const std::size_t capacity_;
    const int channels_;
    std::vector<float> samples_;           // capacity_ slots of channels_ x MAX_FRAMES
    std::vector<int> frames_;              // each slot's frames
    std::atomic<std::uint64_t> head_ = 0;  // next slot to take (written by consumers under consumer_lock_)
    std::atomic<std::uint64_t> tail_ = 0;  // next slot to fill (written by the producer)
    std::mutex consumer_lock_;
};

// What the callback and the worker share with the window. The fixed parts are set once at construction; the
// engine, the configuration and the session record are replaced whole by the GUI thread under the mutex and read
// once per block (engine, record) or per hop (configuration). The flags are atomics.
class DoaLiveState {
public:
    DoaLiveState(std::size_t capacity, int n_channels, std::vector<int> cardioid_cols,
                 const audio::MonotonicClock* clock, std::shared_ptr<DoaTrackCell> cell)
        : queue(capacity, n_channels),
          n_channels(n_channels),
          cardioid_cols(std::move(cardioid_cols)),
          clock(clock),
          cell(std::move(cell)) {}

    DoaBlockQueue queue;
    const int n_channels;
    const std::vector<int> cardioid_cols;
    const audio::MonotonicClock* const clock;  // borrowed; outlives every worker (the window joins them)
    const std::shared_ptr<DoaTrackCell> cell;  // the canvas's track list
    std::atomic<double> show_t0{0.0};
    std::atomic<bool> first_chunk_logged{false};
    std::atomic<bool> first_track_logged{false};
    std::atomic<bool> q_full_logged{false};
    std::atomic<bool> long_block_logged{false};

    std::shared_ptr<DoaTracker> engine() const { return locked(engine_); }
    void set_engine(std::shared_ptr<DoaTracker> e) { store(engine_, std::move(e)); }
    std::shared_ptr<const doa_engine::EngineSpec> spec() const { return locked(spec_); }
    void set_spec(const doa_engine::EngineSpec& s) { store(spec_, std::make_shared<const doa_engine::EngineSpec>(s)); }
    std::shared_ptr<DoaSessionDiag> diag() const { return locked(diag_); }
    void set_diag(std::shared_ptr<DoaSessionDiag> d) { store(diag_, std::move(d)); }

private:
    template <class T>
    T locked(const T& v) const {
        std::lock_guard lock(m_);
        return v;
    }
    template <class T>
    void store(T& slot, T v) {
        std::lock_guard lock(m_);
        slot.swap(v);
    }
    mutable std::mutex m_;
    std::shared_ptr<DoaTracker> engine_;
    std::shared_ptr<const doa_engine::EngineSpec> spec_;
    std::shared_ptr<DoaSessionDiag> diag_;
};

// The broker subscriber: converts, deinterleaves and queues one block without waiting. Never throws.
void on_broker_chunk(DoaLiveState& live, const audio::CaptureBlock& indata, std::string_view dtype_name) noexcept;
// The DoA worker's body: runs until `stop` is requested, or until a failure ends it early; then it returns the
// failure's text (type: message), also kept in the session record.
std::optional<std::string> doa_worker(std::stop_token stop, const std::shared_ptr<DoaLiveState>& live);

// One worker thread with its own stop request and an end flag the GUI thread can wait on for a bounded time.
class DoaWorkerThread {
public:
    explicit DoaWorkerThread(std::shared_ptr<DoaLiveState> live);
    ~DoaWorkerThread();  // requests stop and joins
    void request_stop() { thread_.request_stop(); }
    // True when the thread ended within `timeout_s`.
    bool wait_ended(double timeout_s);
    bool alive() const;
    // Why the worker ended early (type: message); none while it runs or after a requested stop.
    std::optional<std::string> failure() const;

private:
    struct Ended {
        std::mutex m;
        std::condition_variable cv;
        bool ended = false;
        std::optional<std::string> failure;  // guarded by m
    };
    std::shared_ptr<Ended> ended_ = std::make_shared<Ended>();
    std::jthread thread_;
};

// Reports the exception being handled (a slot, event override or timer callback of the window) through the
// crash-report hooks. Never throws.
void report_slot_failure(const char* where) noexcept;

}  // namespace kvr::views
