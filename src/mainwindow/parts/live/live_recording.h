#pragma once
// The main window's part for live recording: the live slot (a card whose registry key begins "<live>/"), the
// takes captured into it, the playback transport (click to play, Space, the window-wide lock line, the 33 ms
// playhead tick that re-derives the record, export, device and normalization controls), the Echo Reference
// track with its AEC sample clips, the echo calibration of a take, the raw export of a take and the live monitor
// of a track.
//
// Ownership and threads: GUI thread only. The part owns the running take's capture (live_take.h), whose thread it
// joins before the next take starts, on the window's close and in its destructor, each time after setting the
// take's cancel flag. The capture reports only through the result queue. Tests derive from this class to spy on
// it, so its operations stay virtual, and reach its state through live_recording_internal.h.
#include <QDateTime>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/records/live_take.h"
#include "mainwindow/records/loaded_file.h"
#include "mainwindow/render/display_scale.h"
#include "mainwindow/rules/part_links.h"
#include "pipeline/source_stream.h"
#include "samples/sample_library.h"

class QPushButton;
class QWidget;

namespace kvr::audio {
class AudioPlayer;
class LiveMicMonitor;
class ReferencePlayer;
}  // namespace kvr::audio
namespace kvr::kit_registry {
class Registry;
struct HardwareEntry;
using EntryPtr = std::shared_ptr<const HardwareEntry>;
}  // namespace kvr::kit_registry
namespace kvr::views {
class EchoReferencePane;
class TrackPane;
}  // namespace kvr::views

namespace kvr::gui {

// What the part needs of the window before the window is whole: the toolbar's Live Recording button (null
// before the toolbar exists) and whether a capture device is selected.
struct LiveRecordingLinks {
    std::function<QPushButton*()> add_recorder_btn;
    std::function<bool()> input_device_selected;
};

class FileWidget;

class LiveRecording : public LiveSlot {
public:
    // The error line's subject of the player's own failures.
    static constexpr const char* PLAYBACK_SUBJECT = "playback";
    // Seconds of capture preallocated for a take (the window's RECORDER_MAX_SEC).
    static constexpr int DEFAULT_MAX_SEC = 300;
    // The channel-map value meaning "no channel" (a runtime plugin's file layout).
    static constexpr int ABI_CH_NONE = 15;

    // `recorder_max_sec`: the longest take, in seconds (tests use a few).
    explicit LiveRecording(MainWindowContext& context, int recorder_max_sec = DEFAULT_MAX_SEC);
    // Cancels and joins a running capture.
    virtual ~LiveRecording();
    LiveRecording(const LiveRecording&) = delete;
    LiveRecording& operator=(const LiveRecording&) = delete;

    // Called by the window once its device part exists, before the first button refresh; then once it is whole.
    void attach_window(LiveRecordingLinks links) { early_links_ = std::move(links); }
    void attach(const PartLinks& links) { links_ = &links; }

    // The registry key of the live slot that records, or none (LiveSlot).
    const std::optional<std::string>& recording_path() const override { return recording_path_; }

    // Enables the Live Recording button exactly when a capture device is selected and no live slot exists, and
    // sets its status tip to the matching explanation.
    void update_add_recorder_btn_state() override;
    // The Live Recording button: refusals in the status bar, else every card closed the ordinary way (undo
    // brings them back) and a new slot.
    virtual void on_add_recorder_clicked();
    // Space and a right click: plays or pauses, or starts the first rendered track.
    void toggle_play_pause() override;
    // The slot of the 33 ms playhead timer.
    virtual void tick_playhead();
    // The L and Settings rules of every track; a take in flight stops the standalone monitor (the hand-off).
    void apply_monitor_visibility() override;
    // The window's close: cancels the running take and waits for its capture thread.
    void cancel_and_join_capture();
    // After a take that its input device ended (kept as after Stop): says how long it is and why it ended.
    virtual void report_device_lost(const std::string& path);

    // The signal of a card's Echo Reference track (`_echo_ref_track_audio`).
    struct EchoTrackAudio {
        MonoSamples mono;  // none: nothing to show
        int sample_rate = 0;
    };
    // An AEC sample clip (`_aec_sample_choices`).
    struct AecClip {
        std::optional<std::filesystem::path> local;          // a current copy on disk, or none
        std::optional<sample_library::RemoteSample> remote;  // the manifest entry, or none
    };

private:
    friend class LiveRecordingInternals;  // tests' view of the state (live_recording_internal.h)

    // What the sibling parts read and ask (LiveSlot).
    void clear_recording_path() override { recording_path_.reset(); }
    const std::optional<int>& monitored_proc() const override { return monitor_proc_id_; }
    void forget_monitored(int proc_id) override;
    const std::optional<double>& lock_time() const override { return lock_time_; }

