#include "mainwindow/live_recording.h"

#include "audio/live_mic_monitor.h"

namespace kvr::gui {

LiveRecording::LiveRecording(MainWindowContext& context) : context_(context) {}
LiveRecording::~LiveRecording() = default;

void LiveRecording::_tick_playhead() {}
void LiveRecording::_update_add_recorder_btn_state() {}

}  // namespace kvr::gui
