#pragma once
// The tests' view of the live-recording part's private state: one accessor per member or private function a test
// reads, sets or drives. Only tests and benches include this header. GUI thread only, as the part.
#include <string>
#include <vector>

#include "mainwindow/parts/live/live_recording.h"

namespace kvr::gui {

class LiveRecordingInternals {
public:
    // The slot that records, the lock line, the monitored track, the standalone monitor, the take's capture and
    // the echo reference's player.
    static auto& recording_path(LiveRecording& part) { return part.recording_path_; }
    static auto& lock_time(LiveRecording& part) { return part.lock_time_; }
    static auto& monitor_proc_id(LiveRecording& part) { return part.monitor_proc_id_; }
    static auto& mic_monitor(LiveRecording& part) { return part.mic_monitor_; }
    static auto& capture(LiveRecording& part) { return part.capture_; }
    static auto& ref_player(LiveRecording& part) { return part.ref_player_; }

    // The seams: the take's clock, the choosers and the reference player's maker.
    static auto& local_now(LiveRecording& part) { return part.local_now; }
    static auto& get_open_file_name(LiveRecording& part) { return part.get_open_file_name; }
    static auto& get_save_file_name(LiveRecording& part) { return part.get_save_file_name; }
    static auto& make_ref_player(LiveRecording& part) { return part.make_ref_player; }

    // The live slot and its raw export.
    static void add_recorder_slot(LiveRecording& part, bool preload_defaults = true) {
        part._add_recorder_slot(preload_defaults);
    }
    static void on_recorder_export_clicked(LiveRecording& part, const std::string& path) {
        part._on_recorder_export_clicked(path);
    }
    static std::vector<int> recorder_export_cols(const LiveRecording& part, const kit_registry::EntryPtr& cfg,
                                                 const LoadedFile& lf) {
        return part._recorder_export_cols(cfg, lf);
    }

    // The Echo Reference track and its AEC sample clips.
    static bool set_echo_reference(LiveRecording& part, const std::string& path, const std::string& ref_path) {
        return part._set_echo_reference(path, ref_path);
    }
    static LiveRecording::EchoTrackAudio echo_ref_track_audio(const LiveRecording& part, FileWidget* card,
                                                              const LoadedFile& lf) {
        return part._echo_ref_track_audio(card, lf);
    }
    static void refresh_echo_ref_pane(LiveRecording& part, FileWidget* card) { part.refresh_echo_ref_pane(card); }
    static views::EchoReferencePane* find_echo_ref_pane(LiveRecording& part, int proc_id) {
        return part._find_echo_ref_pane(proc_id);
    }
    static void on_echo_ref_load_clicked(LiveRecording& part, const std::string& path) {
        part.on_echo_ref_load_clicked(path);
    }
    static void on_echo_ref_clear_clicked(LiveRecording& part, const std::string& path) {
        part.on_echo_ref_clear_clicked(path);
    }
    static void on_echo_ref_pane_clicked(LiveRecording& part, const std::string& path, double seconds) {
        part.on_echo_ref_pane_clicked(path, seconds);
    }
    static void populate_aec_sample_menu(LiveRecording& part, const std::string& path) {
        part.populate_aec_sample_menu(path);
    }
    static void on_aec_sample_clicked(LiveRecording& part, const std::string& path, const std::string& label) {
        part._on_aec_sample_clicked(path, label);
    }
    static void stop_echo_ref_playback(LiveRecording& part, const std::string& path) {
        part.stop_echo_ref_playback(path);
    }

    // The live monitor of a track.
    static void on_proc_monitor_toggled(LiveRecording& part, int proc_id, bool enabled) {
        part.on_proc_monitor_toggled(proc_id, enabled);
    }
    static void restart_mic_monitor_if_active(LiveRecording& part, int proc_id) {
        part.restart_mic_monitor_if_active(proc_id);
    }
    static processors::SourceFactory raw_channel_factory(const LiveRecording& part, int proc_id) {
        return part._raw_channel_factory(proc_id);
    }
    static bool mic_monitor_running(const LiveRecording& part) { return part.mic_monitor_running(); }
};

// Writes a take's rows as 32-bit float through a temporary file renamed into place: output column j is capture
// column cols[j] (columns outside the take dropped), with the take's reference inserted at `ref_col` (clamped to
// the columns) when given. Written in chunks; returns the column count. Throws FloatAudioWriteError. Any thread
// that owns the record's buffer for the call.
std::size_t _write_raw_take(const std::filesystem::path& out_path, const LoadedFile& lf, const std::vector<int>& cols,
                            std::optional<int> ref_col);

// A kit label as a take-name prefix: every character that is not a Unicode letter or digit becomes "_", then
// "_" is stripped from both ends ("A · B" gives "A___B").
std::string _slug_inline(const std::string& s);

}  // namespace kvr::gui
