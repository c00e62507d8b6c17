// The canvas's paint tick (frame, take hand-over, grid, dots and arrows, mark, fit, status), its readout and
// the direction marking.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "common/diagnostics.h"
#include "common/failure_hooks.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "doa/doa_projection.h"
#include "doa/mic_array.h"
#include "doa/takes/doa_take.h"
#include "views/doa_camera/doa_camera_widget.h"
#include "views/doa_camera/doa_camera_widget_internal.h"

namespace kvr::views {

using text_forms::format_fixed;

namespace {

cv::Scalar bgr(const std::array<int, 3>& c) { return cv::Scalar(c[0], c[1], c[2]); }

}  // namespace

const std::vector<std::array<float, 3>>& DoaCameraWidget::_grid_points() {
    if (!grid_points_cache_) grid_points_cache_ = doa_engine::search_points(grid_mode_);
    return *grid_points_cache_;
}

void DoaCameraWidget::_tick() {
    try {
        _tick_body();
    } catch (...) {
        // The tick ends; the label keeps the previous picture and the timer runs on.
        failure_hooks::report_unraisable("Exception in the DoA camera paint tick", "_DoaCameraWidget._tick");
    }
}

void DoaCameraWidget::_update_camera_fault(const std::shared_ptr<CaptureHandle>& cap, bool got_frame) {
    const double now = _now();
    std::optional<CameraOpenFault> open_fault;
    {
        std::lock_guard lock(capture_->mutex);
        open_fault = capture_->open_fault;
    }
    camera_fault_.reset();
    if (open_fault) {
        const QString index = QString::number(open_fault->index);
        // The capture library's words (the detail) go to the log with the camera problem below.
        camera_fault_ = placeholders::fill(tr("Camera {index} could not be opened."), {{"index", index}});
        camera_problem_ = "camera " + std::to_string(open_fault->index) + " could not be opened" +
                          (open_fault->detail.empty() ? "" : ": " + open_fault->detail);
        return;
    }
    if (!cap) return;
    if (watched_.lock() != cap) {  // a capture installed since the last tick
        watched_ = cap;
        watched_since_ = now;
        watched_frames_ = 0;
    }
    if (got_frame) {
        watched_last_frame_ = now;
        ++watched_frames_;
        return;
    }
    if (watched_frames_ > 0 && now - watched_last_frame_ >= CAMERA_STALL_S) {
        camera_fault_ = tr("The camera stopped sending pictures.");
        camera_problem_ = "camera stopped sending pictures";
    } else if (watched_frames_ == 0 && now - watched_since_ >= FIRST_FRAME_WAIT_S) {
        camera_fault_ = tr("The camera opened but sends no pictures.");
        camera_problem_ = "camera opened but sent no picture";
    }
}

cv::Mat DoaCameraWidget::_grab_picture() {
    cv::Mat frame;
    bool got = false;
    const std::shared_ptr<CaptureHandle> cap = capture_->installed();
    if (cap) got = cap->read(frame) && !frame.empty();
    _update_camera_fault(cap, got);
    if (!got) {
        ++read_misses_;
        if (last_frame_) return last_frame_->clone();
        return cv::Mat::zeros(frame_h_, frame_w_, CV_8UC3);
    }
    cv::Mat picture;
    cv::flip(frame, picture, 1);
    frame_h_ = picture.rows;
    frame_w_ = picture.cols;
    first_real_frame_ = true;
    if (!first_frame_logged_) {
        first_frame_logged_ = true;
        const double dt = (_now() - first_frame_t0_) * 1000.0;
        first_frame_dt_ms_ = dt;
        kvr::diagnostic("[doa-cam] first camera frame (" + format_fixed(dt, 0) + " ms after showEvent, " +
                        std::to_string(frame_w_) + "x" + std::to_string(frame_h_) + ")");
    }
    if (take_writer_) take_writer_->write(picture, _now());  // clean: before any overlay
    last_frame_ = picture.clone();
    ++frames_read_;
    return picture;
}

void DoaCameraWidget::_draw_overlays(cv::Mat& picture) {
    if (show_grid_ && mtx_) {
        for (const auto& p : _grid_points()) {
            const cv::Point px = _project(p[0], p[1], p[2], false);
            if (px.x >= 0 && px.x < frame_w_ && px.y >= 0 && px.y < frame_h_)
                cv::circle(picture, px, 1, bgr(COLOR_GRID), -1);
        }
    }
    const std::shared_ptr<const DoaCanvasTracks> latest = doa_cell_->get();
    DoaCanvasTracks lit;
    if (latest)
        for (const DoaCanvasTrack& t : *latest)
            if (t.energy > 0.0) lit.push_back(t);
    std::stable_sort(lit.begin(), lit.end(),
                     [](const DoaCanvasTrack& a, const DoaCanvasTrack& b) { return a.energy > b.energy; });
    DoaCanvasTracks draw;
    if (dot_hold_s_ <= 0.0) {
        draw = lit;
    } else {
        const double now = _now();
        if (!lit.empty()) {
            held_tracks_ = lit;
            held_t_ = now;
        }
        if (!held_tracks_.empty() && (now - held_t_) <= dot_hold_s_) draw = held_tracks_;
    }
    if (static_cast<int>(draw.size()) > n_speakers_) draw.resize(static_cast<std::size_t>(n_speakers_));
    readout_tracks_ = draw;
    for (const DoaCanvasTrack& t : draw) {
        const cv::Point p = _project(t.x, t.y, t.z);
        if (p.x >= 0 && p.x < frame_w_ && p.y >= 0 && p.y < frame_h_) {
            const double c = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
            const int radius = std::max(3, static_cast<int>(std::min(c, 1.0) * 20));
            cv::circle(picture, p, radius, bgr(TRACKED_BGR), -1, cv::LINE_AA);
        } else {
            _draw_edge_arrow(picture, t.x, t.y, t.z, TRACKED_BGR);
        }
    }
    if (marked_dir_) {
        const cv::Vec3d& d = *marked_dir_;
        const cv::Point m = _project(d[0], d[1], d[2]);
        const int e = doa_projection::GT_EDGE_MARGIN;
        if (m != cv::Point(-1, -1) && m.x >= -e && m.x < frame_w_ + e && m.y >= -e && m.y < frame_h_ + e)
            cv::drawMarker(picture, m, bgr(COLOR_MARK), cv::MARKER_CROSS, doa_projection::GT_MARKER_SIZE,
                           doa_projection::GT_MARKER_THICKNESS, cv::LINE_AA);
    }
}

void DoaCameraWidget::_paint_status(QPixmap& pixmap) const {
    const QStringList faults = fault_lines();
    if (faults.isEmpty() && (!status_text_ || status_text_->isEmpty())) return;
    QPainter painter(&pixmap);  // ended when it goes out of scope, also on a failure
    QFont font = painter.font();
    font.setPixelSize(std::max(20, static_cast<int>(pixmap.height() * 0.06)));
    font.setBold(true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (faults.isEmpty()) {
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(pixmap.rect(), Qt::AlignCenter, *status_text_);
        return;
    }
    // A failure reads in red on a dark band, wrapped to the picture, whatever the picture behind it.
    font.setPixelSize(std::max(16, static_cast<int>(pixmap.height() * 0.045)));
    painter.setFont(font);
    const QString text = faults.join(QLatin1Char('\n'));
    const int margin = std::max(12, pixmap.width() / 20);
    const QRect area = pixmap.rect().adjusted(margin, margin, -margin, -margin);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QRect used = painter.boundingRect(area, flags, text).adjusted(-10, -8, 10, 8);
    painter.fillRect(used, QColor(0, 0, 0, 190));
    painter.setPen(QColor(0xe7, 0x4c, 0x3c));
    painter.drawText(area, flags, text);
}

void DoaCameraWidget::_tick_body() {
    cv::Mat picture = _grab_picture();
    _log_camera_rate();
    _draw_overlays(picture);
    cv::Mat rgb;
    cv::cvtColor(picture, rgb, cv::COLOR_BGR2RGB);
    const QImage wrapped(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step), QImage::Format_RGB888);
    QPixmap pixmap = QPixmap::fromImage(wrapped.copy());
    if (width() > 0 && height() > 0) pixmap = pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (show_grid_) _paint_readout(pixmap);
    _paint_status(pixmap);
    setPixmap(pixmap);
}

QStringList DoaCameraWidget::readout_lines() const {
    QStringList lines;
    const bool numbered = readout_tracks_.size() > 1;
    for (std::size_t i = 0; i < readout_tracks_.size(); ++i) {
        const DoaCanvasTrack& t = readout_tracks_[i];
        const cv::Vec3d d = doa_projection::trimmed_direction(t.x, t.y, t.z, trim_rot_);
        const auto ae = doa_projection::azimuth_elevation(d[0], d[1], d[2]);
        if (numbered) lines << QStringLiteral("track %1").arg(i);
        lines << QString::fromStdString("x " + format_fixed(d[0], 4, true) + "  y " + format_fixed(d[1], 4, true) +
                                        "  z " + format_fixed(d[2], 4, true) + "  energy " + format_fixed(t.energy, 5));
        lines << QString::fromStdString("azimuth_deg " + format_fixed(ae.azimuth, 2, true) + "  elevation_deg " +
                                        format_fixed(ae.elevation, 2, true));
    }
    if (lines.isEmpty()) lines << tr("No tracked source");
    return lines;
}

void DoaCameraWidget::_paint_readout(QPixmap& pixmap) const {
    const QStringList lines = readout_lines();
    QPainter painter(&pixmap);  // ended when it goes out of scope, also on a failure
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::Monospace);
    auto widest = [&](const QFontMetrics& fm) {
        int w = 0;
        for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
        return w;
    };
    int size = std::max(10, static_cast<int>(pixmap.height() * 0.03));
    while (size > 8) {
        font.setPixelSize(size);
        if (widest(QFontMetrics(font)) <= pixmap.width() * 0.5) break;
        --size;
    }
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QFontMetrics fm(font);
    const int w = widest(fm) + 12;
    const int h = fm.height() * static_cast<int>(lines.size()) + 12;
    painter.fillRect(4, 4, w, h, QColor(0, 0, 0, 160));
    painter.setPen(QColor(255, 255, 255));
    for (int i = 0; i < lines.size(); ++i) painter.drawText(10, 10 + fm.ascent() + i * fm.height(), lines[i]);
}

