#include "audio/live_mic_monitor.h"

#include <execinfo.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "audio/audio_internal.h"
#include "audio/live_mic_monitor_internal.h"
#include "common/diagnostics.h"
#include "common/failure_hooks.h"

namespace kvr::audio {

namespace mic_monitor_internal {

ChunkQueue::ChunkQueue(std::size_t capacity, std::size_t frames, std::size_t width)
    : slots_(std::max<std::size_t>(capacity, 1)), width_(width) {
    for (Slot& s : slots_) s.samples.reserve(frames * width);
}

bool ChunkQueue::try_put(const CaptureBlock& block, std::string_view dtype_name) {
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) >= slots_.size()) return false;  // full: the newest goes
    Slot& slot = slots_[tail % slots_.size()];
    const std::size_t width = std::min(width_, block.channels);
    slot.width = width;
    slot.samples.resize(block.frames * width);  // within the reserved room for broker-sized blocks
    if (dtype_name == "int32") {
        const std::int32_t* in = block.int32().data();
        for (std::size_t f = 0; f < block.frames; ++f)
            for (std::size_t c = 0; c < width; ++c)
                slot.samples[f * width + c] = static_cast<float>(in[f * block.channels + c]) * INT32_SCALE;
    } else {
        const float* in = block.float32().data();
        for (std::size_t f = 0; f < block.frames; ++f)
            std::memcpy(slot.samples.data() + f * width, in + f * block.channels, width * sizeof(float));
    }
    tail_.store(tail + 1, std::memory_order_release);
    items_.release();
    return true;
}

std::size_t ChunkQueue::pop_into(std::vector<float>& batch) {
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    Slot& slot = slots_[head % slots_.size()];
    batch.insert(batch.end(), slot.samples.begin(), slot.samples.end());
    const std::size_t width = slot.width;
    head_.store(head + 1, std::memory_order_release);
    return width;
}

std::size_t ChunkQueue::take_for(std::chrono::duration<double> timeout, std::vector<float>& batch) {
    if (!items_.try_acquire_for(std::chrono::duration_cast<std::chrono::nanoseconds>(timeout))) return 0;
    return pop_into(batch);
}

std::size_t ChunkQueue::try_take(std::vector<float>& batch) { return items_.try_acquire() ? pop_into(batch) : 0; }

void ChunkQueue::drain() {
    while (items_.try_acquire()) head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

}  // namespace mic_monitor_internal

using mic_monitor_internal::ChunkQueue;

struct LiveMicMonitor::Shared {
    Shared(LiveMonitor& monitor, std::size_t capacity, std::size_t width, int rate)
        : live_monitor(monitor), queue(capacity, broker_block_frames, width), sample_rate(rate) {}

    static constexpr std::size_t broker_block_frames = 128;
    LiveMonitor& live_monitor;  // outlives the worker: the monitor's destructor joins it
    ChunkQueue queue;
    const int sample_rate;
    std::atomic<bool> stop = false;

    std::mutex streams_lock;
    std::unique_ptr<processors::SourceStream> source;  // guarded by streams_lock

    std::mutex error_lock;
    std::exception_ptr error;  // guarded by error_lock
    std::string error_text;    // "{kind}: {message}" of `error`

    std::mutex done_lock;
    std::condition_variable done_changed;
    bool done = false;  // the worker has ended; guarded by done_lock

    // Takes the source stream out and closes it, ignoring a failure.
    void close_source() noexcept {
        std::unique_ptr<processors::SourceStream> taken;
        {
            std::lock_guard lock(streams_lock);
            taken = std::move(source);
        }
        if (!taken) return;
        try {
            taken->close();
        } catch (...) {}
    }
};

