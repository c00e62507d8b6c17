#pragma once
// DoaCameraWidget: the camera canvas of the DoA camera window. A label that owns the kit camera, reads and
// mirrors one frame per tick of its own 33 ms timer, hands the clean frame to an attached take writer, and draws
// over it the search grid, a dot (or an edge arrow) per tracked talker, the marked direction, the numeric
// readout and a status text. It processes no audio: the window hands it the tracks through set_doa. A left
// click marks the direction under the cursor (markedDirectionChanged), a right click clears it. The static
// operations find the kit's camera among the attached ones.
//
// Ownership: the canvas owns its capture (opened and released on background threads that hold the capture by
// shared ownership, never the canvas) and its timer; it never owns the take writer, which its owner creates,
// attaches (start_capture), detaches (stop_capture) and closes.
// Threads: every member runs on the GUI thread except set_doa (any thread) and the static discovery
// operations (any thread; they touch no instance). The destructor waits at most 2 s for background opens and
// releases still running.
#include <QLabel>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <opencv2/core.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "views/doa_camera/camera_source.h"

class QTimer;
class QPixmap;

namespace kvr::audio {
class MonotonicClock;
}
namespace kvr::doa_take {
class DoaTakeWriter;
}

namespace kvr::views {

// One tracker slot as drawn: the direction in the array frame (+x right, +y up, +z ahead) scaled so that its
// length is the energy; energy 0 is a slot locked onto nothing.
struct DoaCanvasTrack {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double energy = 0.0;
    friend bool operator==(const DoaCanvasTrack&, const DoaCanvasTrack&) = default;
};
using DoaCanvasTracks = std::vector<DoaCanvasTrack>;

// The canvas's latest track list, shared with the thread that hands tracks over (the window's DoA worker holds
// it by shared ownership, never the canvas). A list is never changed once stored; the mutex is held only for the
// swap and for the tick's read. Any thread.
class DoaTrackCell {
public:
    void set(const DoaCanvasTracks& tracks) {
        auto snapshot = std::make_shared<const DoaCanvasTracks>(tracks);
        std::lock_guard lock(mutex_);
        latest_.swap(snapshot);
    }
    std::shared_ptr<const DoaCanvasTracks> get() const {
        std::lock_guard lock(mutex_);
        return latest_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const DoaCanvasTracks> latest_ = std::make_shared<const DoaCanvasTracks>();
};

// A camera-class Plug and Play device of Windows.
struct WindowsCamera {
    std::string name;
    std::string device_id;
    friend bool operator==(const WindowsCamera&, const WindowsCamera&) = default;
};

struct DoaCanvasCaptureState;  // the installed capture, shared with the open and release threads
class CaptureHandle;           // one camera as the canvas shares it

// What tests replace: the camera factory (empty: the process-wide one) and the monotonic clock (null: the steady
// clock; borrowed, must outlive the canvas).
struct DoaCanvasSeams {
    CameraFactory camera_factory;
    const audio::MonotonicClock* clock = nullptr;
};  // the installed capture, shared with the open and release threads

class DoaCameraWidget : public QLabel {
    Q_OBJECT
public:
    static constexpr int REFRESH_HZ = 30;
    static constexpr double DOA_DOT_HOLD_S = 0.5;
    static constexpr std::pair<int, int> DEFAULT_CAM_SIZE{640, 480};
    static const cv::Size NATIVE_CALIB_SIZE;
    static constexpr std::array<int, 3> TRACKED_BGR{0, 255, 0};  // blue, green, red
    static constexpr std::array<int, 3> COLOR_GRID{90, 90, 90};
    static const std::array<int, 3> COLOR_MARK;
    static constexpr std::array<std::string_view, 15> VIRTUAL_CAM_TOKENS{
        "virtual",           "obs camera", "obs virtual",    "ndi",          "nvidia broadcast",
        "snap camera",       "manycam",    "screen capture", "v4l2loopback", "dummy video",
        "continuity camera", "droidcam",   "iphone",         "ipad",         "desk view"};
    static constexpr double RATE_LOG_PERIOD_S = 5.0;
    static constexpr double SLOW_RATE_FPS = 15.0;
    // An installed camera that has delivered frames and then none for this long has stopped; one that has
    // delivered none is given the cold-open wait first.
    static constexpr double CAMERA_STALL_S = 1.0;
    static constexpr double FIRST_FRAME_WAIT_S = 15.0;

