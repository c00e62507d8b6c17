#pragma once
// The tracks part's track lifecycle: adding and wiring a track, its teardown with an undo entry, the window-wide
// time-axis links and Spectrogram toggle, a card's kit change with the kit's default tracks, and holding back the
// renders of new tracks. Owns only that hold; keeps each track's rows in the track table, finds tracks through
// the kit gating and runs renders, metrics rows and new tracks through the façade's steps (track_steps.h).
// GUI thread only.
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/parts/tracks/track_gating.h"
#include "mainwindow/parts/tracks/track_steps.h"
#include "mainwindow/parts/tracks/track_table.h"
#include "mainwindow/rules/part_links.h"

namespace kvr::views {
class TrackPane;
}

namespace kvr::gui {

class FileWidget;
class TrackDisplay;
class TrackRenders;

class TrackLifecycle {
public:
    TrackLifecycle(MainWindowContext& context, TrackTable& table, TrackGating& gating, TrackDisplay& display,
                   TrackRenders& renders, const TrackSteps& steps)
        : context_(context), table_(table), gating_(gating), display_(display), renders_(renders), steps_(steps) {}
    TrackLifecycle(const TrackLifecycle&) = delete;
    TrackLifecycle& operator=(const TrackLifecycle&) = delete;

    // Called once with the part's links (borrowed).
    void attach(const PartLinks& links) { links_ = &links; }

    // While at least one hold is on, a new track is wired and listed but not rendered.
    void hold_renders() { ++renders_deferred_; }
    void release_renders() { --renders_deferred_; }

    // Appends a track to the card (`color` none: the card's rotation), wires it, builds its Mode list and
    // renders it.
    views::TrackPane* add_processor_pane(FileWidget* card, const std::optional<QString>& color);
    // A card's "+ Add Track".
    void on_add_processor_clicked(const std::string& file_path);
    // Every display pane follows the leader's time axis; the leader follows none.
    void update_x_links();
    // Every display pane to spectrogram view (true) or waveform view.
    void on_spectrogram_toggled(bool on);
    // A card's kit change: Mode lists rebuilt, tracks reshaped to the kit, re-rendered.
    void on_file_hw_changed(const std::string& file_path);
    // The family's default tracks (records with "source", optionally "variant" and "sample_rate").
    std::vector<nlohmann::ordered_json> default_panes_for_family(const std::string& family);
    // The live slot's preset of tracks for the family.
    void apply_recorder_config_for_family(FileWidget* card, const std::string& family);
    void apply_saved_sample_rate(views::TrackPane* pane, std::optional<int> sample_rate);

private:
    friend class TracksInternals;  // tests' view of the state (tracks_internal.h)

    void _on_proc_source_changed(int proc_id, const QString& source_label);
    // Whether the card's recording is still loading.
    bool _file_loading(const FileWidget* card) const;
    // A track's remove button: the teardown with an undo entry.
    void _on_proc_remove(int proc_id);
    // The teardown of a track; `push_undo` pushes a "pane" entry (never for the live slot's tracks).
    void _remove_proc_pane(int proc_id, bool push_undo);
    // One track on the first mode of its Mode list.
    void _apply_single_first_mode(FileWidget* card);
    // Selects the saved pipeline rate ("sample_rate": a number or a text holding a whole number) when the
    // track's rate picker offers it exactly; silently.
    static void apply_saved_sample_rate(views::TrackPane* pane, const nlohmann::ordered_json& proc_cfg);

    MainWindowContext& context_;
    TrackTable& table_;
    TrackGating& gating_;
    TrackDisplay& display_;
    TrackRenders& renders_;
    const TrackSteps& steps_;
    const PartLinks* links_ = nullptr;
    // The holds on new tracks' renders (Tracks::DeferredRenders).
    int renders_deferred_ = 0;
};

}  // namespace kvr::gui