namespace {

using Shared = LiveMicMonitor::Shared;

// The stack of the worker where it caught a batch failure, one line per frame.
void write_stack() {
    void* frames[32];
    const int n = backtrace(frames, 32);
    char** names = backtrace_symbols(frames, n);
    diagnostic("Stack (most recent call first):");
    for (int i = 0; i < n; ++i) diagnostic("  #" + std::to_string(i) + " " + (names ? names[i] : "?"));
    std::free(names);
}

// A failed batch: logged unless the same failure is already kept; kept in every case.
void keep_worker_failure(Shared& s) {
    const std::string text = internal::current_failure_text();
    std::lock_guard lock(s.error_lock);
    if (!s.error || s.error_text != text) {
        diagnostic("[mic-monitor:worker] " + text);
        write_stack();
    }
    s.error = std::current_exception();
    s.error_text = text;
}

void run_batch(Shared& s, const std::vector<float>& batch, std::size_t width) {
    try {
        dsp::AudioBlock out;
        {
            std::lock_guard lock(s.streams_lock);
            if (!s.source) return;
            out = s.source->chunk(dsp::AudioView::interleaved(batch, width), s.sample_rate);
        }
        for (float& v : out.data) v = std::tanh(v);
        s.live_monitor.feed(out.view());
    } catch (...) {
        keep_worker_failure(s);
    }
}

void worker(Shared& s) {
#if defined(__linux__)
    pthread_setname_np(pthread_self(), "LiveMicMonitor");
#endif
    // However the loop ends, the worker closes the stream it may have been running: stop leaves that to a
    // worker it stopped waiting for, so no stream is closed while a batch runs in it.
    struct CloseSource {
        Shared& s;
        ~CloseSource() { s.close_source(); }
    } close_source{s};
    std::vector<float> batch;
    batch.reserve(s.queue.capacity() * Shared::broker_block_frames * 16);
    while (!s.stop.load()) {
        batch.clear();
        const std::size_t width = s.queue.take_for(std::chrono::milliseconds(50), batch);
        if (width == 0) continue;
        while (s.queue.try_take(batch) != 0) {}
        // A batch is never held back for more chunks (at least one chunk per batch).
        run_batch(s, batch, width);
    }
}

}  // namespace

LiveMicMonitor::LiveMicMonitor(InputBroker& broker, LiveMonitor& live_monitor, processors::SourceFactory source_factory,
                               int device_idx, int input_channels, int sample_rate)
    : broker_(broker),
      source_factory_(std::move(source_factory)),
      device_idx_(device_idx),
      input_channels_(input_channels),
      sample_rate_(sample_rate),
      shared_(std::make_shared<Shared>(live_monitor,
                                       2 * static_cast<std::size_t>(InputBroker::blocks_per_period(sample_rate)),
                                       static_cast<std::size_t>(std::max(input_channels, 0)), sample_rate)) {}

LiveMicMonitor::~LiveMicMonitor() {
    stop();
    if (thread_.joinable()) thread_.join();
}

void LiveMicMonitor::start() {
    std::unique_ptr<processors::SourceStream> source = source_factory_();
    {
        std::lock_guard lock(shared_->streams_lock);
        shared_->source = std::move(source);
    }
    broker_handle_ =
        broker_.subscribe(make_subscriber([s = shared_](const CaptureBlock& block, std::string_view dtype_name) {
                              try {
                                  s->queue.try_put(block, dtype_name);  // a full queue drops this block
                              } catch (...) {
                                  std::lock_guard lock(s->error_lock);
                                  s->error = std::current_exception();
                                  s->error_text = internal::current_failure_text();
                              }
                          }),
                          device_idx_, input_channels_, sample_rate_);
    thread_ = std::thread([s = shared_] {
        failure_hooks::run_guarded("LiveMicMonitor", [&] { worker(*s); });
        {
            std::lock_guard lock(s->done_lock);
            s->done = true;
        }
        s->done_changed.notify_all();
    });
}

bool LiveMicMonitor::swap_streams(const processors::SourceFactory& source_factory) {
    std::unique_ptr<processors::SourceStream> fresh;
    try {
        fresh = source_factory();
    } catch (...) {
        diagnostic("[mic-monitor:swap] factory raised: " + internal::current_failure_text());
        return false;
    }
    std::unique_ptr<processors::SourceStream> old;
    {
        std::lock_guard lock(shared_->streams_lock);  // waits for a batch in flight
        old = std::move(shared_->source);
        shared_->source = std::move(fresh);
    }
    if (old) {
        try {
            old->close();
        } catch (...) {}
    }
    return true;
}

void LiveMicMonitor::stop() noexcept {
    shared_->stop.store(true);
    if (broker_handle_) {
        try {
            broker_.unsubscribe(broker_handle_);
        } catch (...) {}
        broker_handle_.reset();
    }
    if (thread_.joinable()) {
        bool ended = false;
        {
            std::unique_lock lock(shared_->done_lock);
            ended = shared_->done_changed.wait_for(lock, std::chrono::seconds(1), [&] { return shared_->done; });
        }
        if (!ended) return;  // the worker closes the stream when its batch ends; the destructor joins it
        thread_.join();
    }
    shared_->close_source();
    shared_->queue.drain();
}

std::exception_ptr LiveMicMonitor::take_error() {
    std::lock_guard lock(shared_->error_lock);
    std::exception_ptr e = std::move(shared_->error);
    shared_->error = nullptr;
    shared_->error_text.clear();
    return e;
}

}  // namespace kvr::audio
