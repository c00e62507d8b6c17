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
// The worker also keeps the output reserve (output_reserve.h) filled once asked: with a render output it is the
// last holder of, when one fits, its samples zeroed instead of freed; else with fresh zeros. So the next render
// of that length finds its pages already present. It fills it only while no render runs (a render counted in the
// reserve): a render that starts meanwhile stops the filling, which starts again once the last render ended, and
// an output handed meanwhile that would fill the reserve a render took is kept aside as it is (neither zeroed nor
// freed) until the last render ended, then zeroed into the reserve: its pages are present already, where fresh zeros
// cost the system a page fault and a zeroing of its own per page, and freeing it first returns them all.
//
// Threads: `release`, `return_free_memory`, `prepare_reserve` and `drop_reserve` are called on the GUI thread (any
// thread would do) and never wait beyond a short lock; the worker (std::jthread) only drops what it is handed,
// fills or empties the reserve and returns the heaps' free memory. Render jobs take from the reserve.
// Destroying a BufferRelease stops the worker once the holders handed so far are dropped, and joins it.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dsp/audio_block.h"
#include "mainwindow/memory/output_reserve.h"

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
    // The same for a sample buffer, whose pages go back in stretches first when this was its last holder. It must
    // not have been made const (a render's output is not): as its last holder, the worker may zero its samples
    // and keep them in the reserve.
    void release(std::shared_ptr<const dsp::AudioBlock> buffer);
    void release(std::shared_ptr<dsp::AudioBlock> buffer) {
        release(std::shared_ptr<const dsp::AudioBlock>(std::move(buffer)));
    }
    // Asks the worker to give the heaps' free memory back to the system, the delay after the last ask, once it
    // has dropped all it was handed and no render runs (one under way puts it off until the last one ended).
    // Several asks before it gets to them are done at once.
    void return_free_memory();
    // Keeps `samples` zeros ready in the reserve from now on (a buffer it is handed that fits, else fresh), once
    // what was handed so far is dropped; nothing for none or more than OutputReserve::LIMIT_SAMPLES. A reserve of
    // another length is replaced.
    void prepare_reserve(std::size_t samples);
    // Frees what the reserve holds and keeps nothing ready until asked again.
    void drop_reserve();
    // The reserve the worker fills, for render jobs to take from.
    const std::shared_ptr<OutputReserve>& reserve() const { return reserve_; }
    // Holders handed over and not yet dropped, an ask to return free memory, to fill the reserve or to empty it
    // not yet done (for tests).
    std::size_t pending() const;
    // Buffers whose pages the worker returned in stretches (for tests).
    std::size_t returned_in_stretches() const;

private:
    struct Handed {
        std::shared_ptr<const void> holder;
        const dsp::AudioBlock* buffer = nullptr;  // what a sample buffer's holder holds, else none
    };
    void run(std::stop_token stop);
    // On the worker: a buffer of `samples` fits the length the reserve is asked for, and it holds none that does.
    bool reserve_wants(std::size_t samples) const;
    // On the worker: the samples of `handed` (its last holder) zeroed into the reserve, when it wants a buffer
    // they fit (kept aside when a render starts meanwhile). False: nothing was taken.
    bool recycled(Handed& handed);
    // On the worker, while a render runs: the samples of `handed` (its last holder) kept aside, when they fit the
    // reserve's length and the reserve holds none that does (a render took it). False: nothing was taken.
    bool kept_aside(Handed& handed);
    void keep_aside(std::vector<float> samples);
    // On the worker, once no render runs: what was kept aside zeroed into the reserve when it still wants a
    // buffer it fits, else freed.
    void settle_spare();
    // On the worker: `samples` zeroed a stretch at a time and kept in the reserve. False, and `samples` left
    // partly zeroed, when a render started meanwhile.
    bool zeroed_into_reserve(std::vector<float>& samples);
    // On the worker: the reserve filled or emptied as asked.
    void tend_reserve();
    // The reserve is to be tended now: asked, and no render runs unless it is to be emptied. Under mutex_.
    bool reserve_ready() const;

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<Handed> queue_;     // guarded by mutex_
    std::size_t dropping_ = 0;      // guarded by mutex_: taken by the worker, not yet dropped
    std::size_t in_stretches_ = 0;  // guarded by mutex_
    const std::chrono::milliseconds free_memory_delay_;
    bool free_memory_asked_ = false;                  // guarded by mutex_
    std::chrono::steady_clock::time_point free_due_;  // guarded by mutex_: when the ask is done
    bool returning_free_ = false;                     // guarded by mutex_: the worker is returning it
    // The reserve's length asked for (0: none), and whether the worker has yet to fill or empty it as asked.
    std::size_t reserve_wanted_ = 0;  // guarded by mutex_
    bool reserve_due_ = false;        // guarded by mutex_
    bool tending_reserve_ = false;    // guarded by mutex_: the worker is filling or emptying it
    bool holding_spare_ = false;      // guarded by mutex_: spare_ holds samples
    std::vector<float> spare_;        // the worker's only: a render output kept aside for the reserve
    const std::shared_ptr<OutputReserve> reserve_ = std::make_shared<OutputReserve>();
    std::jthread worker_;  // last: stopped and joined first
};

}  // namespace kvr::gui
