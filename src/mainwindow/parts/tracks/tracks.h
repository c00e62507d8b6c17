#pragma once
// The main window's part for tracks and rendering: the track panes, their source options, the render cache and
// the buffers of running renders. GUI thread only; render workers reach it through the result queue.
// Renders run as render jobs (render_jobs.h), one thread each; their messages come back through the result queue
// and are accepted only while their job is the current one for its key. The window cancels and joins every job
// on close. Tests derive from this class to spy on it.
// This class is the part's façade: it owns the track table (track_table.h), the render cache and the pieces that
// read them: the kit gating and track lookups (track_gating.h), the display (track_display.h), the renders
// (track_renders.h), the track lifecycle (track_lifecycle.h) and the setting handlers
// (track_settings_handlers.h). The last two run the façade's overridable steps through `TrackSteps`
// (track_steps.h), so a spy's override sees the pieces' calls too.
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/base/memory_log.h"
#include "mainwindow/base/result_queue.h"
#include "mainwindow/memory/buffer_release.h"
#include "mainwindow/parts/tracks/track_display.h"
#include "mainwindow/parts/tracks/track_gating.h"
#include "mainwindow/parts/tracks/track_lifecycle.h"
#include "mainwindow/parts/tracks/track_renders.h"
#include "mainwindow/parts/tracks/track_settings_handlers.h"
#include "mainwindow/parts/tracks/track_steps.h"
#include "mainwindow/parts/tracks/track_table.h"
#include "mainwindow/render/display_prep.h"
#include "mainwindow/render/render_cache.h"
#include "mainwindow/render/render_jobs.h"
#include "mainwindow/rules/kit_gating.h"
#include "mainwindow/rules/part_links.h"
#include "mainwindow/rules/plugin_pane_config.h"
#include "mainwindow/rules/track_export.h"
#include "mainwindow/rules/track_settings.h"
#include "mainwindow/rules/track_sources.h"

class QWidget;

namespace kvr::gui {

class FileWidget;

class Tracks : public TrackFinder, public RenderControl, public TrackPlayback {
public:
    // Reads the polar-pattern index.
    explicit Tracks(MainWindowContext& context);
    virtual ~Tracks();
    Tracks(const Tracks&) = delete;
    Tracks& operator=(const Tracks&) = delete;

    // Result-queue handlers ("chunk", "input_error", "error"); the window's drain passes only messages of the
    // key's current job.
    virtual void on_chunk_done(const ProcCacheKey& cache_key, std::int64_t start, int idx, int n_chunks,
                               dsp::AudioBlock chunk_data, bool is_last) {
        renders_.on_chunk_done(cache_key, start, idx, n_chunks, std::move(chunk_data), is_last);
    }
    virtual void on_input_error(const ProcCacheKey& cache_key, const std::string& msg) {
        renders_.on_input_error(cache_key, msg);
    }
    virtual void on_processing_error(const ProcCacheKey& cache_key, const std::string& msg,
                                     const std::exception_ptr& error = nullptr) {
        renders_.on_processing_error(cache_key, msg, error);
    }
    // A render message of job `job_id` for `cache_key` belongs to the key's running job (else it is late).
    virtual bool accepts_job_message(const ProcCacheKey& cache_key, std::uint64_t job_id) const {
        return renders_.accepts_job_message(cache_key, job_id);
    }

    // The Spectrogram toggle: every display pane to spectrogram view (true) or waveform view.
    virtual void on_spectrogram_toggled(bool checked) { lifecycle_.on_spectrogram_toggled(checked); }
    // The benchmark-platform picker's slot (the row chosen).
    virtual void on_chipset_changed(int row) { settings_.on_chipset_changed(row); }
    // Every track's settings line and metrics written again, as after a language switch (the line is in the
    // interface language).
    virtual void refresh_all_metrics() { settings_.refresh_all_metrics(); }
    // Brings one track up to date: blank, raw channel, cached render, a render in flight or a new render job.
    void refresh_proc(int proc_id) override { renders_.refresh_proc(proc_id); }
    // The kit dropdown's labels that the release channel shows, in dropdown order (the same for every card).
    std::vector<std::string> hw_labels_for() override { return gating_.hw_labels_for(); }
    // The `proc_id` of each track pane of a file card, in the card's pane order (no echo-reference pane).
    virtual std::vector<int> processor_pane_ids(QWidget* card);

