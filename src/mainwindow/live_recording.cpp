#include "mainwindow/live_recording.h"

#include "audio/live_mic_monitor.h"

namespace kvr::gui {

LiveRecording::LiveRecording(MainWindowContext& context) : context_(context) {}
LiveRecording::~LiveRecording() = default;

void LiveRecording::_tick_playhead() {}
void LiveRecording::_update_add_recorder_btn_state() {}
void LiveRecording::_on_add_recorder_clicked() {}
void LiveRecording::_toggle_play_pause() {}
void LiveRecording::_apply_monitor_visibility() {}
void LiveRecording::_refresh_echo_ref_pane(FileWidget*) {}
void LiveRecording::_on_echo_ref_load_clicked(const std::string&) {}
void LiveRecording::_populate_aec_sample_menu(const std::string&) {}
void LiveRecording::_on_echo_ref_clear_clicked(const std::string&) {}
void LiveRecording::_on_echo_ref_pane_clicked(const std::string&, double) {}
void LiveRecording::_on_proc_double_clicked(const std::string&, double) {}
void LiveRecording::_stop_echo_ref_playback(const std::string&) {}
void LiveRecording::_update_monitor_btn_enabled_states() {}
void LiveRecording::_resume_mic_monitor_after_recording() {}

}  // namespace kvr::gui
