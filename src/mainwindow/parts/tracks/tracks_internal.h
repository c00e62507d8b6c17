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
    static RenderJobs& in_flight(Tracks& t) { return t.renders_._in_flight; }
    static RenderCache& proc_cache(Tracks& t) { return t._proc_cache; }
    static auto& partial_buf(Tracks& t) { return t.renders_._partial_buf; }
    static auto& partial_valid_end(Tracks& t) { return t.renders_._partial_valid_end; }
    static auto& finishing(Tracks& t) { return t.renders_._finishing; }
    static std::map<int, ShownAudio>& proc_result(Tracks& t) { return t.display_._proc_result; }
    static DisplayPrepJobs& display_prep(Tracks& t) { return t.display_._display_prep; }
    static auto& display_pending(Tracks& t) { return t.display_._display_pending; }
    static std::size_t& sync_display_max_samples(Tracks& t) { return t.display_._sync_display_max_samples; }
    static BufferRelease& buffer_release(Tracks& t) { return t._buffer_release; }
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
    static std::optional<int>& active_proc(Tracks& t) { return t.display_._active_proc; }
    static std::optional<int>& resume_after_render(Tracks& t) { return t.display_._resume_after_render; }
    static std::map<int, std::string>& proc_xlimits_for(Tracks& t) { return t.renders_._proc_xlimits_for; }
    static std::shared_ptr<MonitorFeed>& monitor_feed(Tracks& t) { return t.renders_._monitor_feed; }
    static std::optional<nlohmann::ordered_json>& polar_index(Tracks& t) { return t.settings_._polar_index; }
    static void remove_proc_pane(Tracks& t, int proc_id, bool push_undo) {
        t.lifecycle_._remove_proc_pane(proc_id, push_undo);
    }
    static bool polar_button_applies(Tracks& t) { return t.settings_._polar_button_applies(); }

    // The dialogs tests script.
    static ConfigDialogRunner& config_dialog_runner(Tracks& t) { return t.settings_._config_dialog_runner; }
    static SaveFileDialog& save_file_dialog(Tracks& t) { return t.settings_._save_file_dialog; }
};

}  // namespace kvr::gui
