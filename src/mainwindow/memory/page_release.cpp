// The worker that unmaps large buffers a slice at a time.
#include "mainwindow/memory/page_release.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "common/diagnostics.h"
#include "common/thread_priority.h"
#include "mainwindow/memory/sample_pages_internal.h"

namespace kvr::gui::page_release {

namespace {

struct Mapping {
    void* data;
    std::size_t bytes;
};

// Set once the process-wide worker is gone (static destruction): later mappings are unmapped by their caller.
// Constant-initialised and trivially destructible, so it can be read at any point of the process's exit.
std::atomic<bool> g_closed{false};

class Worker {
public:
    Worker()
        : thread_([this](std::stop_token stop) {
              try {
                  run(std::move(stop));
              } catch (...) {
                  // What it still held stays mapped; later mappings are unmapped by their callers.
                  g_closed.store(true, std::memory_order_release);
                  diagnostic("[memory] the page-release worker stopped");
              }
          }) {}
    ~Worker() {
        g_closed.store(true, std::memory_order_release);
        thread_.request_stop();
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void push(Mapping mapping) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(mapping);
            pending_ += mapping.bytes;
        }
        wake_.notify_one();
    }
    std::size_t pending() const {
        std::lock_guard lock(mutex_);
        return pending_;
    }

private:
    // Takes back one slice at a time; stopped, it finishes what it holds first.
    void run(std::stop_token stop) {
        thread_priority::lower_for_worker();
        for (;;) {
            Mapping slice{};
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, stop, [this] { return !queue_.empty(); });
                if (queue_.empty()) return;
                Mapping& front = queue_.front();
                slice = {front.data, std::min(front.bytes, SLICE_BYTES)};
                front.data = static_cast<char*>(front.data) + slice.bytes;
                front.bytes -= slice.bytes;
                if (front.bytes == 0) queue_.erase(queue_.begin());
            }
            if (munmap(slice.data, slice.bytes) != 0) diagnostic("[memory] returning a buffer's pages failed");
            // The last of the buffers let go of (a file's close, as a rule): the smaller blocks freed with it
            // and since (a render's chunks, displays) go back too, while its last bytes still count as pending.
            const bool done = idle();
            if (done) trim_heaps();
            {
                std::lock_guard lock(mutex_);
                pending_ -= slice.bytes;
            }
            // Unmapping slice after slice, this thread would take the address space again the moment it let go
            // of it, and a thread waiting to map memory (a new buffer, a thread's stack, a heap's growth) would
            // wait for the system to hand it over (milliseconds): a pause between slices lets it in first.
            if (!done && !stop.stop_requested()) std::this_thread::sleep_for(SLICE_PAUSE);
        }
    }

    bool idle() const {
        std::lock_guard lock(mutex_);
        return queue_.empty();
    }

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<Mapping> queue_;  // guarded by mutex_; the front is taken back first
    std::size_t pending_ = 0;     // guarded by mutex_: bytes queued or being unmapped
    std::jthread thread_;         // last: started once the rest is made
};

Worker* worker() noexcept {
    try {
        static Worker instance;
        return &instance;
    } catch (...) {
        return nullptr;  // no thread could be started: the caller unmaps
    }
}

// A mapping's length as the system counts it (whole pages), so that slices end on page boundaries.
std::size_t page_rounded(std::size_t bytes) noexcept {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

}  // namespace

void* map_zeroed(std::size_t bytes) noexcept {
    void* data = mmap(nullptr, page_rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return data == MAP_FAILED ? nullptr : data;
}

void unmap_in_slices(void* data, std::size_t bytes) noexcept {
    if (!data) return;
    auto* at = static_cast<char*>(data);
    for (std::size_t left = page_rounded(bytes); left > 0;) {
        const std::size_t slice = std::min(left, SLICE_BYTES);
        munmap(at, slice);
        at += slice;
        left -= slice;
    }
}

void unmap_later(void* data, std::size_t bytes) noexcept {
    if (!data) return;
    Worker* w = g_closed.load(std::memory_order_acquire) ? nullptr : worker();
    if (!w) {
        unmap_in_slices(data, bytes);
        return;
    }
    try {
        w->push({data, page_rounded(bytes)});
    } catch (...) {
        unmap_in_slices(data, bytes);  // no room to queue it
    }
}

std::size_t pending_bytes() noexcept {
    if (g_closed.load(std::memory_order_acquire)) return 0;
    try {
        Worker* w = worker();
        return w ? w->pending() : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace kvr::gui::page_release
