#include "mainwindow/live_recording.h"

#include <QCoreApplication>
#include <QPushButton>

#include "audio/live_mic_monitor.h"

namespace kvr::gui {

LiveRecording::LiveRecording(MainWindowContext& context) : context_(context) {}
LiveRecording::~LiveRecording() = default;

void LiveRecording::_tick_playhead() {}
void LiveRecording::_update_add_recorder_btn_state() {
    QPushButton* button = links_.add_recorder_btn ? links_.add_recorder_btn() : nullptr;
    if (!button) return;
    const bool busy = _has_active_recorder();
    const bool detected = links_.input_device_selected && links_.input_device_selected();
    button->setEnabled(detected && !busy);
    if (busy) {
        button->setStatusTip(QCoreApplication::translate(
            "MainWindow", "One Live Recording at a time \u2014 close the current one (its \u00d7) to add another."));
    } else if (!detected) {
        button->setStatusTip(QCoreApplication::translate(
            "MainWindow",
            "No input device available. Connect an input device \u2014 it appears in the Input dropdown "
            "automatically."));
    } else {
        button->setStatusTip(
            QCoreApplication::translate("MainWindow", "Add a Live Recording. Choose its Vantrel, then click Record."));
    }
}

bool LiveRecording::_has_active_recorder() const { return false; }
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
void LiveRecording::_stop_mic_monitor() {}

}  // namespace kvr::gui
