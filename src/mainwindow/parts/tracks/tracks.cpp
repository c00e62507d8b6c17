#include "mainwindow/parts/tracks/tracks.h"

#include "mainwindow/widgets/file_widget.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

Tracks::Tracks(MainWindowContext& context)
    : context_(context),
      gating_(context, table_),
      display_(context, gating_, _proc_cache, _buffer_release),
      renders_(context, gating_, display_, _proc_cache, _buffer_release),
      lifecycle_(context, table_, gating_, steps_),
      settings_(context, table_, gating_, _proc_cache, renders_.jobs(), steps_) {
    _proc_cache.set_release([this](RenderBuffer buf) { _buffer_release.release(std::move(buf)); });
    // Each step calls the façade's (virtual) function, so that a spy deriving from Tracks sees the pieces' calls.
    steps_.refresh_proc = [this](int proc_id) { _refresh_proc(proc_id); };
    steps_.refresh_metrics = [this](views::TrackPane* pane) { _refresh_metrics(pane); };
    steps_.add_processor_pane = [this](FileWidget* card, const std::optional<QString>& color) {
        return _add_processor_pane(card, color);
    };
    steps_.connect_track_settings = [this](views::TrackPane* pane) { settings_._connect_track_settings(pane); };
    steps_.list_shown = [this](int proc_id) { display_.set_shown(proc_id, nullptr); };
    steps_.forget_shown = [this](int proc_id) {
        display_.forget_shown(proc_id, /*on_worker=*/false);
        renders_.proc_xlimits_for().erase(proc_id);
        display_.stop_playing(proc_id);
    };
    steps_.shown_buffer = [this](int proc_id) { return shown_buffer(proc_id); };
    steps_.is_raw_source = [this](int proc_id) { return _is_raw_source(proc_id); };
    steps_.raw_buffer_for = [this](int proc_id) { return _raw_buffer_for(proc_id); };
    steps_.show_finished = [this](int proc_id, views::TrackPane* pane, const ProcCacheKey& cache_key,
                                  const RenderBuffer& base, int sample_rate, std::optional<double> peak,
                                  bool keep_shown) {
        display_._show_finished(proc_id, pane, cache_key, base, sample_rate, peak, keep_shown);
    };
    steps_.cancel_renders = [this](const std::function<bool(const ProcCacheKey&)>& which) { cancel_renders(which); };
}

Tracks::~Tracks() = default;

bool Tracks::_loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) {
    return _gating()._loaded_file_fits_kit(label, n_channels, sample_rate);
}

std::optional<views::PlotAudio> Tracks::_raw_buffer_for(int proc_id) { return renders_._raw_buffer_for(proc_id); }

std::vector<int> Tracks::processor_pane_ids(QWidget* card) {
    std::vector<int> ids;
    if (auto* file_card = qobject_cast<FileWidget*>(card))
        for (views::TrackPane* pane : file_card->processor_panes()) ids.push_back(pane->proc_id);
    return ids;
}

}  // namespace kvr::gui
