#pragma once
// The tracks part's renders: bringing a track up to date (blank, raw channel, cached render, a render in flight
// or a new render job), the render jobs and their chunks, failures and finish. Renders run as render jobs
// (render_jobs.h), one thread each, owned here; their messages come back through the result queue and the
// façade passes on only those of a key's current job. Owns the jobs, their partial buffers, the records'
// filings and the tracks' time-axis fits; shows through the display it is handed, caches in the render cache it
// is handed. GUI thread only.
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/base/memory_log.h"
#include "mainwindow/memory/buffer_release.h"
#include "mainwindow/render/display_prep.h"
#include "mainwindow/render/render_cache.h"
#include "mainwindow/render/render_jobs.h"
#include "mainwindow/rules/part_links.h"

namespace kvr::gui {

class TrackDisplay;
class TrackGating;

class TrackRenders {
public:
    TrackRenders(MainWindowContext& context, TrackGating& gating, TrackDisplay& display, RenderCache& cache,
                 BufferRelease& release)
        : context_(context), gating_(gating), display_(display), cache_(cache), release_(release) {}
    TrackRenders(const TrackRenders&) = delete;
    TrackRenders& operator=(const TrackRenders&) = delete;

    // Called once with the part's links (borrowed).
    void attach(const PartLinks& links) { links_ = &links; }
    void set_monitor_feed(std::shared_ptr<MonitorFeed> feed) { monitor_feed_ = std::move(feed); }
    const std::shared_ptr<MonitorFeed>& monitor_feed() const { return monitor_feed_; }

    // Brings one track up to date: blank, raw channel, cached render, a render in flight or a new render job.
    void refresh_proc(int proc_id);
    // A new track's first draw, put off to a later turn: due until the track is brought up to date by any
    // refresh_proc. take_first_draw_due answers whether it still was, and clears it.
    void put_off_first_draw(int proc_id) { first_draw_due_.insert(proc_id); }
    bool take_first_draw_due(int proc_id) { return first_draw_due_.erase(proc_id) > 0; }
    // The track shows a channel of its recording as it is.
    bool is_raw_source(int proc_id) const;
    // That channel's column of the active section (a view of the record's buffer), or none.
    std::optional<views::PlotAudio> raw_buffer_for(int proc_id) const;

    // A render message of job `job_id` for `cache_key` belongs to the key's running job (else it is late).
    bool accepts_job_message(const ProcCacheKey& cache_key, std::uint64_t job_id) const {
        return in_flight_.is_current(cache_key, job_id);
    }
    // A job's chunk message before `on_chunk_done` handles it: the output buffer the job allocated for
    // `cache_key` becomes the key's partial buffer (unless it has one); whether the job wrote the chunk into that
    // buffer itself (and how many frames) and, with its last chunk, the display it made are kept for that one call.
    void adopt_job_output(const ProcCacheKey& cache_key, std::shared_ptr<dsp::AudioBlock> output,
                          const dsp::AudioBlock* written_into, std::shared_ptr<const PreparedDisplay> prepared,
                          std::size_t written_frames, std::shared_ptr<const views::SummaryBlocks> summary_blocks);
    // The current job's messages ("chunk", "input_error", "error").
    void on_chunk_done(const ProcCacheKey& cache_key, std::int64_t start, int idx, int n_chunks,
                       dsp::AudioBlock chunk_data, bool is_last);
    void on_input_error(const ProcCacheKey& cache_key, const std::string& msg);
    // `msg` is the failure's English for the log; the track and the status line word `error` by its kind.
    void on_processing_error(const ProcCacheKey& cache_key, const std::string& msg,
                             const std::exception_ptr& error = nullptr);
    // The preparation of the current job's output is in (null: it failed on its worker and is made here).
    void on_display_ready(const ProcCacheKey& cache_key, std::shared_ptr<const PreparedDisplay> prepared);

    // Revokes the filings of records no longer filed under their key and cancels their jobs; joins returned
    // job threads.
    void sweep_render_jobs();
    // The window's close: detaches the monitor feed, cancels every job and waits for every job thread.
    void cancel_and_join_jobs();

    // The running renders `which` picks cancelled, with their partial buffers.
    void cancel_renders(const std::function<bool(const ProcCacheKey&)>& which);
    // The finished renders of the recording under `from` filed again under `to` (a duplicated card).
    void copy_renders(const std::string& from, const std::string& to);
    // Every render of the recording under `key` dropped: its cache entries, its jobs and their partial buffers.
    void forget_recording_renders(const std::string& key);
    bool renders_running() const { return !in_flight_.keys().empty(); }
    // The render jobs, as the export asks whether a track's render still runs.
    const RenderJobs& jobs() const { return in_flight_; }
    // Every finished and partial render dropped.
    void drop_all_renders() {
        cache_.clear();
        partial_buf_.clear();
        partial_valid_end_.clear();
    }
    // Track id -> the registry key whose extent the track's time axis was last fitted to.
    void fit_proc_xlimits(int proc_id, const std::string& key) { proc_xlimits_for_[proc_id] = key; }
    void forget_proc_xlimits(int proc_id) { proc_xlimits_for_.erase(proc_id); }
    // The renders' share of the memory log: partial buffers, cache entries and bytes.
    void count_render_memory(MemoryCounts& counts) const;

private:
    friend class TracksInternals;  // tests' view of the state (tracks_internal.h)

