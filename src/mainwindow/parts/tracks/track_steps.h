#pragma once
// The tracks part's steps its pieces run through the façade (filled by `Tracks`'s constructor): the façade's
// overridable steps, so that a test's override of `Tracks::_refresh_proc`, `_refresh_metrics` or
// `_add_processor_pane` sees every call, from whichever piece; what the track lifecycle asks of the settings
// handlers; and what both ask of the renders and displays, which the façade keeps. Owned by `Tracks` and handed
// by reference to the track lifecycle and the settings handlers. GUI thread only.
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "mainwindow/base/result_queue.h"
#include "mainwindow/render/render_cache.h"
#include "views/plot/waveform_plot.h"

namespace kvr::views {
class TrackPane;
}

namespace kvr::gui {

class FileWidget;

struct TrackSteps {
    // The façade's overridable steps: a track brought up to date, a track's metrics row, a track appended.
    std::function<void(int proc_id)> refresh_proc;
    std::function<void(views::TrackPane* pane)> refresh_metrics;
    std::function<views::TrackPane*(FileWidget* card, const std::optional<QString>& color)> add_processor_pane;
    // A new track's gain, rate, Settings and Export signals connected to the settings handlers.
    std::function<void(views::TrackPane* pane)> connect_track_settings;
    // The renders' share of a track: listed as showing nothing; forgotten (its shown buffer, its time-axis fit,
    // and the playback when the player holds it, the player paused).
    std::function<void(int proc_id)> list_shown;
    std::function<void(int proc_id)> forget_shown;
    // What the settings and the export read of the renders and displays.
    std::function<RenderBuffer(int proc_id)> shown_buffer;
    std::function<bool(int proc_id)> is_raw_source;
    std::function<std::optional<views::PlotAudio>(int proc_id)> raw_buffer_for;
    // A finished buffer shown on a track (`keep_shown`: the track shows what it shows until then).
    std::function<void(int proc_id, views::TrackPane* pane, const ProcCacheKey& cache_key, const RenderBuffer& base,
                       int sample_rate, std::optional<double> peak, bool keep_shown)>
        show_finished;
    // The running renders `which` picks cancelled, with their partial buffers.
    std::function<void(const std::function<bool(const ProcCacheKey&)>& which)> cancel_renders;
};

}  // namespace kvr::gui
