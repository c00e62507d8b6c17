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
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "mainwindow/main_window_context.h"
#include "mainwindow/result_queue.h"

class QWidget;

namespace kvr::views {
class ProcessorPane;
struct PlotAudio;
}  // namespace kvr::views

namespace kvr::gui {

class FileWidget;
class MainWindow;

// A finished render in the cache.
struct CachedRender {
    std::shared_ptr<const std::vector<float>> buf;  // mono float32 samples at the key's rate
    float peak = 0.0f;                              // largest absolute sample
};

class Tracks {
public:
    // Reads the polar-pattern index.
    explicit Tracks(MainWindowContext& context);
    virtual ~Tracks();
    Tracks(const Tracks&) = delete;
    Tracks& operator=(const Tracks&) = delete;

    // Result-queue handlers ("chunk", "input_error", "error").
    virtual void _on_chunk_done(const RenderCacheKey& cache_key, std::int64_t start, int idx, int n_chunks,
                                std::vector<float> chunk_data, bool is_last);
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

    // What closing, duplicating and swapping recordings call (stand-ins until the gating and rendering
    // issues fill them: every kit fits, a track runs no kit, metrics and x-links do nothing).
    virtual bool _loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate);
    virtual std::optional<std::string> _pane_hw_id(views::ProcessorPane* pp, FileWidget* fw);
    virtual std::vector<int> _available_pipeline_rates(const std::string& hw_id, int input_rate);
    virtual void _refresh_metrics(views::ProcessorPane* pane);
    virtual void _update_x_links();
    // Selects the saved pipeline rate when the track's Sample Rate picker offers it (silently).
    void _apply_saved_sample_rate(views::ProcessorPane* pane, std::optional<int> sample_rate);
    // Forgets every parameter configuration of the track.
    void _drop_plugin_pane_cfg(int proc_id);
    // Drops every cached render whose key satisfies `predicate`; stores a render as the most recently used.
    void _proc_cache_drop_by(const std::function<bool(const RenderCacheKey&)>& predicate);
    void _proc_cache_put(const RenderCacheKey& key, std::shared_ptr<const std::vector<float>> buf, float peak);

    // Track id -> the track's pane.
    std::map<std::string, QPointer<QWidget>> _proc_result;
    // Track id -> the track's source options (a JSON object).
    std::map<std::string, std::string> _proc_options;
    // Render cache, least recently used first.
    std::vector<std::pair<RenderCacheKey, CachedRender>> _proc_cache;
    std::int64_t _proc_cache_bytes = 0;
    // Keys being rendered.
    std::set<RenderCacheKey> _in_flight;
    // (track id, kit, mode) -> plugin parameter configuration (a JSON object).
    std::map<std::tuple<std::string, std::string, std::string>, std::string> _plugin_pane_cfg;
    // The polar-pattern index, read once at construction, or none.
    std::optional<nlohmann::ordered_json> _polar_index;
    // Buffers being filled by running renders and the samples written into each.
    std::map<RenderCacheKey, std::shared_ptr<std::vector<float>>> _partial_buf;
    std::map<RenderCacheKey, std::int64_t> _partial_valid_end;
    // The track the player plays; set while playback waits for a render before resuming.
    std::optional<std::string> _active_proc;
    std::optional<std::string> _resume_after_render;
    // Render job -> monotonic seconds of its last partial redraw.
    std::map<RenderCacheKey, double> _last_proc_redraw;
    // Track id -> the registry key whose extent the track's time axis was last fitted to.
    std::map<std::string, std::string> _proc_xlimits_for;

protected:
    MainWindowContext& context_;
    MainWindow* window_ = nullptr;
};

}  // namespace kvr::gui
