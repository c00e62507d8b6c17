#pragma once
// The main window's part for live recording: the live slot's take, the play-from-here lock line, live
// monitoring and the playhead tick. GUI thread only.
// Not built yet: apart from the Live Recording button's state, its operations are declared with their final
// signatures and do nothing until the live recording issue lands. Tests derive from it to spy on it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mainwindow/main_window_context.h"

class QPushButton;

namespace kvr::audio {
class LiveMicMonitor;
}

namespace kvr::gui {

// What the part needs of the window: the toolbar's Live Recording button (null before the toolbar exists) and
// whether a capture device is selected.
struct LiveRecordingLinks {
    std::function<QPushButton*()> add_recorder_btn;
    std::function<bool()> input_device_selected;
};

class FileWidget;

class LiveRecording {
public:
    explicit LiveRecording(MainWindowContext& context);
    virtual ~LiveRecording();
    LiveRecording(const LiveRecording&) = delete;
    LiveRecording& operator=(const LiveRecording&) = delete;

    // Called by the window once its device part exists, before the first button refresh.
    void attach_window(LiveRecordingLinks links) { links_ = std::move(links); }

    // The slot of the 33 ms playhead timer.
    virtual void _tick_playhead();
    // Enables the Live Recording button exactly when a capture device is selected and no live slot exists, and
    // sets its status tip to the matching explanation.
    virtual void _update_add_recorder_btn_state();
    // Whether a live slot exists (none can before the live recording issue lands).
    virtual bool _has_active_recorder() const;
    // The Live Recording button's slot.
    virtual void _on_add_recorder_clicked();
    // Space: plays or pauses.
    virtual void _toggle_play_pause();
    // Shows the live-monitor controls that apply to the cards.
    virtual void _apply_monitor_visibility();

    // What the file registry calls (nothing yet: they come with the live slot and its echo reference).
    // Shows, hides or redraws a card's Echo Reference track (`card` null: only the AEC output's visibility).
    virtual void _refresh_echo_ref_pane(FileWidget* card);
    virtual void _on_echo_ref_load_clicked(const std::string& file_path);
    virtual void _populate_aec_sample_menu(const std::string& file_path);
    virtual void _on_echo_ref_clear_clicked(const std::string& file_path);
    virtual void _on_echo_ref_pane_clicked(const std::string& file_path, double seconds);
    virtual void _on_proc_double_clicked(const std::string& proc_id, double seconds);
    virtual void _stop_echo_ref_playback(const std::string& file_path);
    virtual void _update_monitor_btn_enabled_states();
    virtual void _resume_mic_monitor_after_recording();
    // Stops and forgets the standalone live monitor and deactivates the shared one.
    virtual void _stop_mic_monitor();

    std::optional<std::string> _recording_path;  // registry key of the live slot that records
    std::optional<double> _lock_time;            // seconds of the play-from-here lock line
    std::optional<std::string> _monitor_proc_id;  // the track monitored live
    std::unique_ptr<audio::LiveMicMonitor> _mic_monitor;  // the running live microphone monitor, or none

protected:
    MainWindowContext& context_;
    LiveRecordingLinks links_;
};

}  // namespace kvr::gui
