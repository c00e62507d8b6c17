#pragma once
// The tracks part's display: what each track shows and the player plays. Every buffer on its way to a track
// passes here: given the track's gain and normalization as the gain its samples are read through (no scaled
// copy: a render's shown buffer is the render cache's), shown at once when it is short, else prepared on a
// worker (display_prep.h) while the track shows "(processing…)" and adopted when the preparation's message
// arrives. Owns the shown buffers, the active and resuming track and the display preparations; reads the render
// cache and the kit gating it is handed. GUI thread only.
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/memory/buffer_release.h"
#include "mainwindow/render/display_prep.h"
#include "mainwindow/render/render_cache.h"
#include "mainwindow/rules/part_links.h"

namespace kvr::gui {

class TrackGating;

class TrackDisplay {
public:
    TrackDisplay(MainWindowContext& context, TrackGating& gating, RenderCache& cache, BufferRelease& release)
        : context_(context), gating_(gating), cache_(cache), release_(release) {}
    TrackDisplay(const TrackDisplay&) = delete;
    TrackDisplay& operator=(const TrackDisplay&) = delete;

    // Called once with the part's links (borrowed).
    void attach(const PartLinks& links) { links_ = &links; }

    // The display chokepoint: `base` read through the track's gain and normalization, shown up to `valid_end`
    // (none: finished audio, also handed to the player when it holds this track). Returns what was shown.
    ShownAudio set_proc_audio(int proc_id, views::TrackPane* pane, const RenderBuffer& base, int sample_rate,
                              std::optional<std::int64_t> valid_end = std::nullopt, double peak_factor = 1.0);
    // The same for a raw column of a recording that is still loading (shown as it is unless a gain applies).
    void set_proc_audio(int proc_id, views::TrackPane* pane, const views::PlotAudio& buffer, int sample_rate,
                        std::optional<std::int64_t> valid_end);
    // A finished buffer (a render's output or a raw channel) shown on a track: at once when it is short, else
    // prepared on a worker (peak, plot summaries at the track's gain) while the track shows "(processing…)".
    // `peak` none: measured by the preparation, which also puts the buffer in the cache. `keep_shown`: the track
    // keeps showing what it shows until then (a new gain for the same audio).
    void show_finished(int proc_id, views::TrackPane* pane, const ProcCacheKey& cache_key, const RenderBuffer& base,
                       int sample_rate, std::optional<double> peak, bool keep_shown = false);
    // The same for a raw channel of a loaded recording without a cache entry: the column copy is made on the
    // worker too. Until then the track shows the channel as it is when `interim_view` (its plot summaries were
    // made while it loaded: the whole recording), else "(processing…)".
    void show_raw_column(int proc_id, views::TrackPane* pane, const ProcCacheKey& cache_key,
                         const views::PlotAudio& raw, int sample_rate, bool interim_view = true);
    // Shows a prepared display for the track's gain (else has one made, as `show_finished`) and hands it to the
    // player.
    void show_prepared(int proc_id, views::TrackPane* pane, const ProcCacheKey& cache_key,
                       const PreparedDisplay& prepared, int sample_rate);
    // A preparation for tracks (not a render's finish) is in: the tracks still waiting for `token` show it (null
    // `prepared`: it failed, they keep what they show).
    void on_display_ready(const ProcCacheKey& cache_key, std::uint64_t token,
                          std::shared_ptr<const PreparedDisplay> prepared);
    // Starts a preparation whose result no track waits for by token (a render's finish).
    void start_preparation(DisplayPrepRequest request);
    // The gains of the tracks in `panes`, each once, and the request fields every preparation shares.
    DisplayPrepRequest display_request(const ProcCacheKey& cache_key,
                                       const std::vector<std::pair<int, views::TrackPane*>>& panes) const;
    // Buffers of at most this many samples are prepared on the GUI thread at once.
    std::size_t sync_max_samples() const { return sync_display_max_samples_; }

    // The track shows `shown` (empty: nothing; its placeholder or partial drawing is up to the caller).
    void set_shown(int proc_id, ShownAudio shown) { proc_result_[proc_id] = std::move(shown); }
    // Whatever the track waited for is superseded.
    void drop_pending(int proc_id) { display_pending_.erase(proc_id); }
    // What the track showed, taken (it is freed by the caller).
    ShownAudio take_shown(int proc_id) { return std::exchange(proc_result_[proc_id], ShownAudio{}); }
    // What the track shows and plays, or nothing.
    ShownAudio shown_buffer(int proc_id) const;
    // The track's shown buffer forgotten; `on_worker`: freed on a worker (it may hold a recording's size).
    void forget_shown(int proc_id, bool on_worker);
    // Playback of the track stopped (its card goes or is swapped).
    void stop_playing(int proc_id);
    // Pauses the player while the track it plays renders; the render's landing resumes it.
    void pause_for_render(int proc_id);
    // A failed render: no resume is pending.
    void cancel_resume() { resume_after_render_.reset(); }

    // The played track; starting one leaves no resume pending.
    std::optional<int> active_proc() const { return active_proc_; }
    void start_playing(int proc_id) {
        active_proc_ = proc_id;
        resume_after_render_.reset();
    }
    // Cancels and joins every preparation (the window's close).
    void cancel_and_join() { display_prep_.cancel_and_join_all(); }

private:
    friend class TracksInternals;  // tests' view of the state (tracks_internal.h)

    void _hand_to_player(int proc_id, const ShownAudio& shown, int sample_rate);

    MainWindowContext& context_;
    TrackGating& gating_;
    RenderCache& cache_;
    BufferRelease& release_;
    const PartLinks* links_ = nullptr;

    // Track id -> what the track shows and plays (empty: nothing).
    std::map<int, ShownAudio> proc_result_;
    // The track the player plays; the track whose render resumes the paused playback.
    std::optional<int> active_proc_;
    std::optional<int> resume_after_render_;
    // Display preparations on workers; track id -> the preparation the track waits for.
    struct PendingDisplay {
        std::uint64_t token = 0;
        int sample_rate = 0;
    };
    DisplayPrepJobs display_prep_;
    std::map<int, PendingDisplay> display_pending_;
    // Buffers of at most this many samples are prepared on the GUI thread at once (a few milliseconds).
    std::size_t sync_display_max_samples_ = std::size_t{1} << 20;
};

}  // namespace kvr::gui
