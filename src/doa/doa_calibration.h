#pragma once
// The fisheye camera calibration of a DoA-camera kit: its file doa_camera_calibration.json (read as JSON or XML,
// told apart by content; written as JSON), the record a solve produces, and the chessboard collector that
// measures a new calibration from raw (unmirrored) camera frames.
//
// The file functions are stateless and reentrant: any thread may call them. They never throw: reading gives the
// unreadable result (or no size), writing returns false; each failure worth telling writes one flushed line,
// tagged "[doa-calib]", to standard error. A ChessboardCollector is used by one thread at a time.
#include <opencv2/core.hpp>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvr::doa_calibration {

// Frame conventions recorded in the file (informational: nothing changes the projection by them).
inline constexpr const char* FRAME_CONVENTION_UNFLIPPED = "unflipped";              // measured on raw frames
inline constexpr const char* FRAME_CONVENTION_LEGACY_MIRRORED = "legacy-mirrored";  // measured on mirrored frames

// The chessboard collection.
inline constexpr int DEFAULT_BOARD_COLS = 9;            // inner corners along a board row
inline constexpr int DEFAULT_BOARD_ROWS = 6;            // inner corners along a board column
inline constexpr double DEFAULT_SQUARE_SIZE_M = 0.025;  // edge of one square, metres
inline constexpr int MIN_VIEWS = 5;                     // fewest banked views a solve accepts
inline constexpr int RECOMMENDED_VIEWS = 15;            // views recommended to the user
inline constexpr double AUTO_CAPTURE_INTERVAL_S = 0.5;  // least time between two automatic captures, seconds
inline constexpr double RMS_WARN_PX = 1.0;              // reprojection error above which a result is suspect

// One solved fisheye calibration.
struct CalibrationResult {
    CalibrationResult(const cv::Matx33d& mtx, const cv::Vec4d& dist, double rms, int n_views, cv::Size image_size)
        : mtx(mtx), dist(dist), rms(rms), n_views(n_views), image_size(image_size) {}

    cv::Matx33d mtx;      // fx, 0, cx / 0, fy, cy / 0, 0, 1 (pixels)
    cv::Vec4d dist;       // the four coefficients of OpenCV's fisheye model
    double rms;           // RMS reprojection error of the solve, pixels
    int n_views;          // views that went into the solve
    cv::Size image_size;  // (width, height) of the frames the views came from, pixels

    // True when rms is above RMS_WARN_PX (an error of exactly 1.0 px is not suspect).
    bool suspect() const { return rms > RMS_WARN_PX; }
};

// What read_calibration found. A caller without both `mtx` and `dist` has no calibration and draws no dot.
struct StoredCalibration {
    std::optional<cv::Matx33d> mtx;  // absent when the node is missing
    std::optional<cv::Vec4d> dist;   // absent when the node is missing
    std::optional<double> rms;       // absent when the node is missing or empty
    std::string frame_convention;    // empty when not recorded
};

// The calibration in the file at `path`. Unreadable (everything absent, empty convention) when the file cannot
// be opened (silently), or when it cannot be parsed, is neither a JSON nor an XML document, or holds a `mtx`
// that is not a finite 3x3 matrix or a `dist` that is not four finite values (one "read failed" line).
StoredCalibration read_calibration(const std::filesystem::path& path);

// The frame size (width, height) the calibration was measured at, when the file records a positive one
// (values truncated to integers). Empty for an empty path, a missing or unreadable file, a missing node, or a
// size that is not positive or beyond the int range. Never logs.
std::optional<cv::Size> read_calibration_size(const std::filesystem::path& path);

// Stores `result` at `path` (the format follows the file name's extension: ".json" writes JSON), creating the
// missing folders. The file is written beside the target under a temporary name and then renamed over it, so a
// failed write leaves any previous file as it was. Returns false after one "[doa-calib]" line on failure.
bool write_calibration(const std::filesystem::path& path, const CalibrationResult& result,
                       const std::string& frame_convention = FRAME_CONVENTION_UNFLIPPED);

// Finds a printed chessboard in raw camera frames, banks the views its owner keeps, and fits OpenCV's fisheye
// model to them. Frames are the camera's raw frames, never the mirrored picture, so results are stored with the
// "unflipped" convention. Reads no clock: automatic capture runs on the caller's times. Not thread-safe: one
// thread at a time; solve() runs the fits on the caller's thread.
class ChessboardCollector final {
public:
    using Corners = std::vector<cv::Point2f>;  // refined corners, pixels, row by row as the detector orders them

    // `board_cols` x `board_rows` inner corners, squares of `square_size_m` metres.
    explicit ChessboardCollector(int board_cols = DEFAULT_BOARD_COLS, int board_rows = DEFAULT_BOARD_ROWS,
                                 double square_size_m = DEFAULT_SQUARE_SIZE_M);

    // The board's refined corners in one 8-bit three-channel BGR frame, or empty when the board is not in it or
    // detection failed (one "detect failed" line). Remembers the frame size of a success; banks nothing.
    std::optional<Corners> detect(const cv::Mat& frame_bgr);

    // Banks one view and returns the number of banked views. Throws InvalidValueError, banking nothing, when the
    // number of corners is not the board's.
    int add_view(const Corners& corners);

    // Banks `corners` when given and at least AUTO_CAPTURE_INTERVAL_S seconds have passed (on the caller's
    // clock) since the last automatic capture; the first one after construction or clear() always banks.
    // Throws as add_view does.
    bool maybe_auto_capture(const std::optional<Corners>& corners, double now);

    int n_views() const { return static_cast<int>(img_points_.size()); }
    bool can_solve() const { return n_views() >= MIN_VIEWS; }
    // Forgets every banked view and the last automatic capture; the frame size stays.
    void clear();

    // Fits the banked views (leaving them unchanged): the result, or none, and a message fit to show the user.
    // Solver failures never escape.
    std::pair<std::optional<CalibrationResult>, std::string> solve() const;

    cv::Size board_size() const { return board_size_; }
    double square_size_m() const { return square_size_m_; }
    // Frame size of the most recent successful detection; not cleared by clear().
    std::optional<cv::Size> image_size() const { return image_size_; }

private:
    cv::Size board_size_;
    double square_size_m_;
    std::optional<cv::Size> image_size_;
    std::vector<std::vector<cv::Point3d>> obj_points_;  // the board model, one copy per banked view
    std::vector<std::vector<cv::Point2d>> img_points_;  // the corners of each banked view
    double last_capture_t_ = -std::numeric_limits<double>::infinity();
};

}  // namespace kvr::doa_calibration
