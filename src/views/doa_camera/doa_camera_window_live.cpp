// The DoA camera window's live half: lifecycle, audio path and worker, stall recovery, analysis and view
// settings. Declared here; each does nothing until the live window is built.
#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>

#include "common/failure_hooks.h"
#include "views/doa_camera/doa_camera_live.h"
#include "views/doa_camera/doa_camera_window.h"

namespace kvr::views {

std::shared_ptr<DoaLiveState> make_live_state(int /*channels*/) { return std::make_shared<DoaLiveState>(150); }

void report_slot_failure(const char* where) noexcept {
    failure_hooks::report_unraisable("Exception in a DoA camera window handler", where);
}

DoaTrackerFactory ferrant_tracker_factory() { return {}; }

DoaCameraWindow::~DoaCameraWindow() = default;

void DoaCameraWindow::showEvent(QShowEvent* event) { QDialog::showEvent(event); }
void DoaCameraWindow::hideEvent(QHideEvent* event) { QDialog::hideEvent(event); }
void DoaCameraWindow::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }
void DoaCameraWindow::close_programmatically() { close(); }
bool DoaCameraWindow::_start() { return false; }
void DoaCameraWindow::_stop() {}
void DoaCameraWindow::_close_doa() {}
void DoaCameraWindow::_doa_selfheal_check() {}
void DoaCameraWindow::_reinit_doa_audio() {}
void DoaCameraWindow::_doa_watchdog() {}
void DoaCameraWindow::_clear_status_when_streaming(std::optional<double> /*deadline*/) {}
void DoaCameraWindow::_on_vad_toggled(bool /*on*/) {}
void DoaCameraWindow::_on_grid_toggled(bool /*on*/) {}
void DoaCameraWindow::_on_speakers_changed(int /*idx*/) {}
void DoaCameraWindow::_on_hold_changed(int /*idx*/) {}
void DoaCameraWindow::_apply_hold(double /*latency_s*/) {}
void DoaCameraWindow::_on_three_d_toggled(bool /*checked*/) {}
void DoaCameraWindow::_apply_three_d(bool /*three_d*/) {}
void DoaCameraWindow::_emit_view_change() {}
void DoaCameraWindow::set_engine_spec(const doa_engine::EngineSpec& /*spec*/) {}
void DoaCameraWindow::set_view_settings(const ViewSettingsUpdate& /*update*/) {}
DoaCameraWindow::Json DoaCameraWindow::current_doa_settings() const { return Json::object(); }
doa_engine::EngineSpec DoaCameraWindow::_effective_spec() const { return _engine_spec; }

}  // namespace kvr::views