    // ---- The live slot (live_recording.cpp)
    // Whether an open card is a live slot.
    virtual bool _has_active_recorder() const;
    // Registers and shows a slot "Recording N" on the selected device's layout, on the remembered kit when it is
    // selectable (else "Corvane", else the first selectable).
    virtual void _add_recorder_slot(bool preload_defaults = true);

    // ---- Takes (live_recording.cpp)
    // The slot's Record/Stop button.
    virtual void _on_recorder_record_clicked(const std::string& path);
    // Sets the recording slot's cancel flag; the capture's final message ends the take.
    virtual void _stop_recording();
    // The first ten seconds (or the buffer) as every track's initial range while the slot records.
    void reassert_live_initial_range(const std::string& path) override;

    // ---- Transport (live_transport.cpp)
    // A click on a track: plays its shown buffer from the time (or from the lock line); when the output stream
    // cannot open, says so in the status bar and plays nothing.
    void on_proc_clicked(int proc_id, double time_seconds) override;
    // A double-click on any pane sets the lock line at the time (0 at least), or clears it.
    void on_proc_double_clicked(int proc_id, double seconds) override;
    virtual void _apply_lock_to_all_panes();
    // Record, "+ Add Track", Export Raw Audio, Ambisonics, the device pickers and Automatic Normalization as the
    // current take and playback allow.
    virtual void _update_record_btns_enabled();

    // ---- The Echo Reference track (echo_reference.cpp). GUI thread.
    // What a card's track shows and plays: the take's reference when the take was made with the current one,
    // else the chosen file (live slot); the kit's first loopback column of the active section (a recording).
    EchoTrackAudio _echo_ref_track_audio(FileWidget* card, const LoadedFile& lf) const;
    // Shows, hides or redraws a card's Echo Reference track (`card` null: only the AEC output's visibility).
    void refresh_echo_ref_pane(FileWidget* card) override;
    // Load Audio File…: the chooser, then `_set_echo_reference`. Refused while the slot records.
    void on_echo_ref_load_clicked(const std::string& file_path) override;
    // Reads `ref_path` through the recording reader (its truncation and memory rules), mixes it to mono,
    // resamples a rate other than 16, 32 or 48 kHz to 48 kHz and makes it the slot's reference; false (status
    // message) when it cannot be read.
    virtual bool _set_echo_reference(const std::string& path, const std::string& ref_path);
    void on_echo_ref_clear_clicked(const std::string& file_path) override;
    // A click on the track plays what it shows from the time (or the lock line).
    void on_echo_ref_pane_clicked(const std::string& file_path, double seconds) override;
    // The first card's Echo Reference pane with that id, or null.
    virtual views::EchoReferencePane* _find_echo_ref_pane(int proc_id);

    // ---- AEC sample clips (echo_reference.cpp)
    // Label -> clip: the manifest's audio keys under aec_playback/ (cached copies current by the index), then
    // the stamped files of the mirror's aec_playback/ folder; sorted by label (code points).
    std::map<std::string, AecClip> _aec_sample_choices() const;
    // Refills the card's sample menu as it opens.
    void populate_aec_sample_menu(const std::string& file_path) override;
    // A clip on disk loads at once; else it is downloaded first (one-entry batch), then loaded.
    virtual void _on_aec_sample_clicked(const std::string& file_path, const std::string& label);

    // ---- Echo calibration of a take (echo_calibration_take.cpp). GUI thread; the trim itself is applied by
    // the take's audio callback while it captures.
    static constexpr int ECHO_REF_ARM_MAX_POLLS = 150;
    // Fixes (or clears) the reference the take plays and is cancelled against.
    virtual void _snapshot_take_echo_ref(LoadedFile& lf, FileWidget* fw, int sr);
    // Makes the reference player at once, starts it with the take's first captured block (20 ms polls).
    virtual void _arm_echo_ref_playback(const std::string& path, const LoadedFilePtr& lf);
    void _arm_echo_ref_playback(const std::string& path, const LoadedFilePtr& lf, int attempt,
                                std::shared_ptr<audio::ReferencePlayer> player);
    // Measures the latency once enough of the take is in and publishes the trim.
    void _poll_echo_calibration(const std::string& path, const LoadedFilePtr& lf);
    // Waits for the audio callback to apply the trim (applies it itself once capture ended), then settles.
    void _finish_echo_cal_trim(const std::string& path, const LoadedFilePtr& lf);
    void _rerender_trimmed_take(const std::string& path, const LoadedFilePtr& lf);
    // At the take's end: a calibration whose playback never started can no longer be measured, so it fails now
    // (nothing played, nothing to trim) instead of holding the take's echo-cancelled tracks back.
    void fail_unplayed_echo_cal(const std::string& path, LoadedFile& lf) override;
    // Stops the reference player; with a key, only when it plays for that take.
    void stop_echo_ref_playback(const std::string& file_path) override;
    void stop_echo_ref_playback();
    std::shared_ptr<audio::ReferencePlayer> ref_player_;
    std::optional<std::string> ref_player_path_;

