#pragma once
// The main window's part for tracks and rendering: the track panes, their source options, the render cache and
// the buffers of running renders. GUI thread only; render workers reach it through the result queue.
// Not built yet: the three render handlers are declared with their final signatures and do nothing until
// the rendering issue lands. Until the kit gating, default-track and rendering issues land, a card's tracks
// show raw channels only: every kit is enabled, a new track shows Channel 0 and `_refresh_proc` draws the
// selected channel over the active section. Tests derive from this class to spy on it.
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

#include "mainwindow/kit_gating.h"
#include "mainwindow/main_window_context.h"
#include "mainwindow/plugin_pane_config.h"
#include "mainwindow/render_cache.h"
#include "mainwindow/result_queue.h"
#include "mainwindow/track_export.h"
#include "mainwindow/track_settings.h"
#include "mainwindow/track_sources.h"

class QWidget;

namespace kvr::views {
class ProcessorPane;
struct PlotAudio;
}  // namespace kvr::views

namespace kvr::gui {

class FileWidget;
class MainWindow;
struct TrackSettingsParts;

class Tracks {
public:
    // Reads the polar-pattern index.
    explicit Tracks(MainWindowContext& context);
    virtual ~Tracks();
    Tracks(const Tracks&) = delete;
    Tracks& operator=(const Tracks&) = delete;

    // Result-queue handlers ("chunk", "input_error", "error").
    virtual void _on_chunk_done(const RenderCacheKey& cache_key, std::int64_t start, int idx, int n_chunks,
                                dsp::AudioBlock chunk_data, bool is_last);
    virtual void _on_input_error(const RenderCacheKey& cache_key, const std::string& msg);
    virtual void _on_processing_error(const RenderCacheKey& cache_key, const std::string& msg);

    // The Spectrogram toggle: every track to spectrogram view (true) or waveform view.
    virtual void _on_spectrogram_toggled(bool checked);
    // The benchmark-platform picker's slot (the row chosen).
    virtual void _on_chipset_changed(int row);
    // Re-shows one track pane from the render cache, a render in flight or a new render.
    virtual void _refresh_proc(const std::string& proc_id);
    // The kit dropdown's labels that the release channel shows, in dropdown order (the same for every card).
    virtual std::vector<std::string> _hw_labels_for();
    // The `proc_id` of each track pane of a file card, in the card's pane order (no echo-reference pane).
    virtual std::vector<std::string> processor_pane_ids(QWidget* card);

    // Called once by the window after `_build_ui`: the registry and the cards are read through it.
    void attach_window(MainWindow& window) { window_ = &window; }
    MainWindow* window() const { return window_; }
    // Appends a track to the card (`color` none: the card's rotation), builds its Source list and renders it.
    virtual views::ProcessorPane* _add_processor_pane(FileWidget* card, const std::optional<QString>& color = std::nullopt);
    // A card's "+ Add Track".
    virtual void _on_add_processor_clicked(const std::string& file_path);
    // The track's Mode list for its card's kit and recording (raw channels: the channel labels without the
    // channels silent throughout the active section).
    virtual void _rebuild_source_list_for_proc(const std::string& proc_id);
    // The track shows a channel of its recording as it is.
    virtual bool _is_raw_source(const std::string& proc_id);
    // That channel's column of the whole recording, or none.
    virtual std::optional<views::PlotAudio> _raw_buffer_for(const std::string& proc_id);
    // Shows `buffer` in the pane, frames before `valid_end` only.
    virtual void _set_proc_audio(const std::string& proc_id, views::ProcessorPane* pane, const views::PlotAudio& buffer,
                                 int sample_rate, std::optional<std::int64_t> valid_end);
    // Kit gating of a card for its recording, then its tracks' Source lists.
    virtual void _sync_hw_for_file(const std::string& file_path);
    // A card's kit change.
    virtual void _on_file_hw_changed(const std::string& file_path);
    // The family's default live-slot tracks (records with "source", optionally "variant" and "sample_rate").
    virtual std::vector<nlohmann::ordered_json> _default_panes_for_family(const std::string& family);
    virtual void _apply_recorder_config_for_family(FileWidget* card, const std::string& family);

    // ---- Kit gating and track lookups (tracks_gating.cpp)
    // The gating rules over the context's registry (else the process-wide one) and the window's channel.
    KitGating _gating() const;
    // The selected capture device as the gating reads it (the no-device state without a window).
    DeviceFacts _device_facts() const;
    // The card's DoA, Ambisonics and Transcription buttons, its live DoA window and its export text.
    virtual void _refresh_doa_button(FileWidget* card);
    // The track's pane and card, or (null, null); echo-reference panes are not searched.
    std::pair<views::ProcessorPane*, FileWidget*> _find_proc(int proc_id) const;
    // The first track of the first card that has one.
    std::optional<int> _get_leader_proc_id() const;
    std::optional<std::string> _pane_hw_id(views::ProcessorPane* pp, FileWidget* fw) const;
    int _pane_output_sr(const std::optional<std::string>& hw_id, int input_sr, views::ProcessorPane* pp = nullptr) const;
    bool _pane_has_mode(int proc_id) const;
    bool _fw_has_mode(FileWidget* fw) const;
    processors::SourceFactory _lookup_factory(int proc_id, const std::string& source_label) const;
    // Forgets every parameter entry of the track.
    void _drop_plugin_pane_cfg(int proc_id) { _plugin_pane_cfg->drop_track(proc_id); }
    // A factory that hands the track's current parameters (kit, mode) to every source it builds.
    processors::SourceFactory _wrap_plugin_factory(const processors::SourceFactory& fac, int proc_id,
                                                   const std::string& kit_id, const std::string& mode) const {
        return gui::_wrap_plugin_factory(fac, _plugin_pane_cfg, proc_id, kit_id, mode);
    }

