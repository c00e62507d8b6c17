// The canvas's construction, setters, take capture, first-frame probe and close.
#include "views/doa_camera/doa_camera_widget.h"

#include <QCloseEvent>
#include <QSizePolicy>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "audio/monotonic_clock.h"
#include "common/failure_hooks.h"
#include "doa/doa_projection.h"
#include "doa/takes/doa_take.h"
#include "views/doa_camera/doa_camera_widget_internal.h"

namespace kvr::views {

const cv::Size DoaCameraWidget::NATIVE_CALIB_SIZE = doa_projection::CALIB_NATIVE;
const std::array<int, 3> DoaCameraWidget::COLOR_MARK = doa_projection::GT_MARKER_COLOR;

DoaCameraWidget::DoaCameraWidget(std::optional<std::string> calibration_path, int camera_index, QWidget* parent,
                                 Seams seams)
    : QLabel(parent),
      _capture(std::make_shared<DoaCanvasCaptureState>()),
      _cam_index(camera_index),
      _calibration_path(std::move(calibration_path)),
      _calib_size(NATIVE_CALIB_SIZE),
      _doa_cell(std::make_shared<DoaTrackCell>()),
      _factory(seams.camera_factory ? std::move(seams.camera_factory) : camera_factory()),
      _clock(seams.clock ? seams.clock : &audio::steady_clock()) {
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: #111;"));
    setCursor(Qt::CrossCursor);

    _timer = new QTimer(this);
    _timer->setInterval(static_cast<int>(1000.0 / REFRESH_HZ));
    connect(_timer, &QTimer::timeout, this, &DoaCameraWidget::_tick);

    _load_calibration();
}

DoaCameraWidget::~DoaCameraWidget() {
    {
        std::lock_guard lock(_capture->mutex);
        _capture->running = false;
        ++_capture->generation;  // an open still under way releases its own capture
    }
    _close_camera();
    wait_for_pending_releases(std::chrono::seconds(2));
    hand_over_capture_threads(_capture);  // those still in a driver call are joined by the reaper
}

double DoaCameraWidget::_now() const { return _clock->now_s(); }

void DoaCameraWidget::set_search_grid(std::string_view search_grid) {
    const std::string mode = search_grid.empty() ? std::string("halfsphere") : std::string(search_grid);
    if (mode != _grid_mode) {
        _grid_mode = mode;
        _grid_points_cache.reset();
    }
}

void DoaCameraWidget::set_show_grid(bool on) { _show_grid = on; }

void DoaCameraWidget::set_status_text(const std::optional<QString>& text) {
    _status_text = (text && !text->isEmpty()) ? text : std::nullopt;
}

void DoaCameraWidget::set_error_text(const std::optional<QString>& text) {
    _error_text = (text && !text->isEmpty()) ? text : std::nullopt;
}

QStringList DoaCameraWidget::fault_lines() const {
    QStringList lines;
    if (_camera_fault) lines << *_camera_fault;
    if (_error_text) lines << *_error_text;
    return lines;
}

void DoaCameraWidget::set_n_speakers(double n) {
    const double t = std::trunc(n);
    _n_speakers = t < 1.0 ? 1 : (t > 3.0 ? 3 : static_cast<int>(t));
}

void DoaCameraWidget::set_angle_trim(double az_deg, double el_deg) {
    _trim_az_deg = az_deg;
    _trim_el_deg = el_deg;
    _trim_rot = _build_trim_rotation();
}

std::optional<cv::Matx33d> DoaCameraWidget::_build_trim_rotation() const {
    return doa_projection::angle_trim_rotation(_trim_az_deg, _trim_el_deg);
}

void DoaCameraWidget::set_dot_hold_seconds(double seconds) { _dot_hold_s = std::max(0.0, seconds); }

void DoaCameraWidget::start_capture(std::shared_ptr<doa_take::DoaTakeWriter> writer) {
    _take_writer = std::move(writer);
}

std::shared_ptr<doa_take::DoaTakeWriter> DoaCameraWidget::stop_capture() { return std::exchange(_take_writer, {}); }

bool DoaCameraWidget::capture_active() const { return _take_writer && _take_writer->active(); }

void DoaCameraWidget::reset_first_frame_probe() {
    _first_frame_logged = false;
    _first_real_frame = false;
    _first_frame_dt_ms.reset();
    _first_frame_t0 = _now();
    _camera_problem.reset();
}

bool DoaCameraWidget::timer_active() const { return _timer->isActive(); }

void DoaCameraWidget::closeEvent(QCloseEvent* event) {
    try {
        stop();
    } catch (...) {
        failure_hooks::report_unraisable("Exception in the DoA camera's close handler", "_DoaCameraWidget.closeEvent");
    }
    QLabel::closeEvent(event);
}

}  // namespace kvr::views
