#pragma once
// Tests' and benches' view of the tracks part's private state: one accessor per member or private function a
// test reads or drives. Part code never includes this header. GUI thread only, as the part.
#include "mainwindow/parts/tracks/tracks.h"

namespace kvr::gui {

class TracksInternals {
public:
    // The window and the links the part was handed.
    static MainWindowContext& context(Tracks& t) { return t.context_; }
    static const PartLinks* links(Tracks& t) { return t.links_; }

    // Renders: the jobs, the cache, the buffers being filled, the shown buffers, the display preparations.
    static RenderJobs& in_flight(Tracks& t) { return t.renders_.in_flight_; }
    static RenderCache& proc_cache(Tracks& t) { return t.proc_cache_; }
    static auto& partial_buf(Tracks& t) { return t.renders_.partial_buf_; }
    static auto& partial_valid_end(Tracks& t) { return t.renders_.partial_valid_end_; }
    static auto& finishing(Tracks& t) { return t.renders_.finishing_; }
    static std::map<int, ShownAudio>& proc_result(Tracks& t) { return t.display_.proc_result_; }
    static DisplayPrepJobs& display_prep(Tracks& t) { return t.display_.display_prep_; }
    static auto& display_pending(Tracks& t) { return t.display_.display_pending_; }
    static std::size_t& sync_display_max_samples(Tracks& t) { return t.display_.sync_display_max_samples_; }
    static BufferRelease& buffer_release(Tracks& t) { return t.buffer_release_; }
    static std::optional<ProcCacheEntry> proc_cache_get(Tracks& t, const ProcCacheKey& key) {
        return t._proc_cache_get(key);
    }
    static void proc_cache_put(Tracks& t, const ProcCacheKey& key, RenderBuffer buf, double peak) {
        t._proc_cache_put(key, std::move(buf), peak);
    }
    static ProcCacheKey proc_cache_key(const Tracks& t, int proc_id, const std::string& path,
                                       const std::optional<std::string>& hw_id, const std::string& source_label,
                                       int section_idx, double sample_rate) {
        return t._proc_cache_key(proc_id, path, hw_id, source_label, section_idx, sample_rate);
    }
    static double pane_display_scale(const Tracks& t, int gain_db, double peak_factor) {
        return t._pane_display_scale(gain_db, peak_factor);
    }

    // Tracks: their Mode rows, parameters, playback, time-axis fits, the live monitor's feed.
    static std::map<int, ProcOptionList>& proc_options(Tracks& t) { return t.table_.proc_options; }
    static std::shared_ptr<PluginPaneConfigs>& plugin_pane_cfg(Tracks& t) { return t.table_.plugin_pane_cfg; }
    static std::optional<int>& active_proc(Tracks& t) { return t.display_.active_proc_; }
    static std::optional<int>& resume_after_render(Tracks& t) { return t.display_.resume_after_render_; }
    static std::map<int, std::string>& proc_xlimits_for(Tracks& t) { return t.renders_.proc_xlimits_for_; }
    static std::shared_ptr<MonitorFeed>& monitor_feed(Tracks& t) { return t.renders_.monitor_feed_; }
    static std::optional<nlohmann::ordered_json>& polar_index(Tracks& t) { return t.settings_.polar_index_; }
    static void remove_proc_pane(Tracks& t, int proc_id, bool push_undo) {
        t.lifecycle_._remove_proc_pane(proc_id, push_undo);
    }
    static bool polar_button_applies(Tracks& t) { return t.settings_._polar_button_applies(); }

    // The dialogs tests script.
    static ConfigDialogRunner& config_dialog_runner(Tracks& t) { return t.settings_.config_dialog_runner_; }
    static SaveFileDialog& save_file_dialog(Tracks& t) { return t.settings_.save_file_dialog_; }
};

}  // namespace kvr::gui