    // A record's filing under its registry key, as render jobs test it.
    struct Filing {
        std::weak_ptr<LoadedFile> record;
        std::shared_ptr<RegistryIdentity> identity;
    };
    std::shared_ptr<const RegistryIdentity> _filing_for(const std::string& path, const LoadedFilePtr& lf);
    void _start_render_job(int proc_id, views::TrackPane* pane, const std::string& path, const LoadedFilePtr& lf,
                           const ProcCacheKey& cache_key, const processors::SourceFactory& factory, int out_sr);
    void _show_status(const QString& text) const;
    // A message about a render: it goes when its recording or a track showing it is closed.
    void _show_status_about(const ProcCacheKey& cache_key, const Wording& text) const;
    // A render's failure, on the error line about its recording.
    void _show_failure_about(const ProcCacheKey& cache_key, const Wording& text) const;
    // The job's name: its mode key.
    static std::string _human_key(const ProcCacheKey& cache_key) { return cache_key.source_label; }
    // Every track with the key it would render now, cards in order.
    struct TrackKey {
        int proc_id = 0;
        views::TrackPane* pane = nullptr;
        ProcCacheKey key;
    };
    std::vector<TrackKey> _track_keys() const;
    // Every track that would render `cache_key` now, cards in order.
    std::vector<std::pair<int, views::TrackPane*>> _procs_matching(const ProcCacheKey& cache_key) const;
    // The render cache keeps what the tracks show (their keys now) and one render more. A raw channel's copy is
    // not a render: made again from the recording in one pass, it stays only while a track shows it.
    void _keep_shown_renders();
    // refresh_proc's work but the cache's trim.
    void _bring_up_to_date(int proc_id);
    // `cache_key` names a channel of its recording as it is.
    bool _is_raw_key(const ProcCacheKey& cache_key) const;
    // A failed job: the key leaves the jobs and partial maps, its tracks show `msg` (blank when empty: a stopped
    // preparation), no resume is pending.
    void _clear_failed_job(const ProcCacheKey& cache_key, const QString& shown);
    // A render's last chunk is in: its output is prepared (on a worker when long) and the key stays in flight
    // until `_finish_render` adopts it. `prepared`: the display the job made of this output (adopted at once when it
    // has the final length).
    void _start_finish(const ProcCacheKey& cache_key, const std::shared_ptr<dsp::AudioBlock>& partial,
                       std::int64_t final_len, std::shared_ptr<const PreparedDisplay> prepared);
    void _finish_render(const ProcCacheKey& cache_key, const PreparedDisplay& prepared);

    MainWindowContext& context_;
    TrackGating& gating_;
    TrackDisplay& display_;
    RenderCache& cache_;
    BufferRelease& release_;
    const PartLinks* links_ = nullptr;

    // Render jobs by key: the keys being rendered, their threads and current job ids.
    RenderJobs in_flight_;
    // Buffers being filled by running renders (full length) and the frames written into each.
    std::unordered_map<ProcCacheKey, std::shared_ptr<dsp::AudioBlock>, ProcCacheKeyHash> partial_buf_;
    std::unordered_map<ProcCacheKey, std::int64_t, ProcCacheKeyHash> partial_valid_end_;
    // Samples of the output of the last job started that writes it, or before any of a loaded recording's mono
    // output: the length the reserve is kept at (0: none yet).
    std::size_t reserve_samples_ = 0;
    // The plot summaries of a partial buffer the job wrote, grown by the blocks its chunks bring. The blocks wait
    // (shared, not copied) until a partial redraw reads them: most chunks of a render are never drawn, and its
    // finished display brings summaries of its own.
    struct PartialSummaries {
        std::shared_ptr<views::ColumnSummaries> kept;
        std::vector<std::shared_ptr<const views::SummaryBlocks>> waiting;
    };
    std::unordered_map<ProcCacheKey, PartialSummaries, ProcCacheKeyHash> partial_summaries_;
    // When each running render last said its progress in the status bar (monotonic seconds).
    std::unordered_map<ProcCacheKey, double, ProcCacheKeyHash> progress_said_at_;
    // Renders being finished by a preparation, by key.
    std::unordered_map<ProcCacheKey, DisplayPrepRequest, ProcCacheKeyHash> finishing_;
    // Track id -> the registry key whose extent the track's time axis was last fitted to.
    std::map<int, std::string> proc_xlimits_for_;
    // What render jobs see of the live monitor; the window detaches it before the monitor goes.
    std::shared_ptr<MonitorFeed> monitor_feed_;
    // What `adopt_job_output` kept of the chunk message being handled (`on_chunk_done` takes it).
    struct JobChunk {
        ProcCacheKey cache_key;
        const dsp::AudioBlock* written_into = nullptr;
        std::shared_ptr<const PreparedDisplay> prepared;
        std::size_t frames = 0;  // with written_into: the chunk's frames
        std::shared_ptr<const views::SummaryBlocks> summary_blocks;
    };
    JobChunk job_chunk_;
    std::map<std::string, Filing> filings_;
    std::set<int> first_draw_due_;  // new tracks whose first draw is put off (put_off_first_draw)
};

}  // namespace kvr::gui