std::optional<QPointF> DoaCameraWidget::_frame_pixel_at(QPointF pos) const {
    const QPixmap pix = pixmap();
    if (pix.isNull()) return std::nullopt;
    const int pw = pix.width();
    const int ph = pix.height();
    if (pw <= 0 || ph <= 0) return std::nullopt;
    const double lx = pos.x() - (width() - pw) / 2.0;
    const double ly = pos.y() - (height() - ph) / 2.0;
    if (!(lx >= 0 && lx < pw && ly >= 0 && ly < ph)) return std::nullopt;
    return QPointF(lx * frame_w_ / pw, ly * frame_h_ / ph);
}

void DoaCameraWidget::clear_mark() {
    if (!marked_dir_) return;
    marked_dir_.reset();
    Q_EMIT markedDirectionChanged(QVariant());
}

void DoaCameraWidget::mousePressEvent(QMouseEvent* event) {
    try {
        if (event->button() == Qt::RightButton) {
            clear_mark();
            event->accept();
            return;
        }
        if (event->button() != Qt::LeftButton) {
            QLabel::mousePressEvent(event);
            return;
        }
        event->accept();
        const std::optional<QPointF> pt = _frame_pixel_at(event->position());
        if (!pt) return;
        const auto vec = doa_projection::unproject_pixel(mtx_, dist_, pt->x(), pt->y(), cv::Size(frame_w_, frame_h_),
                                                         calib_size_, trim_rot_);
        if (!vec) return;
        marked_dir_ = *vec;
        Q_EMIT markedDirectionChanged(QVariantList{(*vec)[0], (*vec)[1], (*vec)[2]});
    } catch (...) {
        failure_hooks::report_unraisable("Exception in the DoA camera's mouse handler",
                                         "_DoaCameraWidget.mousePressEvent");
    }
}

}  // namespace kvr::views
