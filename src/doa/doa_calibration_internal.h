#pragma once
// Internals of the camera calibration module, reachable from its tests: the diagnostic line, the check that
// keeps documents OpenCV's parsers cannot take safely away from them, and the collector's fit with view
// dropping behind an injectable fisheye solver. Pure functions unless noted; any thread may call them.
#include "doa/doa_calibration.h"

#include <opencv2/core.hpp>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::doa_calibration::detail {

// A failure's message on one line: line breaks turned into blanks, trailing white space removed.
std::string failure_message(const std::exception& error);
// "<type>: <message>" of a failure for a log line: the short name of the exception's type ("cv::Exception" for
// OpenCV's errors) and failure_message.
std::string describe_failure(const std::exception& error);

// Why `document` is not a calibration document OpenCV's FileStorage may be given, or empty when it may: it
// must start with "{" (JSON) or "<?xml" (XML), be well formed in that format, nest at most 32 levels deep and
// hold no NUL byte. OpenCV's own parsers crash on deeply nested or truncated input, so nothing else reaches them.
std::optional<std::string> calibration_document_problem(std::string_view document);

// ---- Chessboard fit ----

using ObjectPoints = std::vector<std::vector<cv::Point3d>>;
using ImagePoints = std::vector<std::vector<cv::Point2d>>;

// Fisheye flags and criteria of the fit: RECOMPUTE_EXTRINSIC | CHECK_COND | FIX_SKEW, and the fall-back
// without the condition check; at most 100 iterations or a change below 1e-6.
inline constexpr int FIT_FLAGS_CHECKED = 2 | 4 | 8;
inline constexpr int FIT_FLAGS_FALLBACK = 2 | 8;
const cv::TermCriteria& fit_criteria();

// The board model: corner k = r * cols + c at (c * square, r * square, 0) metres.
std::vector<cv::Point3d> board_model(cv::Size board_size, double square_size_m);

// One fisheye fit: what cv::fisheye::calibrate returns besides the per-view poses.
struct FisheyeFit {
    double rms = 0.0;
    cv::Matx33d camera_matrix;
    cv::Vec4d dist;
};
// A fisheye solver: throws on failure, naming an ill-conditioned view as OpenCV does ("... input array N").
using FisheyeSolver = std::function<FisheyeFit(const ObjectPoints&, const ImagePoints&, cv::Size image_size, int flags,
                                               const cv::TermCriteria& criteria)>;
// OpenCV's cv::fisheye::calibrate from zero starting values.
FisheyeFit fisheye_calibrate(const ObjectPoints& object_points, const ImagePoints& image_points, cv::Size image_size,
                             int flags, const cv::TermCriteria& criteria);

// The view N that a solver error names as "input array N" (its first occurrence), or empty.
std::optional<long long> ill_conditioned_view(std::string_view error_text);

// The outcome of a fit with view dropping.
struct ViewFit {
    double rms = 0.0;
    cv::Matx33d camera_matrix;
    cv::Vec4d dist;
    int views_used = 0;
    int views_dropped = 0;
};
// Fits with the condition check, leaving out each view the solver names as ill-conditioned while at least
// MIN_VIEWS remain, then falls back to one fit of all views without the check. Empty (after one log line) when
// the fall-back fails too. Never throws for a solver failure; the given views are not changed.
std::optional<ViewFit> solve_dropping_bad_views(const ObjectPoints& object_points, const ImagePoints& image_points,
                                                cv::Size image_size, const FisheyeSolver& solver);

// ChessboardCollector::solve on the given banked views and frame size, through `solver`.
std::pair<std::optional<CalibrationResult>, std::string> solve_views(const ObjectPoints& object_points,
                                                                     const ImagePoints& image_points,
                                                                     const std::optional<cv::Size>& image_size,
                                                                     const FisheyeSolver& solver);

}  // namespace kvr::doa_calibration::detail