    // ---- Track settings, export and metrics (tracks_settings.cpp)
    // Connects a new track pane's gain, rate, Settings and Export signals to the handlers below. Called once by
    // `_add_processor_pane` for each track it adds.
    void _connect_track_settings(views::ProcessorPane* pane);
    // Gain: rescales the cached render (no render), else renders the track.
    virtual void _on_proc_gain_changed(int proc_id, int gain_db);
    // Pipeline rate: Mode list rebuilt at the new rate, track rendered, metrics refreshed.
    virtual void _on_proc_sr_changed(int proc_id, int sr_hz);
    // Settings button: the track-settings dialog; new values stored, then the track rendered with them.
    virtual void _on_proc_config_clicked(int proc_id);
    // Export button: the track's raw output written as a 32-bit float WAV file.
    virtual void _on_proc_export(int proc_id);
    // The track's output as the export and the Transcription window read it.
    PaneAudio _pane_audio_for(int proc_id);
    // One track's metrics row, settings line and polar request; every track's, cards and panes in order.
    virtual void _refresh_metrics(views::ProcessorPane* pp);
    virtual void _refresh_all_metrics();
    std::optional<std::string> _selected_chipset();
    bool _polar_button_applies();
    // The settings line of a track on its card's kit.
    std::string _settings_summary(views::ProcessorPane* pp);
    // The track-settings dialog (empty: PluginConfigDialog run modally) and the export's save-file dialog
    // (empty: the toolkit's); tests script them.
    ConfigDialogRunner _config_dialog_runner;
    SaveFileDialog _save_file_dialog;

    // ---- Render cache and display scale
    _ProcCacheKey _proc_cache_key(int proc_id, const std::string& path, const std::optional<std::string>& hw_id,
                                  const std::string& source_label, int section_idx, double sample_rate) const;
    std::optional<_ProcCacheEntry> _proc_cache_get(const _ProcCacheKey& key) { return _proc_cache.get(key); }
    void _proc_cache_put(const _ProcCacheKey& key, RenderBuffer buf, double peak) {
        _proc_cache.put(key, std::move(buf), peak);
    }
    void _proc_cache_drop(const _ProcCacheKey& key) { _proc_cache.drop(key); }
    void _proc_cache_drop_by(const std::function<bool(const _ProcCacheKey&)>& predicate) {
        _proc_cache.drop_by(predicate);
    }
    // The factor a track's raw buffer is shown at: its gain, and the window's automatic normalization.
    double _pane_display_scale(int gain_db, double peak_factor) const;

    // ---- What closing, duplicating and swapping recordings call
    // `_gating()._loaded_file_fits_kit`, a seam for tests.
    virtual bool _loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate);
    // Stand-in until the rendering issue fills it: nothing.
    virtual void _update_x_links();
    // Selects the saved pipeline rate when the track's Sample Rate picker offers it (silently).
    void _apply_saved_sample_rate(views::ProcessorPane* pane, std::optional<int> sample_rate);

    // Track id -> the track's pane.
    std::map<std::string, QPointer<QWidget>> _proc_result;
    // Track id -> the track's Mode rows with their factories, as the last Source-list rebuild left them.
    std::map<int, ProcOptionList> _proc_options;
    // Render cache: every finished render, bounded in bytes, least recently used first.
    RenderCache _proc_cache;
    // Keys being rendered.
    std::unordered_set<RenderCacheKey, ProcCacheKeyHash> _in_flight;
    // (track id, kit, mode) -> the track's plugin parameters; shared with the wrapped factories of its rows.
    std::shared_ptr<PluginPaneConfigs> _plugin_pane_cfg = std::make_shared<PluginPaneConfigs>();
    // The polar-pattern index, read once at construction, or none.
    std::optional<nlohmann::ordered_json> _polar_index;
    // Buffers being filled by running renders and the samples written into each.
    std::unordered_map<RenderCacheKey, std::shared_ptr<std::vector<float>>, ProcCacheKeyHash> _partial_buf;
    std::unordered_map<RenderCacheKey, std::int64_t, ProcCacheKeyHash> _partial_valid_end;
    // The track the player plays; set while playback waits for a render before resuming.
    std::optional<std::string> _active_proc;
    std::optional<std::string> _resume_after_render;
    // Render job -> monotonic seconds of its last partial redraw.
    std::unordered_map<RenderCacheKey, double, ProcCacheKeyHash> _last_proc_redraw;
    // Track id -> the registry key whose extent the track's time axis was last fitted to.
    std::map<std::string, std::string> _proc_xlimits_for;

protected:
    MainWindowContext& context_;
    MainWindow* window_ = nullptr;

private:
    // The export, the metrics refresh and the track source they read, made on first use (after attach_window).
    TrackSettingsParts& settings_parts();
    std::shared_ptr<TrackSettingsParts> settings_parts_;
};

}  // namespace kvr::gui
