#pragma once
// The tracks part's steps its pieces run through the façade (filled by `Tracks`'s constructor): the façade's
// overridable steps, so that a test's override of `Tracks::refresh_proc`, `refresh_metrics` or
// `add_processor_pane` sees every call, from whichever piece; and what the track lifecycle asks of the settings
// handlers. Owned by `Tracks` and handed by reference to the track lifecycle and the settings handlers. GUI
// thread only.
#include <QString>

#include <functional>
#include <optional>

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
};

}  // namespace kvr::gui
