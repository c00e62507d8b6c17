#pragma once
// Display preparation: the work that makes a finished buffer ready for its tracks, done on a worker so that the
// GUI thread only adopts the result. From a render's output buffer (trimmed to its final length) or a raw
// channel of a recording (copied out as a column), it computes the normalization peak (unless known), the gain
// of each gain setting the tracks show it at (display_scale.h) and the plot summaries of the buffer read through
// each, then posts a DisplayReadyMsg on the result queue. No scaled copy is made: tracks show and play the
// buffer itself through its gain.
//
// Ownership and threads: each preparation runs on its own std::jthread, started and joined by the launcher thread
// of DisplayPrepJobs (which the GUI thread owns); the thread holds only its request (the source by shared ownership,
// never written while it is read: a render's buffer is complete, a recording's rows are loaded) and the queue. A
// cancelled preparation stops at its next step and posts nothing. The window cancels and joins every preparation on
// close.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "mainwindow/base/result_queue.h"
#include "mainwindow/render/render_cache.h"
#include "views/envelope/envelope.h"

namespace kvr::gui {

// A source to prepare: a whole buffer (`buffer`, trimmed to `frames` frames), or one column of an interleaved
// recording (`column_data[i * column_stride]` for i < frames, kept alive by `column_owner`).
struct DisplayPrepRequest {
    ProcCacheKey key;
    std::uint64_t job_id = 0;  // the render job whose output this is; 0 for a buffer that needs no job
    std::uint64_t token = 0;   // unique per request (DisplayPrepJobs::start sets it)
    RenderBuffer buffer;
    std::shared_ptr<const void> column_owner;
    const float* column_data = nullptr;
    std::size_t column_stride = 1;
    std::int64_t frames = 0;
    std::optional<double> peak;  // known already (a cached render): not measured again
    std::vector<int> gains_db;   // one shown display per gain
    bool auto_normalize = true;
};

// What a preparation made: the trimmed buffer (the render's output or the column copy), its peak and one shown
// display per gain: the buffer, the gain it is read through and the summaries of all its columns so read.
// Immutable once posted.
struct PreparedDisplay {
    struct Shown {
        int gain_db = 0;
        double scale = 1.0;
        RenderBuffer buffer;   // the result itself
        dsp::SampleGain gain;  // dsp::SampleGain::of(scale)
        std::shared_ptr<views::ColumnSummaries> summaries;
    };
    RenderBuffer result;
    double peak = 1.0;
    std::vector<Shown> shown;

    // The display made for `scale`, or none.
    const Shown* shown_at(double scale) const;
};

// The preparation itself, on the calling thread; none when `stop` is requested between two steps.
std::shared_ptr<const PreparedDisplay> prepare_display(const DisplayPrepRequest& request, std::stop_token stop = {});

// A render's display made while its output is written, on the render job's thread: the plot summaries of the
// output grow as its rows become final, and `finish` reads the peak off them and adds the shown displays (the
// summaries of the output read through a gain are the output's scaled, not made again, unless a product
// overflows). Ownership and threads: used by one thread; the output is shared, but its rows are only read here
// once final.
class DisplayAssembly {
public:
    // `output`: the render's output buffer; `gains_db` and `auto_normalize` as in DisplayPrepRequest.
    DisplayAssembly(std::shared_ptr<const dsp::AudioBlock> output, std::vector<int> gains_db, bool auto_normalize);
    // The same over the `frames` rows the output holds once it is made: its rows are summarised as they are final
    // while the rows after them are still being made (the buffer's room is reserved and stays where it is).
    DisplayAssembly(std::shared_ptr<const dsp::AudioBlock> output, std::size_t frames, std::vector<int> gains_db,
                    bool auto_normalize);
    DisplayAssembly(const DisplayAssembly&) = delete;
    DisplayAssembly& operator=(const DisplayAssembly&) = delete;

    // Rows [0, rows) of the output are final (rows only grow).
    void rows_final(std::size_t rows);
    // The summaries' base blocks completed since the last call within rows [0, rows) (none new: an empty run),
    // for the plots of the growing output to adopt instead of reading its rows again: the rows a message says are
    // written, whatever rows were summarised ahead of it.
    std::shared_ptr<const views::SummaryBlocks> take_new_blocks(std::size_t rows);
    // The display of the output's first `frames` rows (all final): as prepare_display makes it. None when `stop`
    // is requested. Once: the display takes the summaries made so far.
    std::shared_ptr<const PreparedDisplay> finish(std::size_t frames, const std::stop_token& stop);

private:
    std::shared_ptr<const dsp::AudioBlock> output_;
    std::size_t frames_;  // the output's rows once it is made
    std::vector<int> gains_db_;
    bool auto_normalize_;
    std::size_t rows_ = 0;
    std::size_t blocks_taken_ = 0;
    views::ColumnSummaries summaries_;
};

// The preparations in flight. Called from the GUI thread; never waits except in cancel_and_join_all.
// Each preparation still runs on a thread of its own, but a launcher thread of this object (started with it)
// starts and joins those threads: starting a thread maps its stack, which waits for the address space's lock
// while other workers fault in recording-sized buffers, so the GUI thread only queues the request.
class DisplayPrepJobs {
public:
    DisplayPrepJobs();
    ~DisplayPrepJobs();  // cancel_and_join_all, then the launcher ends
    DisplayPrepJobs(const DisplayPrepJobs&) = delete;
    DisplayPrepJobs& operator=(const DisplayPrepJobs&) = delete;

    // Queues a preparation that posts its DisplayReadyMsg on `results`; returns its token.
    std::uint64_t start(DisplayPrepRequest request, std::shared_ptr<ResultQueue> results);
    // Preparations queued, running, or finished and not yet joined by the launcher.
    std::size_t threads() const;
    // Drops the queued preparations, cancels the running ones and waits until every thread is joined.
    void cancel_and_join_all();

private:
    struct Queued {
        DisplayPrepRequest request;
        std::shared_ptr<ResultQueue> results;
    };
    struct Job {
        std::shared_ptr<std::atomic<bool>> done;
        std::jthread thread;
    };
    // The launcher's loop: starts what is queued, joins what finished, cancels on a new generation.
    void launch(const std::stop_token& quit);
    // The preparation's body, on its own thread (or the launcher's when no thread can be started).
    void run(const Queued& queued, const std::stop_token& stop, std::atomic<bool>& done);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;  // the launcher: a request, a finish, a cancel or the end
    std::condition_variable idle_;      // cancel_and_join_all: nothing unjoined
    std::vector<Queued> queued_;
    std::size_t unjoined_ = 0;      // queued + running + finished and not joined
    std::uint64_t generation_ = 0;  // one more with every cancel
    bool finished_ = false;         // a preparation finished since the launcher last looked
    std::jthread launcher_;         // last: started once the rest is made
};

}  // namespace kvr::gui