    // ---- Raw export (raw_take_export.cpp)
    // The capture column of each saved column: a runtime plugin's file layout (microphone inputs routed from
    // the capture columns that fed them, loopback columns left out), else the kit's recorded channels below
    // the take's width, else every capture column. Map values outside the take or the interface are skipped.
    std::vector<int> _recorder_export_cols(const kit_registry::EntryPtr& cfg, const LoadedFile& lf) const;

    // ---- The live monitor of a track (live_monitor_track.cpp). One track at a time: a standalone monitor outside
    // a take, the track's own live render job during one. L buttons unchecked here have their signals blocked.
    // A track's L toggled (the track's `monitor_toggled`).
    void on_proc_monitor_toggled(int proc_id, bool enabled) override;
    // Starts monitoring the track (the hand-off during a take); false with a status message on any failure,
    // an output stream that did not open included.
    virtual bool _start_mic_monitor(int proc_id);
    // The pass-through of the channel a track of a card without a kit selects, or none.
    processors::SourceFactory _raw_channel_factory(int proc_id) const;
    // After a mode or rate change of the monitored track: the stream swapped in place, else stop (and start).
    void restart_mic_monitor_if_active(int proc_id) override;
    // The slot's Export Raw Audio button: the save chooser, then the take in the kit's layout with the
    // reference at the kit's first loopback column, as 32-bit float (a temporary file renamed into place).
    virtual void _on_recorder_export_clicked(const std::string& path);
    void update_monitor_btn_enabled_states() override;
    // After a take: the monitored track's standalone monitor again (its L unchecked when that fails).
    void resume_mic_monitor_after_recording() override;
    // Whether a track's monitor plays: a standalone monitor runs, or the live output is active.
    bool mic_monitor_running() const override;
    // Stops and forgets the standalone live monitor and deactivates the shared one.
    virtual void stop_mic_monitor();

    std::optional<std::string> recording_path_;           // registry key of the live slot that records
    std::optional<double> lock_time_;                     // seconds of the play-from-here lock line
    std::optional<int> monitor_proc_id_;                  // the track monitored live (set through _set_monitored)
    std::unique_ptr<audio::LiveMicMonitor> mic_monitor_;  // the running live microphone monitor, or none
    std::unique_ptr<TakeCapture> capture_;                // the capture of the current or last take

    const int recorder_max_sec;
    // The local time that names a take (empty: the current time).
    std::function<QDateTime()> local_now;
    // The open-file chooser (parent, caption, start folder, filter) -> the chosen file, empty when cancelled
    // (empty: QFileDialog::getOpenFileName).
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> get_open_file_name;
    // The save chooser (parent, caption, start path, filter) -> the chosen path, empty when cancelled (empty:
    // QFileDialog::getSaveFileName).
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> get_save_file_name;
    // Makes a reference player (played signal, rate, output device); empty: one over the context's backend.
    std::function<std::unique_ptr<audio::ReferencePlayer>(const dsp::AudioView&, double, std::optional<int>)>
        make_ref_player;

    // The monitored track, kept in `monitor_proc_id_` and in the render jobs' monitor feed (atomic there).
    void _set_monitored(std::optional<int> proc_id);
    bool _is_echo_cancelling(views::TrackPane* pane, FileWidget* card) const;
    // After a source was handed to the player: when its output stream did not open, pauses it, says "Can't
    // play: ..." and why on the error line about `subject` (the played record's key: closing it takes the
    // message off; PLAYBACK_SUBJECT when no record is named) and returns true. The backend's own text goes to
    // the log.
    bool _refuse_without_output(audio::AudioPlayer& player, const std::string& subject = PLAYBACK_SUBJECT);
    // The playing output stream stopped running: stops playback, closes the stream, says so and what to do, and
    // gives Record back.
    void _on_output_lost();
    void _show_status(const QString& text) const;
    // A failure about `subject` (the slot's key, PLAYBACK_SUBJECT) on the window's error line, where it stays
    // until the user acts or the state it describes changes.
    void _show_fault(const std::string& subject, const Wording& text) const;
    // The user plays or records: the failures reported before give way to what this act reports.
    void _clear_faults_for_act() const;
    // A status message that goes after `ms` milliseconds.
    void _show_status_for(const QString& text, int ms) const;
    kit_registry::Registry& _registry() const;
    // Connects the slot card's Record and Export Raw Audio buttons.
    void _wire_recorder_card(FileWidget* card);

    // The window (the dialogs' parent, the timers' context), null before `attach`.
    QWidget* window_widget() const { return links_ ? links_->window.window : nullptr; }

    MainWindowContext& context_;
    LiveRecordingLinks early_links_;
    const PartLinks* links_ = nullptr;
};

}  // namespace kvr::gui
