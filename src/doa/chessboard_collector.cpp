#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/text_forms.h"
#include "doa/doa_calibration.h"
#include "doa/doa_calibration_internal.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <limits>

namespace kvr::doa_calibration {

namespace detail {

const cv::TermCriteria& fit_criteria() {
    static const cv::TermCriteria criteria(cv::TermCriteria::EPS + cv::TermCriteria::MAX_ITER, 100, 1e-6);
    return criteria;
}

std::vector<cv::Point3d> board_model(cv::Size board_size, double square_size_m) {
    std::vector<cv::Point3d> model;
    model.reserve(static_cast<std::size_t>(board_size.area()));
    for (int r = 0; r < board_size.height; ++r)
        for (int c = 0; c < board_size.width; ++c) model.emplace_back(c * square_size_m, r * square_size_m, 0.0);
    return model;
}

FisheyeFit fisheye_calibrate(const ObjectPoints& object_points, const ImagePoints& image_points, cv::Size image_size,
                             int flags, const cv::TermCriteria& criteria) {
    // No initial guess is asked for: the zeros are only room for the outputs. The per-view poses are not kept.
    cv::Mat camera_matrix = cv::Mat::zeros(3, 3, CV_64F);
    cv::Mat dist = cv::Mat::zeros(4, 1, CV_64F);
    FisheyeFit fit;
    fit.rms = cv::fisheye::calibrate(object_points, image_points, image_size, camera_matrix, dist, cv::noArray(),
                                     cv::noArray(), flags, criteria);
    camera_matrix.convertTo(camera_matrix, CV_64F);
    dist.convertTo(dist, CV_64F);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) fit.camera_matrix(r, c) = camera_matrix.at<double>(r, c);
    for (int k = 0; k < 4; ++k) fit.dist[k] = dist.at<double>(k);
    return fit;
}

std::optional<long long> ill_conditioned_view(std::string_view error_text) {
    constexpr std::string_view marker = "input array ";
    for (auto pos = error_text.find(marker); pos != std::string_view::npos; pos = error_text.find(marker, pos + 1)) {
        std::size_t i = pos + marker.size();
        if (i >= error_text.size() || error_text[i] < '0' || error_text[i] > '9') continue;
        long long number = 0;
        for (; i < error_text.size() && error_text[i] >= '0' && error_text[i] <= '9'; ++i)
            number = number > std::numeric_limits<int>::max() ? number : number * 10 + (error_text[i] - '0');
        return number;
    }
    return std::nullopt;
}

std::optional<ViewFit> solve_dropping_bad_views(const ObjectPoints& object_points, const ImagePoints& image_points,
                                                cv::Size image_size, const FisheyeSolver& solver) {
    // One ill-conditioned view (a board held edge-on, say) costs that view, not the whole solve.
    ObjectPoints objects = object_points;
    ImagePoints images = image_points;
    int dropped = 0;
    while (static_cast<int>(images.size()) >= MIN_VIEWS) {
        const int n = static_cast<int>(images.size());
        try {
            const FisheyeFit fit = solver(objects, images, image_size, FIT_FLAGS_CHECKED, fit_criteria());
            return ViewFit{fit.rms, fit.camera_matrix, fit.dist, n, dropped};
        } catch (const std::exception& error) {
            const auto view = ill_conditioned_view(error.what());
            if (!view || *view < 0 || *view >= n) break;
            objects.erase(objects.begin() + *view);
            images.erase(images.begin() + *view);
            ++dropped;
        } catch (...) {
            break;
        }
    }
    // The fall-back: every banked view, without the condition check.
    try {
        const FisheyeFit fit = solver(object_points, image_points, image_size, FIT_FLAGS_FALLBACK, fit_criteria());
        return ViewFit{fit.rms, fit.camera_matrix, fit.dist, static_cast<int>(image_points.size()), 0};
    } catch (const std::exception& error) {
        diagnostic("[doa-calib] solve failed even without CHECK_COND: " + failure_message(error));
    } catch (...) {
        diagnostic("[doa-calib] solve failed even without CHECK_COND: unknown error");
    }
    return std::nullopt;
}

namespace {

// "s" unless the count is 1.
const char* plural(long long count) { return count == 1 ? "" : "s"; }

}  // namespace

std::pair<std::optional<CalibrationResult>, std::string> solve_views(const ObjectPoints& object_points,
                                                                     const ImagePoints& image_points,
                                                                     const std::optional<cv::Size>& image_size,
                                                                     const FisheyeSolver& solver) {
    const auto n = static_cast<long long>(image_points.size());
    if (n < MIN_VIEWS)
        return {std::nullopt, "Only " + std::to_string(n) + " view" + plural(n) + " captured \u2014 need at least " +
                                  std::to_string(MIN_VIEWS) + " (" + std::to_string(RECOMMENDED_VIEWS) +
                                  "+ recommended)."};
    if (!image_size) return {std::nullopt, "No frame size recorded \u2014 capture a view first."};
    const auto fit = solve_dropping_bad_views(object_points, image_points, *image_size, solver);
    if (!fit)
        return {std::nullopt,
                "Calibration failed: no usable combination of the captured views. Recapture, varying the board's "
                "angle and distance more between shots."};

    CalibrationResult result(fit->camera_matrix, fit->dist, fit->rms, fit->views_used, *image_size);
    std::string message = "Calibrated from " + std::to_string(fit->views_used) + " view" + plural(fit->views_used) +
                          " \u2014 reprojection error " + text_forms::format_fixed(result.rms, 3) + " px.";
    if (fit->views_dropped > 0)
        message += " Discarded " + std::to_string(fit->views_dropped) + " ill-conditioned view" +
                   plural(fit->views_dropped) + ".";
    if (result.suspect())
        message += " That's above " + text_forms::format_fixed(RMS_WARN_PX, 1) +
                   " px; consider recapturing with a flatter board and more varied poses.";
    return {std::move(result), std::move(message)};
}

}  // namespace detail

