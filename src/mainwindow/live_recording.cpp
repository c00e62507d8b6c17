#include "mainwindow/live_recording.h"

namespace kvr::gui {

LiveRecording::~LiveRecording() = default;

void LiveRecording::_tick_playhead() {}
void LiveRecording::_update_add_recorder_btn_state() {}

}  // namespace kvr::gui