    // Called once by the window after `_build_ui`: the sibling parts and the window's objects (borrowed).
    void attach(const PartLinks& links) {
        links_ = &links;
        gating_.attach(links);
        display_.attach(links);
        renders_.attach(links);
        lifecycle_.attach(links);
        settings_.attach(links);
    }
    // What render jobs see of the live monitor (the window sets it once it has built the monitor).
    void set_monitor_feed(std::shared_ptr<MonitorFeed> feed) { renders_.set_monitor_feed(std::move(feed)); }
    // Frees on a worker what the tracks did not keep of a display preparation.
    void release_buffer(std::shared_ptr<const void> holder) { buffer_release_.release(std::move(holder)); }
    // The renders' share of the memory log: partial buffers, cache entries and bytes.
    void count_render_memory(MemoryCounts& counts) const { renders_.count_render_memory(counts); }

    // ---- Track lifecycle (TrackLifecycle)
    // While one lives, a new track is wired and listed but not rendered: for callers that set the track's mode
    // and rate up afterwards and render it themselves.
    class DeferredRenders {
    public:
        explicit DeferredRenders(Tracks& tracks) : lifecycle_(tracks.lifecycle_) { lifecycle_.hold_renders(); }
        ~DeferredRenders() { lifecycle_.release_renders(); }
        DeferredRenders(const DeferredRenders&) = delete;
        DeferredRenders& operator=(const DeferredRenders&) = delete;

    private:
        TrackLifecycle& lifecycle_;
    };
    // Appends a track to the card (`color` none: the card's rotation), wires it, builds its Mode list and
    // renders it.
    views::TrackPane* add_processor_pane(FileWidget* card,
                                         const std::optional<QString>& color = std::nullopt) override {
        return lifecycle_.add_processor_pane(card, color);
    }
    // A card's "+ Add Track".
    void on_add_processor_clicked(const std::string& file_path) override {
        lifecycle_.on_add_processor_clicked(file_path);
    }
    // Every display pane follows the leader's time axis; the leader follows none.
    void update_x_links() override { lifecycle_.update_x_links(); }
    // A card's kit change: Mode lists rebuilt, tracks reshaped to the kit, re-rendered.
    void on_file_hw_changed(const std::string& file_path) override { lifecycle_.on_file_hw_changed(file_path); }
    // The family's default tracks (records with "source", optionally "variant" and "sample_rate").
    std::vector<nlohmann::ordered_json> default_panes_for_family(const std::string& family) override {
        return lifecycle_.default_panes_for_family(family);
    }
    // The live slot's preset of tracks for the family.
    void apply_recorder_config_for_family(FileWidget* card, const std::string& family) override {
        lifecycle_.apply_recorder_config_for_family(card, family);
    }
    void apply_saved_sample_rate(views::TrackPane* pane, std::optional<int> sample_rate) override {
        lifecycle_.apply_saved_sample_rate(pane, sample_rate);
    }

