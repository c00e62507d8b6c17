#pragma once
// Display preparation: the work that makes a finished buffer ready for its tracks, done on a worker so that the
// GUI thread only adopts the result. From a render's output buffer (trimmed to its final length) or a raw
// channel of a recording (copied out as a column), it computes the normalization peak (unless known), one
// scaled copy per gain the tracks show it at (display_scale.h) and the plot summaries of each copy, then posts
// a DisplayReadyMsg on the result queue.
//
// Ownership and threads: each preparation runs on its own std::jthread owned by DisplayPrepJobs (GUI thread);
// the thread holds only its request (the source by shared ownership, never written while it is read: a render's
// buffer is complete, a recording's rows are loaded) and the queue. A cancelled preparation stops at its next
// step and posts nothing. The window cancels and joins every preparation on close.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "mainwindow/render_cache.h"
#include "mainwindow/result_queue.h"
#include "views/plot/envelope.h"

namespace kvr::gui {

// A source to prepare: a whole buffer (`buffer`, trimmed to `frames` frames), or one column of an interleaved
// recording (`column_data[i * column_stride]` for i < frames, kept alive by `column_owner`).
struct DisplayPrepRequest {
    RenderCacheKey key;
    std::uint64_t job_id = 0;  // the render job whose output this is; 0 for a buffer that needs no job
    std::uint64_t token = 0;   // unique per request (DisplayPrepJobs::start sets it)
    RenderBuffer buffer;
    std::shared_ptr<const void> column_owner;
    const float* column_data = nullptr;
    std::size_t column_stride = 1;
    std::int64_t frames = 0;
    std::optional<double> peak;  // known already (a cached render): not measured again
    std::vector<int> gains_db;   // one shown copy per gain
    bool auto_normalize = true;
};

// What a preparation made: the trimmed buffer (the render's output or the column copy), its peak and one shown
// copy per gain with the summaries of all its columns. Immutable once posted.
struct PreparedDisplay {
    struct Shown {
        int gain_db = 0;
        double scale = 1.0;
        RenderBuffer buffer;
        std::shared_ptr<views::ColumnSummaries> summaries;
    };
    RenderBuffer result;
    double peak = 1.0;
    std::vector<Shown> shown;

    // The copy made for `scale`, or none.
    const Shown* shown_at(double scale) const;
};

// The preparation itself, on the calling thread; none when `stop` is requested between two steps.
std::shared_ptr<const PreparedDisplay> prepare_display(const DisplayPrepRequest& request, std::stop_token stop = {});

// The preparations in flight. GUI thread only; never waits except in cancel_and_join_all.
class DisplayPrepJobs {
public:
    DisplayPrepJobs() = default;
    ~DisplayPrepJobs();  // cancel_and_join_all
    DisplayPrepJobs(const DisplayPrepJobs&) = delete;
    DisplayPrepJobs& operator=(const DisplayPrepJobs&) = delete;

    // Starts a preparation that posts its DisplayReadyMsg on `results`; returns its token.
    std::uint64_t start(DisplayPrepRequest request, std::shared_ptr<ResultQueue> results);
    // Joins the threads that have returned. Never waits.
    void reap();
    std::size_t threads() const { return jobs_.size(); }
    void cancel_and_join_all();

private:
    struct Job {
        std::shared_ptr<std::atomic<bool>> done;
        std::jthread thread;
    };
    std::vector<Job> jobs_;
};

}  // namespace kvr::gui
