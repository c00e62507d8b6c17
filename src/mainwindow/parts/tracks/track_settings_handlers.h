#pragma once
// The tracks part's setting handlers: each track's gain, pipeline rate, Settings dialog and Export button, its
// metrics row and settings line, and the benchmark-platform picker. Owns the polar-pattern index, the two dialogs
// tests script and the export and metrics refresh (made on first use); keeps each track's parameters in the
// track table, reads the render cache and jobs, finds tracks through the kit gating and runs renders and metrics
// rows through the façade's steps (track_steps.h). GUI thread only.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/parts/tracks/track_gating.h"
#include "mainwindow/parts/tracks/track_steps.h"
#include "mainwindow/parts/tracks/track_table.h"
#include "mainwindow/render/render_cache.h"
#include "mainwindow/render/render_jobs.h"
#include "mainwindow/rules/part_links.h"
#include "mainwindow/rules/track_export.h"
#include "mainwindow/rules/track_settings.h"

class QWidget;

namespace kvr::views {
class TrackPane;
}

namespace kvr::gui {

class TrackDisplay;
class TrackRenders;
struct TrackSettingsParts;

class TrackSettingsHandlers {
public:
    // Reads the polar-pattern index.
    TrackSettingsHandlers(MainWindowContext& context, TrackTable& table, TrackGating& gating, RenderCache& cache,
                          TrackDisplay& display, TrackRenders& renders, const TrackSteps& steps);
    ~TrackSettingsHandlers();
    TrackSettingsHandlers(const TrackSettingsHandlers&) = delete;
    TrackSettingsHandlers& operator=(const TrackSettingsHandlers&) = delete;

    // Called once with the part's links (borrowed).
    void attach(const PartLinks& links) { links_ = &links; }

    // Connects a new track pane's gain, rate, Settings and Export signals to the handlers below.
    void connect_track_settings(views::TrackPane* pane);
    // The track's output as the export and the Transcription window read it.
    PaneAudio pane_audio_for(int proc_id);
    // One track's metrics row, settings line and polar request.
    void refresh_metrics(views::TrackPane* pp);
    // The settings line of a track on its card's kit.
    std::string settings_summary(views::TrackPane* pp);
    // The benchmark-platform picker's slot (the row chosen): the chosen platform stored, every metrics row
    // refreshed.
    void on_chipset_changed(int row);
    // Every track's metrics row and settings line, cards and panes in order.
    void refresh_all_metrics();

private:
    friend class TracksInternals;  // tests' view of the state (tracks_internal.h)

    // Gain: rescales the cached render (no render), else renders the track.
    void _on_proc_gain_changed(int proc_id, int gain_db);
    // Pipeline rate: Mode list rebuilt at the new rate, track rendered, metrics refreshed.
    void _on_proc_sr_changed(int proc_id, int sr_hz);
    // Settings button: the track-settings dialog; new values stored, then the track rendered with them.
    void _on_proc_config_clicked(int proc_id);
    // Export button: the track's raw output written as a 32-bit float WAV file.
    void _on_proc_export(int proc_id);
    std::optional<std::string> _selected_chipset();
    bool _polar_button_applies();
    // The window (the dialogs' parent), null before `attach`.
    QWidget* window_widget() const { return links_ ? links_->window.window : nullptr; }
    // The export, the metrics refresh and the track source they read, made on first use (after `attach`).
    TrackSettingsParts& settings_parts();

    MainWindowContext& context_;
    TrackTable& table_;
    TrackGating& gating_;
    RenderCache& cache_;
    TrackDisplay& display_;
    TrackRenders& renders_;
    const TrackSteps& steps_;
    const PartLinks* links_ = nullptr;
    // The polar-pattern index, read once at construction, or none.
    std::optional<nlohmann::ordered_json> polar_index_;
    // The track-settings dialog (empty: PluginConfigDialog run modally) and the export's save-file dialog
    // (empty: the toolkit's); tests script them.
    ConfigDialogRunner config_dialog_runner_;
    SaveFileDialog save_file_dialog_;
    std::shared_ptr<TrackSettingsParts> settings_parts_;
};

}  // namespace kvr::gui
