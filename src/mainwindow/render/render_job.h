#pragma once
// A render job: one owned thread that drives a recording's active section through a fresh source stream of one
// kit mode and posts the output, chunk by chunk, on the window's result queue ("chunk", then "error" or
// "input_error" on failure). The loop is the console program's (the offline driver): the same chunk length,
// the same output length, the flushed tail on the last chunk, so a finished render equals the console
// program's output wherever that is finite. A job following a live take processes 0.05 s chunks as the capture
// thread publishes them, waits (at most 30 s) for the take's echo calibration, appends the take's echo
// reference as one more input column and feeds the live monitor when its track is monitored.
//
// Ownership and threads: the job's thread holds only shared state (the record, the samples it reads, the
// record's registry identity, the queue, the monitor feed) and its own stop token, never the window. It reads
// the record's take counters with single atomic loads and takes no lock shared with the GUI thread. A job
// stops, posting nothing more, at its next check once it is cancelled, its record leaves the registry, or (a
// take with an echo reference) the take's buffer is replaced by a trimmed copy. Every message carries the
// job's id, unique in the process. The thread catches everything; its source stream is created, used and
// closed on it. A job that writes its output hands each chunk but the last to a second thread of its own, which
// places and posts it while the next one is processed; that thread is joined before the job's thread ends.
// Destroying a RenderJob cancels it and waits for its thread: the GUI thread does that only on close or for a job
// that has finished (RenderJobs keeps that rule).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "audio/monotonic_clock.h"
#include "dsp/audio_block.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/result_queue.h"
#include "mainwindow/memory/output_reserve.h"
#include "mainwindow/records/loaded_file.h"
#include "pipeline/source_stream.h"

namespace kvr::audio {
class LiveMonitor;
}

namespace kvr::gui {

// Chunk lengths: CHUNK_SECONDS and LIVE_CHUNK_SECONDS (gui_constants.h).
// Longest wait for a pending echo calibration, from the job's start; sleep between two polls.
inline constexpr double CAL_WAIT_SECONDS = 30.0;
inline constexpr double POLL_SECONDS = 0.01;

// Whether a record is still the one filed under its registry key. The file registry makes one per filing and
// revokes it (GUI thread) when the record is closed, swapped or replaced under its key; jobs hold it by shared
// ownership and test it from their threads. Never waits.
class RegistryIdentity {
public:
    bool filed() const { return filed_.load(std::memory_order_acquire); }
    void revoke() { filed_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> filed_{true};
};

// The live monitor as render jobs reach it: the GUI thread names the monitored track (`monitor_proc_id_`), a
// job of that track feeds it while its take records. Shared by the window and its jobs; the monitor is
// borrowed until `detach`. Feeds are serialized (the monitor takes one producer at a time) by a lock that
// only feeding jobs and `detach` take.
class MonitorFeed {
public:
    explicit MonitorFeed(audio::LiveMonitor* monitor) : monitor_(monitor) {}

    // GUI thread: the monitored track, or none.
    void set_monitored(std::optional<int> proc_id);
    // Any thread.
    std::optional<int> monitored() const;
    // Any thread: feeds `samples` when `proc_id` is the monitored track and the monitor is active; returns
    // whether it fed.
    bool feed_for(int proc_id, const dsp::AudioView& samples);
    // GUI thread, before the monitor goes: no feed reaches it afterwards (waits for a feed under way).
    void detach();

private:
    static constexpr int NONE = -1;
    std::atomic<int> monitored_{NONE};
    std::mutex feed_mutex_;
    audio::LiveMonitor* monitor_;  // guarded by feed_mutex_
};

// What a job fixes at its start. The window fills it from the track and its record (GUI thread).
struct RenderJobSpec {
    int proc_id = 0;  // the track whose refresh started the job
    ProcCacheKey cache_key;
    LoadedFilePtr record;                            // read for its take counters only
    std::shared_ptr<const RegistryIdentity> filing;  // the record's filing under cache_key.path
    processors::SourceFactory factory;               // the track's mode (called once, on the job's thread)
    // The samples read (shared with the record, kept alive however the record changes) and the active
    // section within them, frames [section_start, section_end).
    std::shared_ptr<const AudioBuffer> audio;
    std::int64_t section_start = 0;
    std::int64_t section_end = 0;
    int sample_rate = 48000;     // of the recording
    std::int64_t n_out_cap = 0;  // frames of the window's output buffer
    // Shape of the output buffer the job allocates (zeroed, on its thread) and hands over with its first message;
    // a job that is not following a take also fills it and makes its display (display_prep.h).
    std::size_t out_channels = 1;
    bool out_one_d = true;
    // Where a job that writes its output takes a buffer of zeros for it, when one there fits (none: always fresh).
    // Every job with a reserve is counted there while it runs.
    std::shared_ptr<OutputReserve> reserve;
    bool live_at_start = false;  // the record is a take that is still recording
    // The display a job that is not following a take makes of its output as it renders (display_prep.h): one
    // shown display per gain and the window's normalization setting.
    std::vector<int> display_gains_db{0};
    bool auto_normalize = true;
    // A live slot's take ("<live>/" key): wait for the echo calibration and append the take's echo reference
    // (frames from the take's start; zeros where it is absent or shorter) as one more input column.
    bool append_echo_ref = false;
    std::shared_ptr<const std::vector<float>> echo_ref;
    std::int64_t cal_epoch = 0;  // the record's echo_cal_epoch at the start
    std::shared_ptr<ResultQueue> results;
    std::shared_ptr<MonitorFeed> monitor;          // none: nothing is fed
    const audio::MonotonicClock* clock = nullptr;  // the calibration wait's clock; none: the steady clock
};

// The values a new job fixes from its record (GUI thread, when the job starts): the record and its samples, the
// active section, the rate, the live flag, and for a live slot's take ("<live>/" key) the echo reference, the
// calibration wait and the epoch; the output buffer's length at `out_sr`. The caller adds the filing, the
// queue and the monitor feed.
RenderJobSpec render_job_spec_for(const LoadedFilePtr& lf, int proc_id, ProcCacheKey cache_key,
                                  processors::SourceFactory factory, int out_sr);

class RenderJob {
public:
    // Starts the thread at once (any thread; the window's is the GUI thread).
    explicit RenderJob(RenderJobSpec spec);
    ~RenderJob();
    RenderJob(const RenderJob&) = delete;
    RenderJob& operator=(const RenderJob&) = delete;

    std::uint64_t id() const { return id_; }
    const ProcCacheKey& cache_key() const { return cache_key_; }
    // The job stops at its next check, posting nothing more. Never waits.
    void cancel();
    // The thread's body has returned (it posts nothing more). Never waits.
    bool finished() const { return finished_->load(std::memory_order_acquire); }
    // Waits for the thread.
    void join();

private:
    std::uint64_t id_;
    ProcCacheKey cache_key_;
    std::shared_ptr<std::atomic<bool>> finished_;
    std::jthread thread_;  // last: stopped and joined first
};

}  // namespace kvr::gui
