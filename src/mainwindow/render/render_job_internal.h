#pragma once
// Private helpers of the render job, reachable from tests.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "dsp/audio_block.h"

namespace kvr::gui::detail {

// Input frames per chunk: the larger of 1 and the integer part of seconds x rate.
std::int64_t chunk_samples_for(double seconds, int sample_rate);

// `rows` with one more column: the echo reference over take frames [first, first + rows.frames), zero where
// `echo_ref` is absent or shorter.
dsp::AudioBlock with_echo_ref_column(const dsp::AudioView& rows, const std::vector<float>* echo_ref,
                                     std::int64_t first);

// A job that writes its output has its handoff's prelude zero the output first, in order, and writes the chunks it
// renders meanwhile straight into the rows zeroed so far (into a block of their own only where they would pass them).
//
// Places and posts a job's chunks, in order, on a thread of its own while the job's thread processes the next one:
// the copy into the output and the growth of its summaries leave the render's path. At most DEPTH chunks that hold
// samples wait (`hand` waits for room); one that holds none (its rows were written into the output) never waits, so
// the render goes on while the posts catch up. Once a post has failed, the chunks after it are dropped and `hand` and
// `drain` rethrow that failure. `drain` returns once the prelude has returned and every chunk handed is posted or
// dropped. The destructor lets the prelude end and the thread post or drop the chunks still waiting, then joins both.
// Used by one thread (the job's); `post` and `ahead` run on the handoff's thread, so what they touch is the user's
// again only after the next `drain` or the destructor. A `prelude` runs on a second thread of its own (making the
// output the posts write into, while the job renders its first chunks); no chunk is posted before it returns, and
// until then chunks wait while they hold at most PRELUDE_BYTES or are fewer than DEPTH. Meanwhile `ahead` does, in
// order, what of each waiting chunk's post it can before the prelude returns (the placing and summaries of rows the
// prelude has made), so that the posts do not pile up behind a long prelude; it answers false for a chunk it can do
// nothing of, and that chunk and those after it wait for the prelude whole. A failing prelude or `ahead` fails the
// handoff as a failing post does.
class ChunkHandoff {
public:
    // `placed`: the chunk's frames were written into the output already (`data` holds only its shape, or the
    // samples `ahead` placed).
    using Post =
        std::function<void(std::int64_t out_start, int idx, dsp::AudioBlock data, std::optional<std::size_t> placed)>;
    // May place the chunk's samples itself (`placed` then set, `data` left as it was).
    using Ahead =
        std::function<bool(std::int64_t out_start, dsp::AudioBlock& data, std::optional<std::size_t>& placed)>;
    static constexpr std::size_t DEPTH = 2;
    static constexpr std::size_t PRELUDE_BYTES = std::size_t{32} << 20;

    // Throws std::system_error when its threads cannot be started.
    explicit ChunkHandoff(Post post, std::function<void()> prelude = {}, Ahead ahead = {});
    ~ChunkHandoff();
    ChunkHandoff(const ChunkHandoff&) = delete;
    ChunkHandoff& operator=(const ChunkHandoff&) = delete;

    void hand(std::int64_t out_start, int idx, dsp::AudioBlock data, std::optional<std::size_t> placed = std::nullopt);
    void drain();
    // The prelude has returned (what it made is the user's to read from here on); false while it runs.
    bool prelude_done();

private:
    struct Item {
        std::int64_t out_start = 0;
        int idx = 0;
        dsp::AudioBlock data;
        std::optional<std::size_t> placed;
    };
    void run() noexcept;
    void run_prelude() noexcept;

    const Post post_;
    const std::function<void()> prelude_;
    const Ahead ahead_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Item> items_;         // guarded by mutex_
    std::size_t done_ahead_ = 0;     // guarded by mutex_: the leading items `ahead` has done
    bool ahead_stopped_ = false;     // guarded by mutex_: `ahead` could do nothing of the item after those
    bool busy_ = false;              // guarded by mutex_: an item is being posted or done ahead
    bool prelude_done_ = false;      // guarded by mutex_
    std::size_t waiting_bytes_ = 0;  // guarded by mutex_: the samples of the items waiting
    bool closing_ = false;           // guarded by mutex_
    std::exception_ptr failure_;     // guarded by mutex_
    std::thread thread_;             // started in the constructor's body, once the rest is set up
    std::thread prelude_thread_;     // likewise; none without a prelude
};

}  // namespace kvr::gui::detail
