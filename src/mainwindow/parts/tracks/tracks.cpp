#include "mainwindow/parts/tracks/tracks.h"

#include "audio/audio_player.h"

namespace kvr::gui {

Tracks::Tracks(MainWindowContext& context)
    : context_(context), gating_(context, table_), lifecycle_(context, table_, gating_, steps_),
      settings_(context, table_, gating_, _proc_cache, _in_flight, steps_) {
    _proc_cache.set_release([this](RenderBuffer buf) { _buffer_release.release(std::move(buf)); });
    // Each step calls the façade's (virtual) function, so that a spy deriving from Tracks sees the pieces' calls.
    steps_.refresh_proc = [this](const std::string& proc_id) { _refresh_proc(proc_id); };
    steps_.refresh_metrics = [this](views::TrackPane* pane) { _refresh_metrics(pane); };
    steps_.add_processor_pane = [this](FileWidget* card, const std::optional<QString>& color) {
        return _add_processor_pane(card, color);
    };
    steps_.connect_track_settings = [this](views::TrackPane* pane) { settings_._connect_track_settings(pane); };
    steps_.list_shown = [this](const std::string& proc_id) { _proc_result[proc_id] = nullptr; };
    steps_.forget_shown = [this](const std::string& proc_id) {
        _proc_result.erase(proc_id);
        _proc_xlimits_for.erase(proc_id);
        if (_active_proc == proc_id) {
            _active_proc.reset();
            _resume_after_render.reset();
            if (links_ && links_->window.player) links_->window.player->pause();
        }
    };
    steps_.shown_buffer = [this](const std::string& proc_id) { return shown_buffer(proc_id); };
    steps_.is_raw_source = [this](const std::string& proc_id) { return _is_raw_source(proc_id); };
    steps_.raw_buffer_for = [this](const std::string& proc_id) { return _raw_buffer_for(proc_id); };
    steps_.show_finished = [this](const std::string& proc_id, views::TrackPane* pane, const RenderCacheKey& cache_key,
                                  const RenderBuffer& base, int sample_rate, std::optional<double> peak,
                                  bool keep_shown) {
        _show_finished(proc_id, pane, cache_key, base, sample_rate, peak, keep_shown);
    };
    steps_.cancel_renders = [this](const std::function<bool(const RenderCacheKey&)>& which) { cancel_renders(which); };
}

Tracks::~Tracks() = default;

bool Tracks::_loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) {
    return _gating()._loaded_file_fits_kit(label, n_channels, sample_rate);
}

void Tracks::count_render_memory(MemoryCounts& counts) const {
    for (const auto& [key, buffer] : _partial_buf)
        if (buffer) counts.partial_bytes += buffer->data.size() * sizeof(float);
    counts.cache_entries = static_cast<std::int64_t>(_proc_cache.size());
    counts.cache_bytes = _proc_cache.bytes();
}

}  // namespace kvr::gui