    using Seams = DoaCanvasSeams;

    explicit DoaCameraWidget(std::optional<std::string> calibration_path, int camera_index = 0,
                             QWidget* parent = nullptr, Seams seams = {});
    ~DoaCameraWidget() override;

    // ---- Overlay state ----
    // "halfsphere" (also for an empty name) or "ring"; a change drops the grid cache.
    void set_search_grid(std::string_view search_grid);
    // Any thread: the tracks the next tick draws (copied; empty: no dots).
    void set_doa(const DoaCanvasTracks& tracks) { doa_cell_->set(tracks); }
    // The cell set_doa writes, for a thread that must not hold the canvas.
    std::shared_ptr<DoaTrackCell> track_cell() const { return doa_cell_; }
    void set_show_grid(bool on);
    // None or an empty text clears the status text.
    void set_status_text(const std::optional<QString>& text);
    // A failure the owner reports on the picture (none or empty clears it). Failures are drawn in red in place of
    // the status text, after the camera's own (a camera that did not open or stopped sending pictures).
    void set_error_text(const std::optional<QString>& text);
    // The failure lines the next tick draws: the camera's, then the owner's.
    QStringList fault_lines() const;
    // The camera's failure of this session for the log (English), kept after it cleared; reset with the
    // first-frame probe.
    std::optional<std::string> camera_problem() const { return camera_problem_; }
    // Truncated toward zero, then limited to 1..3.
    void set_n_speakers(double n);
    void set_angle_trim(double az_deg, double el_deg);
    std::pair<double, double> angle_trim() const { return {trim_az_deg_, trim_el_deg_}; }
    // Negative counts as 0 (no hold).
    void set_dot_hold_seconds(double seconds);

    // ---- Take capture ----
    // Attaches `writer`, replacing (not closing) any attached one.
    void start_capture(std::shared_ptr<doa_take::DoaTakeWriter> writer);
    // Detaches and returns the writer (null when none); the caller closes it.
    std::shared_ptr<doa_take::DoaTakeWriter> stop_capture();
    bool capture_active() const;
    // (width, height) of the frames handled now: DEFAULT_CAM_SIZE until the first real frame.
    std::pair<int, int> frame_size() const { return {frame_w_, frame_h_}; }

    // ---- First-frame probe ----
    void reset_first_frame_probe();
    bool first_frame_ready() const { return first_real_frame_; }
    // Milliseconds from the probe's arming to the first real frame, or none.
    std::optional<double> first_frame_dt_ms() const { return first_frame_dt_ms_; }

    // ---- Capture lifecycle ----
    void start();              // opens the camera on this thread when none is installed, then paints
    void start_paint_only();   // paints without a camera
    void open_camera_async();  // paints, and opens the camera on a background thread
    void stop();               // stops painting and closes the camera; safe to repeat
    bool switch_camera(int new_index);
    void switch_camera_async(int new_index);
    // The capture index the next open uses (the window's camera selection sets it).
    void set_camera_index(int index) { cam_index_.store(index); }
    int camera_index() const { return cam_index_.load(); }
    // Waits up to `timeout` for background opens and releases to finish; true when none is left.
    bool wait_for_pending_releases(std::chrono::milliseconds timeout);
    bool timer_active() const;

    // ---- Readout and marking ----
    QStringList readout_lines() const;
    std::optional<cv::Vec3d> marked_direction() const { return marked_dir_; }
    void clear_mark();

