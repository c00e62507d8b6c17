#pragma once
// Letting go of large buffers off the GUI thread. Freeing a recording-sized buffer returns its pages to the
// system, a cost that grows with the buffer; a holder the GUI thread is about to drop is handed here instead,
// and a worker drops it (the buffer is freed there when that was its last holder, else nothing happens).
//
// Freeing a buffer of its own mapping holds the process's memory map for writing while all its pages go back,
// and every thread that maps or grows memory meanwhile (a render opening its plugin stream or making its output,
// the GUI thread allocating) waits that long. So a sample buffer handed with its samples has its pages returned a
// stretch at a time first, each stretch holding the map for reading only, when the worker holds its last holder.
//
// Blocks smaller than a mapping of their own stay in the allocator's heaps once freed (a render's chunks, its
// display's parts, what the GUI thread made of them): once a render is done, the worker is asked to give that
// free memory back to the system, a while later (what the window does as a result appears is left alone: giving
// back a heap's memory holds that heap, and the GUI thread allocating from it meanwhile waits) and after it has
// dropped what it was handed.
//
// Threads: `release` and `return_free_memory` are called on the GUI thread (any thread would do) and never wait
// beyond a short lock; the worker (std::jthread) only drops what it is handed and returns the heaps' free memory.
// Destroying a BufferRelease stops the worker once the holders handed so far are dropped, and joins it.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dsp/audio_block.h"

namespace kvr::gui {

class BufferRelease {
public:
    // How long after the last ask the free memory goes back.
    static constexpr std::chrono::milliseconds FREE_MEMORY_DELAY{250};

    explicit BufferRelease(std::chrono::milliseconds free_memory_delay = FREE_MEMORY_DELAY);
    ~BufferRelease();
    BufferRelease(const BufferRelease&) = delete;
    BufferRelease& operator=(const BufferRelease&) = delete;

    // Takes over `holder` and drops it on the worker. Nothing for an empty holder.
    void release(std::shared_ptr<const void> holder);
    // The same for a sample buffer, whose pages go back in stretches first when this was its last holder.
    void release(std::shared_ptr<const dsp::AudioBlock> buffer);
    void release(std::shared_ptr<dsp::AudioBlock> buffer) {
        release(std::shared_ptr<const dsp::AudioBlock>(std::move(buffer)));
    }
    // Asks the worker to give the heaps' free memory back to the system, the delay after the last ask, once it
    // has dropped all it was handed. Several asks before it gets to them are done at once.
    void return_free_memory();
    // Holders handed over and not yet dropped, and an ask to return free memory not yet done (for tests).
    std::size_t pending() const;
    // Buffers whose pages the worker returned in stretches (for tests).
    std::size_t returned_in_stretches() const;

private:
    struct Handed {
        std::shared_ptr<const void> holder;
        const dsp::AudioBlock* buffer = nullptr;  // what a sample buffer's holder holds, else none
    };
    void run(std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<Handed> queue_;     // guarded by mutex_
    std::size_t dropping_ = 0;      // guarded by mutex_: taken by the worker, not yet dropped
    std::size_t in_stretches_ = 0;  // guarded by mutex_
    const std::chrono::milliseconds free_memory_delay_;
    bool free_memory_asked_ = false;                  // guarded by mutex_
    std::chrono::steady_clock::time_point free_due_;  // guarded by mutex_: when the ask is done
    bool returning_free_ = false;                     // guarded by mutex_: the worker is returning it
    std::jthread worker_;                             // last: stopped and joined first
};

}  // namespace kvr::gui