ChessboardCollector::ChessboardCollector(int board_cols, int board_rows, double square_size_m)
    : board_size_(board_cols, board_rows), square_size_m_(square_size_m) {}

std::optional<ChessboardCollector::Corners> ChessboardCollector::detect(const cv::Mat& frame_bgr) {
    try {
        cv::Mat grey;
        cv::cvtColor(frame_bgr, grey, cv::COLOR_BGR2GRAY);
        Corners corners;
        const int flags = cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE | cv::CALIB_CB_FAST_CHECK;
        if (!cv::findChessboardCorners(grey, board_size_, corners, flags) || corners.empty()) return std::nullopt;
        cv::cornerSubPix(grey, corners, cv::Size(5, 5), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::MAX_ITER, 30, 0.001));
        image_size_ = grey.size();
        return corners;
    } catch (const std::exception& error) {
        diagnostic("[doa-calib] detect failed: " + detail::describe_failure(error));
    } catch (...) {
        diagnostic("[doa-calib] detect failed: unknown error");
    }
    return std::nullopt;
}

int ChessboardCollector::add_view(const Corners& corners) {
    // A view with another number of corners would make every later fit fail until clear().
    if (static_cast<int>(corners.size()) != board_size_.area())
        throw InvalidValueError("a view needs " + std::to_string(board_size_.area()) + " corners; got " +
                                std::to_string(corners.size()));
    obj_points_.push_back(detail::board_model(board_size_, square_size_m_));
    img_points_.emplace_back(corners.begin(), corners.end());
    return n_views();
}

bool ChessboardCollector::maybe_auto_capture(const std::optional<Corners>& corners, double now) {
    if (!corners) return false;
    if (now - last_capture_t_ < AUTO_CAPTURE_INTERVAL_S) return false;
    add_view(*corners);  // a refused view is no capture: the time is kept only for a banked one
    last_capture_t_ = now;
    return true;
}

void ChessboardCollector::clear() {
    obj_points_.clear();
    img_points_.clear();
    last_capture_t_ = -std::numeric_limits<double>::infinity();
}

std::pair<std::optional<CalibrationResult>, std::string> ChessboardCollector::solve() const {
    return detail::solve_views(obj_points_, img_points_, image_size_, detail::fisheye_calibrate);
}

}  // namespace kvr::doa_calibration