    // ---- Renders and their display (TrackRenders, TrackDisplay)
    // The track's Mode list for its card's kit and recording.
    void rebuild_source_list_for_proc(int proc_id) override { gating_.rebuild_source_list_for_proc(proc_id); }
    // The track shows a channel of its recording as it is.
    bool is_raw_source(int proc_id) override { return renders_.is_raw_source(proc_id); }
    // That channel's column of the active section (a view of the record's buffer), or none.
    std::optional<views::PlotAudio> raw_buffer_for(int proc_id) override;
    // The display chokepoint for a raw column of a recording that is still loading (shown as it is unless a
    // gain applies).
    void set_proc_audio(int proc_id, views::TrackPane* pane, const views::PlotAudio& buffer, int sample_rate,
                        std::optional<std::int64_t> valid_end) override {
        display_.set_proc_audio(proc_id, pane, buffer, sample_rate, valid_end);
    }
    // A preparation's result ("display_ready"): a render's finish (its job's current message) or the displays of
    // the tracks still waiting for this preparation. Null `prepared`: the preparation failed.
    virtual void on_display_ready(const ProcCacheKey& cache_key, std::uint64_t job_id, std::uint64_t token,
                                  std::shared_ptr<const PreparedDisplay> prepared) {
        if (job_id == 0) return display_.on_display_ready(cache_key, token, std::move(prepared));
        if (!accepts_job_message(cache_key, job_id)) return;  // cancelled or replaced meanwhile
        renders_.on_display_ready(cache_key, std::move(prepared));
    }
    // A job's chunk message before `on_chunk_done` handles it: the output buffer the job allocated for
    // `cache_key` becomes the key's partial buffer (unless it has one); whether the job wrote the chunk into that
    // buffer itself (and how many frames) and, with its last chunk, the display it made are kept for that one call.
    void adopt_job_output(const ProcCacheKey& cache_key, std::shared_ptr<dsp::AudioBlock> output,
                          const dsp::AudioBlock* written_into = nullptr,
                          std::shared_ptr<const PreparedDisplay> prepared = nullptr, std::size_t written_frames = 0,
                          std::shared_ptr<const views::SummaryBlocks> summary_blocks = nullptr) {
        renders_.adopt_job_output(cache_key, std::move(output), written_into, std::move(prepared), written_frames,
                                  std::move(summary_blocks));
    }
    // Revokes the filings of records no longer filed under their key and cancels their jobs; joins returned
    // job threads. The drain timer calls it before each pass.
    void sweep_render_jobs() { renders_.sweep_render_jobs(); }
    // The window's close: cancels every job and waits for every job thread.
    void cancel_and_join_jobs() {
        renders_.cancel_and_join_jobs();
        display_.cancel_and_join();
    }
    // Kit gating of a card for its recording, then its tracks' Source lists.
    void sync_hw_for_file(const std::string& file_path) override { gating_.sync_hw_for_file(file_path); }

    // ---- Kit gating and track lookups (TrackGating)
    KitGating gating() const override { return gating_.gating(); }
    DeviceFacts device_facts() const override { return gating_.device_facts(); }
    void refresh_doa_button(FileWidget* card) override { gating_.refresh_doa_button(card); }
    std::pair<views::TrackPane*, FileWidget*> find_proc(int proc_id) const override {
        return gating_.find_proc(proc_id);
    }
    std::optional<int> get_leader_proc_id() const override { return gating_.get_leader_proc_id(); }
    std::optional<std::string> pane_hw_id(views::TrackPane* pp, FileWidget* fw) const override {
        return gating_.pane_hw_id(pp, fw);
    }
    int pane_output_sr(const std::optional<std::string>& hw_id, int input_sr,
                       views::TrackPane* pp = nullptr) const override {
        return gating_.pane_output_sr(hw_id, input_sr, pp);
    }
    bool pane_has_mode(int proc_id) const override { return gating_.pane_has_mode(proc_id); }
    bool fw_has_mode(FileWidget* fw) const override { return gating_.fw_has_mode(fw); }
    processors::SourceFactory lookup_factory(int proc_id, const std::string& source_label) const override {
        return gating_.lookup_factory(proc_id, source_label);
    }

    // ---- Track settings, export and metrics (TrackSettingsHandlers)
    // The track's output as the export and the Transcription window read it.
    PaneAudio pane_audio_for(int proc_id) override { return settings_.pane_audio_for(proc_id); }
    // One track's metrics row, settings line and polar request.
    void refresh_metrics(views::TrackPane* pp) override { settings_.refresh_metrics(pp); }
    // The settings line of a track on its card's kit.
    std::string settings_summary(views::TrackPane* pp) override { return settings_.settings_summary(pp); }

