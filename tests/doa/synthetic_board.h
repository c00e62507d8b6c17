#pragma once
// Synthetic chessboard views: a 9x6-inner-corner board of 25 mm squares, rendered through a known fisheye
// camera (fx = fy = 300, cx 320, cy 240, k = (-0.02, 0.01, 0, 0)) on a 640x480 grey frame. Each square's edges
// are projected point by point (so they bend as the lens bends them) and filled with anti-aliasing.
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace kvr::doa_test {

inline const cv::Matx33d TRUE_CAMERA(300, 0, 320, 0, 300, 240, 0, 0, 1);
inline const cv::Vec4d TRUE_DISTORTION(-0.02, 0.01, 0, 0);
inline const cv::Size FRAME(640, 480);
inline const cv::Size BOARD(9, 6);
inline constexpr double SQUARE = 0.025;

struct BoardPose {
    cv::Vec3d rvec;  // Rodrigues rotation of the board
    cv::Vec3d tvec;  // board origin in the camera frame, metres
};

// The board turned by `rvec` with its centre at `centre` (camera frame, metres).
inline BoardPose board_pose(const cv::Vec3d& rvec, const cv::Vec3d& centre) {
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    const cv::Vec3d board_centre((BOARD.width - 1) * SQUARE / 2, (BOARD.height - 1) * SQUARE / 2, 0);
    return {rvec, centre - r * board_centre};
}

// Fifteen varied poses: tilted up to about 30 degrees either way, rolled, at 0.26 to 0.40 m, off-centre.
inline std::vector<BoardPose> varied_poses() {
    std::vector<BoardPose> poses;
    for (int v = 0; v < 15; ++v) {
        const cv::Vec3d rvec((v % 4 - 1.5) * 0.35, (v / 4 - 1.5) * 0.3, 0.1 * (v % 3));
        const cv::Vec3d centre(0.03 * (v % 5 - 2), 0.02 * (v % 3 - 1), 0.28 + 0.03 * (v % 4));
        poses.push_back(board_pose(rvec, centre));
    }
    return poses;
}

inline std::vector<cv::Point2d> project(const std::vector<cv::Point3d>& points, const BoardPose& pose) {
    std::vector<cv::Point2d> image;
    cv::fisheye::projectPoints(points, image, pose.rvec, pose.tvec, TRUE_CAMERA, TRUE_DISTORTION);
    return image;
}

// The exact image positions of the inner corners, row by row.
inline std::vector<cv::Point2f> true_corners(const BoardPose& pose) {
    std::vector<cv::Point3d> model;
    for (int r = 0; r < BOARD.height; ++r)
        for (int c = 0; c < BOARD.width; ++c) model.emplace_back(c * SQUARE, r * SQUARE, 0);
    std::vector<cv::Point2f> corners;
    for (const auto& p : project(model, pose)) corners.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    return corners;
}

// The board in the frame: a white sheet with a one-square border around black and white squares, on grey.
inline cv::Mat render_board(const BoardPose& pose) {
    cv::Mat frame(FRAME, CV_8UC3, cv::Scalar(128, 128, 128));
    const auto fill = [&](double x0, double y0, double x1, double y1, const cv::Scalar& colour) {
        constexpr int steps = 8;  // points per edge
        std::vector<cv::Point3d> outline;
        for (int k = 0; k < steps; ++k) outline.emplace_back(x0 + (x1 - x0) * k / steps, y0, 0);
        for (int k = 0; k < steps; ++k) outline.emplace_back(x1, y0 + (y1 - y0) * k / steps, 0);
        for (int k = 0; k < steps; ++k) outline.emplace_back(x1 - (x1 - x0) * k / steps, y1, 0);
        for (int k = 0; k < steps; ++k) outline.emplace_back(x0, y1 - (y1 - y0) * k / steps, 0);
        constexpr int shift = 4;  // sixteenths of a pixel
        std::vector<cv::Point> polygon;
        for (const auto& p : project(outline, pose)) polygon.emplace_back(cvRound(p.x * 16), cvRound(p.y * 16));
        cv::fillPoly(frame, std::vector<std::vector<cv::Point>>{polygon}, colour, cv::LINE_AA, shift);
    };
    // Squares span columns -1..9 and rows -1..6 of the corner grid; the sheet one square more.
    fill(-2 * SQUARE, -2 * SQUARE, (BOARD.width + 2) * SQUARE, (BOARD.height + 2) * SQUARE, cv::Scalar::all(255));
    for (int r = -1; r < BOARD.height; ++r)
        for (int c = -1; c < BOARD.width; ++c)
            if (((r + c) & 1) == 0)
                fill(c * SQUARE, r * SQUARE, (c + 1) * SQUARE, (r + 1) * SQUARE, cv::Scalar::all(0));
    return frame;
}

// A board seen almost exactly edge-on: its rows collapse onto one image line (a hundredth of a pixel apart),
// its corners 20 px apart along it. OpenCV's condition check names such a view whatever the other views are.
inline std::vector<cv::Point2f> edge_on_corners() {
    std::vector<cv::Point2f> corners;
    for (int r = 0; r < BOARD.height; ++r)
        for (int c = 0; c < BOARD.width; ++c) corners.emplace_back(200.0f + 20.0f * c, 200.0f + 0.01f * r);
    return corners;
}

}  // namespace kvr::doa_test