    // ---- Camera discovery (no instance needed; any thread) ----
    static std::vector<int> list_available_cameras(int max_probe = 6);
    static bool camera_delivers_frames(int index);
    static int autodetect_default_index(const std::vector<int>& cam_indices);
    static std::vector<WindowsCamera> enumerate_windows_cameras();
    static std::vector<std::string> enumerate_dshow_names();
    static int match_camera_by_vid_pid(const std::vector<int>& cam_indices, const std::string& vid_pid);
    static bool vid_pid_present(const std::string& vid_pid);

Q_SIGNALS:
    // The new marked direction as a QVariantList of three doubles (x, y, z), or an invalid QVariant (none)
    // when the mark is cleared.
    void markedDirectionChanged(QVariant direction);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend struct DoaCameraWidgetAccess;  // tests

    double _now() const;
    const std::vector<std::array<float, 3>>& _grid_points();
    void _tick();
    void _tick_body();
    cv::Mat _grab_picture();
    void _draw_overlays(cv::Mat& picture);
    void _paint_status(QPixmap& pixmap) const;
    void _update_camera_fault(const std::shared_ptr<CaptureHandle>& cap, bool got_frame);
    cv::Point _project(double x, double y, double z, bool trim = true) const;
    void _draw_edge_arrow(cv::Mat& frame, double doa_x, double doa_y, double doa_z,
                          const std::array<int, 3>& color) const;
    void _load_calibration();
    std::optional<cv::Matx33d> _build_trim_rotation() const;
    std::uint64_t _begin_open();
    bool _open_camera(std::uint64_t generation);
    void _close_camera();
    void _log_camera_rate();
    void _paint_readout(QPixmap& pixmap) const;
    std::optional<QPointF> _frame_pixel_at(QPointF pos) const;

    std::optional<cv::Vec3d> marked_dir_;
    std::shared_ptr<DoaCanvasCaptureState> capture_;  // holds cap_, shared with the background threads
    std::atomic<int> cam_index_;
    std::optional<std::string> calibration_path_;
    std::optional<cv::Matx33d> mtx_;
    std::optional<cv::Vec4d> dist_;
    cv::Size calib_size_;

    std::shared_ptr<DoaTrackCell> doa_cell_;  // _latest_doa
    DoaCanvasTracks held_tracks_;
    double held_t_ = 0.0;
    double dot_hold_s_ = DOA_DOT_HOLD_S;
    bool show_grid_ = false;
    DoaCanvasTracks readout_tracks_;
    std::string grid_mode_ = "halfsphere";
    std::optional<std::vector<std::array<float, 3>>> grid_points_cache_;
    std::optional<QString> status_text_;
    std::optional<QString> error_text_;
    std::optional<QString> camera_fault_;        // drawn while it lasts
    std::optional<std::string> camera_problem_;  // the session's last camera failure, for the log
    std::weak_ptr<CaptureHandle> watched_;       // the capture the stall check follows
    double watched_since_ = 0.0;
    double watched_last_frame_ = 0.0;
    long long watched_frames_ = 0;
    int n_speakers_ = 1;

    QTimer* timer_ = nullptr;
    int frame_w_ = DEFAULT_CAM_SIZE.first;
    int frame_h_ = DEFAULT_CAM_SIZE.second;

    bool first_frame_logged_ = false;
    double first_frame_t0_ = 0.0;
    bool first_real_frame_ = false;
    std::optional<double> first_frame_dt_ms_;
    std::optional<cv::Mat> last_frame_;
    long long frames_read_ = 0;
    long long read_misses_ = 0;
    double rate_window_t0_ = 0.0;
    long long rate_window_frames_ = 0;
    bool slow_rate_logged_ = false;

    double trim_az_deg_ = 0.0;
    double trim_el_deg_ = 0.0;
    std::optional<cv::Matx33d> trim_rot_;
    std::shared_ptr<doa_take::DoaTakeWriter> take_writer_;

    CameraFactory factory_;
    const audio::MonotonicClock* clock_;
};

}  // namespace kvr::views