    // ---- What the sibling parts read and ask (TrackFinder, RenderControl, TrackPlayback)
    void proc_cache_drop_by(const std::function<bool(const ProcCacheKey&)>& predicate) override {
        proc_cache_.drop_by(predicate);
    }
    void fit_proc_xlimits(int proc_id, const std::string& key) override { renders_.fit_proc_xlimits(proc_id, key); }
    void forget_proc_xlimits(int proc_id) override { renders_.forget_proc_xlimits(proc_id); }
    void set_monitored(std::optional<int> proc_id) override;
    std::optional<int> active_proc() const override { return display_.active_proc(); }
    void start_playing(int proc_id) override { display_.start_playing(proc_id); }
    void clear_resume_after_render() override { display_.cancel_resume(); }
    TrackConfigs track_configs(int proc_id) const override;
    void restore_track_configs(int proc_id, const TrackConfigs& configs) override;
    ShownAudio shown_buffer(int proc_id) const override { return display_.shown_buffer(proc_id); }
    bool renders_running() const override { return renders_.renders_running(); }
    void drop_all_renders() override { renders_.drop_all_renders(); }
    void cancel_renders(const std::function<bool(const ProcCacheKey&)>& which) override {
        renders_.cancel_renders(which);
    }
    void copy_renders(const std::string& from, const std::string& to) override { renders_.copy_renders(from, to); }
    void forget_recording_renders(const std::string& key) override { renders_.forget_recording_renders(key); }
    void forget_track(views::TrackPane* pane, bool closing) override;
    std::shared_ptr<void> defer_renders() override { return std::make_shared<DeferredRenders>(*this); }

    // ---- What closing, duplicating and swapping recordings call
    // `gating().loaded_file_fits_kit`, a seam for tests.
    bool loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) override;

private:
    friend class TracksInternals;  // tests' view of the state (tracks_internal.h)

    // ---- Render cache and display scale
    ProcCacheKey _proc_cache_key(int proc_id, const std::string& path, const std::optional<std::string>& hw_id,
                                 const std::string& source_label, int section_idx, double sample_rate) const {
        return gating_.proc_cache_key(proc_id, path, hw_id, source_label, section_idx, sample_rate);
    }
    std::optional<ProcCacheEntry> _proc_cache_get(const ProcCacheKey& key) { return proc_cache_.get(key); }
    void _proc_cache_put(const ProcCacheKey& key, RenderBuffer buf, double peak) {
        proc_cache_.put(key, std::move(buf), peak);
    }
    // The factor a track's raw buffer is shown at: its gain, and the window's automatic normalization.
    double _pane_display_scale(int gain_db, double peak_factor) const {
        return gating_.pane_display_scale(gain_db, peak_factor);
    }

    // Drops the large buffers the tracks let go of on a worker (declared first: it outlives their holders).
    BufferRelease buffer_release_;
    // Each track's Mode rows and plugin parameters, read by the pieces below and by this façade.
    TrackTable table_;
    // Render cache: every finished render, bounded in bytes, least recently used first.
    RenderCache proc_cache_;

    MainWindowContext& context_;
    const PartLinks* links_ = nullptr;
    // Kit gating, Source lists and track lookups; what each track shows and plays; the render jobs. Declared in
    // this order: the renders use the display and the gating, and go first.
    TrackGating gating_;
    TrackDisplay display_;
    TrackRenders renders_;
    // The steps the pieces below run through the façade (declared before them: they hold it).
    TrackSteps steps_;
    // Adding, wiring and removing tracks; a card's kit change.
    TrackLifecycle lifecycle_;
    // Each track's gain, rate, Settings and Export handlers and its metrics row.
    TrackSettingsHandlers settings_;
};

}  // namespace kvr::gui
