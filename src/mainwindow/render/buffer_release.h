#pragma once
// Letting go of large buffers off the GUI thread. Freeing a recording-sized buffer returns its pages to the
// system, a cost that grows with the buffer; a holder the GUI thread is about to drop is handed here instead,
// and a worker drops it (the buffer is freed there when that was its last holder, else nothing happens).
//
// Threads: `release` is called on the GUI thread (any thread would do) and never waits beyond a short lock;
// the worker (std::jthread) only drops what it is handed. Destroying a BufferRelease stops the worker once the
// holders handed so far are dropped, and joins it.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kvr::gui {

class BufferRelease {
public:
    BufferRelease();
    ~BufferRelease();
    BufferRelease(const BufferRelease&) = delete;
    BufferRelease& operator=(const BufferRelease&) = delete;

    // Takes over `holder` and drops it on the worker. Nothing for an empty holder.
    void release(std::shared_ptr<const void> holder);
    // Holders handed over and not yet dropped (for tests).
    std::size_t pending() const;

private:
    void run(std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<std::shared_ptr<const void>> queue_;  // guarded by mutex_
    std::size_t dropping_ = 0;                        // guarded by mutex_: taken by the worker, not yet dropped
    std::jthread worker_;                             // last: stopped and joined first
};

}  // namespace kvr::gui
