#pragma once
// The tests build records and scripts with designated initializers naming only the fields that matter.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// Test access to the DoA camera canvas's private state and steps, and the fixtures its tests share: a written
// calibration file, a canvas on a fake camera and a manual clock, and pixel probes of the picture it shows.
#include <QImage>
#include <QPixmap>

#include <opencv2/core.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "audio/monotonic_clock.h"
#include "support/fake_camera.h"
#include "support/temp_dir.h"
#include "views/doa_camera/doa_camera_widget.h"
#include "views/doa_camera/doa_camera_widget_internal.h"

namespace kvr::views {

struct DoaCameraWidgetAccess {
    static void tick(DoaCameraWidget& c) { c._tick(); }
    static cv::Point project(const DoaCameraWidget& c, double x, double y, double z, bool trim = true) {
        return c._project(x, y, z, trim);
    }
    static std::optional<QPointF> frame_pixel_at(const DoaCameraWidget& c, QPointF pos) {
        return c._frame_pixel_at(pos);
    }
    static long long frames_read(const DoaCameraWidget& c) { return c.frames_read_; }
    static long long read_misses(const DoaCameraWidget& c) { return c.read_misses_; }
    static cv::Size calib_size(const DoaCameraWidget& c) { return c.calib_size_; }
    static bool calibrated(const DoaCameraWidget& c) { return c.mtx_.has_value() && c.dist_.has_value(); }
    static bool has_trim_rotation(const DoaCameraWidget& c) { return c.trim_rot_.has_value(); }
    static int n_speakers(const DoaCameraWidget& c) { return c.n_speakers_; }
    static double dot_hold(const DoaCameraWidget& c) { return c.dot_hold_s_; }
    static bool has_status(const DoaCameraWidget& c) { return c.status_text_.has_value(); }
    static const DoaCanvasTracks& readout_tracks(const DoaCameraWidget& c) { return c.readout_tracks_; }
    static void set_readout_tracks(DoaCameraWidget& c, DoaCanvasTracks t) { c.readout_tracks_ = std::move(t); }
    static const std::vector<std::array<float, 3>>* grid_cache(const DoaCameraWidget& c) {
        return c.grid_points_cache_ ? &*c.grid_points_cache_ : nullptr;
    }
    static const std::vector<std::array<float, 3>>& grid_points(DoaCameraWidget& c) { return c._grid_points(); }
    static void set_mark(DoaCameraWidget& c, std::optional<cv::Vec3d> d) { c.marked_dir_ = d; }
    static bool has_last_frame(const DoaCameraWidget& c) { return c.last_frame_.has_value(); }
    static std::shared_ptr<CaptureHandle> installed(const DoaCameraWidget& c) { return c.capture_->installed(); }
    static bool open_now(DoaCameraWidget& c) { return c._open_camera(c._begin_open()); }
};

}  // namespace kvr::views

namespace kvr::views::canvas_test {

// A pinhole-like fisheye calibration (no distortion): fx = fy = 400, cx = 320, cy = 240 at 640x480.
inline std::string json_matrix(int rows, int cols, const std::string& data) {
    return R"({ "type_id": "opencv-matrix", "rows": )" + std::to_string(rows) + R"(, "cols": )" + std::to_string(cols) +
           R"(, "dt": "d", "data": [ )" + data + " ] }";
}
inline std::string calibration_json(const std::string& extra_members, double fx = 400, double cx = 320, double cy = 240,
                                    double fy = 400) {
    const std::string mtx = std::to_string(fx) + ", 0, " + std::to_string(cx) + ", 0, " + std::to_string(fy) + ", " +
                            std::to_string(cy) + ", 0, 0, 1";
    std::string doc = "{\n\"mtx\": " + json_matrix(3, 3, mtx) + ",\n\"dist\": " + json_matrix(4, 1, "0, 0, 0, 0");
    if (!extra_members.empty()) doc += ",\n" + extra_members;
    return doc + "\n}\n";
}

// A solid BGR picture.
inline cv::Mat solid(int w, int h, cv::Scalar bgr) { return cv::Mat(h, w, CV_8UC3, bgr); }

// The picture the canvas shows now.
inline QImage shown(const DoaCameraWidget& c) { return c.pixmap().toImage().convertToFormat(QImage::Format_RGB888); }

inline bool is_green(QRgb p) { return qGreen(p) > 150 && qRed(p) < 100 && qBlue(p) < 100; }
inline bool is_cyan(QRgb p) { return qGreen(p) > 150 && qBlue(p) > 150 && qRed(p) < 100; }
inline bool is_grey(QRgb p) { return qRed(p) == 90 && qGreen(p) == 90 && qBlue(p) == 90; }

template <class Pred>
int count_pixels(const QImage& img, Pred pred) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

}  // namespace kvr::views::canvas_test
