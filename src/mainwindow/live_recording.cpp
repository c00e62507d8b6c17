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

}  // namespace kvr::gui
