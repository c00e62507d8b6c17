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
      capture_(std::make_shared<DoaCanvasCaptureState>()),
      cam_index_(camera_index),
      calibration_path_(std::move(calibration_path)),
      calib_size_(NATIVE_CALIB_SIZE),
      doa_cell_(std::make_shared<DoaTrackCell>()),
      factory_(seams.camera_factory ? std::move(seams.camera_factory) : camera_factory()),
      clock_(seams.clock ? seams.clock : &audio::steady_clock()) {
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: #111;"));
    setCursor(Qt::CrossCursor);

    timer_ = new QTimer(this);
    timer_->setInterval(static_cast<int>(1000.0 / REFRESH_HZ));
    connect(timer_, &QTimer::timeout, this, &DoaCameraWidget::_tick);

    _load_calibration();
}

DoaCameraWidget::~DoaCameraWidget() {
    {
        std::lock_guard lock(capture_->mutex);
        capture_->running = false;
        ++capture_->generation;  // an open still under way releases its own capture
    }
    _close_camera();
    wait_for_pending_releases(std::chrono::seconds(2));
    hand_over_capture_threads(capture_);  // those still in a driver call are joined by the reaper
}

double DoaCameraWidget::_now() const { return clock_->now_s(); }

void DoaCameraWidget::set_search_grid(std::string_view search_grid) {
    const std::string mode = search_grid.empty() ? std::string("halfsphere") : std::string(search_grid);
    if (mode != grid_mode_) {
        grid_mode_ = mode;
        grid_points_cache_.reset();
    }
}

void DoaCameraWidget::set_show_grid(bool on) { show_grid_ = on; }

void DoaCameraWidget::set_status_text(const std::optional<QString>& text) {
    status_text_ = (text && !text->isEmpty()) ? text : std::nullopt;
}

void DoaCameraWidget::set_error_text(const std::optional<QString>& text) {
    error_text_ = (text && !text->isEmpty()) ? text : std::nullopt;
}

QStringList DoaCameraWidget::fault_lines() const {
    QStringList lines;
    if (camera_fault_) lines << *camera_fault_;
    if (error_text_) lines << *error_text_;
    return lines;
}

void DoaCameraWidget::set_n_speakers(double n) {
    const double t = std::trunc(n);
    n_speakers_ = t < 1.0 ? 1 : (t > 3.0 ? 3 : static_cast<int>(t));
}

void DoaCameraWidget::set_angle_trim(double az_deg, double el_deg) {
    trim_az_deg_ = az_deg;
    trim_el_deg_ = el_deg;
    trim_rot_ = _build_trim_rotation();
}

std::optional<cv::Matx33d> DoaCameraWidget::_build_trim_rotation() const {
    return doa_projection::angle_trim_rotation(trim_az_deg_, trim_el_deg_);
}

void DoaCameraWidget::set_dot_hold_seconds(double seconds) { dot_hold_s_ = std::max(0.0, seconds); }

void DoaCameraWidget::start_capture(std::shared_ptr<doa_take::DoaTakeWriter> writer) {
    take_writer_ = std::move(writer);
}

std::shared_ptr<doa_take::DoaTakeWriter> DoaCameraWidget::stop_capture() { return std::exchange(take_writer_, {}); }

bool DoaCameraWidget::capture_active() const { return take_writer_ && take_writer_->active(); }

void DoaCameraWidget::reset_first_frame_probe() {
    first_frame_logged_ = false;
    first_real_frame_ = false;
    first_frame_dt_ms_.reset();
    first_frame_t0_ = _now();
    camera_problem_.reset();
}

bool DoaCameraWidget::timer_active() const { return timer_->isActive(); }

void DoaCameraWidget::closeEvent(QCloseEvent* event) {
    try {
        stop();
    } catch (...) {
        failure_hooks::report_unraisable("Exception in the DoA camera's close handler", "_DoaCameraWidget.closeEvent");
    }
    QLabel::closeEvent(event);
}

}  // namespace kvr::views
