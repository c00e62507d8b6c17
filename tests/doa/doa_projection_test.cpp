// Fisheye projection of directions onto the displayed (mirrored) picture and back.
#include "doa/doa_projection.h"

#include "common/errors.h"
#include "doa/doa_calibration.h"
#include "doa_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvr::doa_projection {
namespace {

using doa_calibration::read_calibration;
using doa_calibration::read_calibration_size;

cv::Matx33d camera(double f, double cx, double cy) { return {f, 0, cx, 0, f, cy, 0, 0, 1}; }
const cv::Vec4d NO_DISTORTION(0, 0, 0, 0);
const cv::Vec4d SOME_DISTORTION(-0.02, 0.004, 0, 0);
const cv::Size VGA(640, 480);

TEST(ScaleIntrinsics, ScalesFocalLengthAndPrincipalPointByPlainRatios) {
    // A skew entry and an unusual last row show that only the four entries change.
    const cv::Matx33d mtx(300, 0.5, 320, 0, 310, 240, 0.1, 0.2, 1);
    EXPECT_EQ(scale_intrinsics(mtx, VGA, VGA), mtx);

    const cv::Matx33d doubled = scale_intrinsics(mtx, VGA, {1280, 960});
    EXPECT_EQ(doubled, cv::Matx33d(600, 0.5, 640, 0, 620, 480, 0.1, 0.2, 1));

    const cv::Matx33d shorter = scale_intrinsics(mtx, VGA, {640, 360});
    EXPECT_EQ(shorter, cv::Matx33d(300, 0.5, 320, 0, 310 * 0.75, 240 * 0.75, 0.1, 0.2, 1));
}

TEST(ScaleIntrinsics, ZeroCalibrationSideThrowsOnlyWhenSizesDiffer) {
    const cv::Matx33d mtx = camera(300, 320, 240);
    EXPECT_EQ(scale_intrinsics(mtx, {0, 0}, {0, 0}), mtx);
    EXPECT_THROW(scale_intrinsics(mtx, {0, 480}, VGA), InvalidValueError);
    EXPECT_THROW(scale_intrinsics(mtx, {640, 0}, VGA), InvalidValueError);
    // The projection functions let it through (outside their guarded steps) ...
    EXPECT_THROW(project_vector(mtx, NO_DISTORTION, 0, 0, 1, VGA, {0, 480}), InvalidValueError);
    EXPECT_THROW(unproject_pixel(mtx, NO_DISTORTION, 10, 10, VGA, {0, 480}), InvalidValueError);
    // ... except that a direction behind the camera is decided before any scaling.
    EXPECT_EQ(project_vector(mtx, NO_DISTORTION, 0, 0, -1, VGA, {0, 480}), cv::Point(-1, -1));
}

struct ProjectionCase {
    const char* name;
    cv::Matx33d mtx;
    cv::Vec3d direction;
    cv::Point expected;
};

TEST(ProjectVector, PixelsOfKnownDirections) {
    const ProjectionCase cases[] = {
        {"straight ahead at the principal point", camera(300, 320, 240), {0, 0, 1}, {319, 240}},
        {"longer vector, same pixel", camera(300, 320, 240), {0, 0, 2}, {319, 240}},
        {"fractional principal point rounds", camera(300, 325.6, 240), {0, 0, 1}, {639 - 326, 240}},
        {"a half rounds up", camera(300, 2.5, 240.5), {0, 0, 1}, {639 - 3, 241}},
        // r(t) is the integer part of t + 0.5, truncated toward zero: -0.7 gives 0, not -1.
        {"truncation toward zero", camera(300, -0.7, -0.7), {0, 0, 1}, {639, 0}},
        // Off the picture: returned as it is (-50 + 0.5 truncates toward zero, to -49).
        {"off the picture is returned as it is", camera(300, 1000, -50), {0, 0, 1}, {639 - 1000, -49}},
        {"exactly on the image plane", camera(300, 320, 240), {1, 0, 0}, {-1, -1}},
        {"behind", camera(300, 320, 240), {0, 0, -1}, {-1, -1}},
        {"not a number", camera(300, 320, 240), {std::nan(""), 0, 1}, {-1, -1}},
        {"infinite component", camera(300, 320, 240), {std::numeric_limits<double>::infinity(), 0, 1}, {-1, -1}},
        {"beyond the integer range", camera(1e12, 320, 240), {0.5, 0, 1}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(project_vector(c.mtx, NO_DISTORTION, c.direction[0], c.direction[1], c.direction[2], VGA, VGA),
                  c.expected);
    }
}

TEST(ProjectVector, NoCalibrationGivesNoPixel) {
    EXPECT_EQ(project_vector(std::nullopt, SOME_DISTORTION, 0, 0, 1, VGA, VGA), cv::Point(-1, -1));
    EXPECT_EQ(project_vector(camera(300, 320, 240), std::nullopt, 0, 0, 1, VGA, VGA), cv::Point(-1, -1));
    EXPECT_EQ(unproject_pixel(std::nullopt, SOME_DISTORTION, 319, 240, VGA, VGA), std::nullopt);
    EXPECT_EQ(unproject_pixel(camera(300, 320, 240), std::nullopt, 319, 240, VGA, VGA), std::nullopt);
}

TEST(ProjectVector, MirroredPictureAndUpwardElevation) {
    const cv::Matx33d mtx = camera(300, 320, 240);
    const cv::Point centre = project_vector(mtx, SOME_DISTORTION, 0, 0, 1, VGA, VGA);
    const cv::Point right = project_vector(mtx, SOME_DISTORTION, 0.2, 0, 1, VGA, VGA);
    const cv::Point up = project_vector(mtx, SOME_DISTORTION, 0, 0.2, 1, VGA, VGA);
    EXPECT_LT(right.x, centre.x);  // +x lands left of the displayed principal-point column
    EXPECT_EQ(right.y, centre.y);
    EXPECT_LT(up.y, centre.y);  // +y lands above cy
    EXPECT_EQ(up.x, centre.x);
}

TEST(ProjectVector, TrimMovesTheDotAndIsAppliedBeforeTheBehindTest) {
    const cv::Matx33d mtx = camera(300, 320, 240);
    const cv::Point centre = project_vector(mtx, SOME_DISTORTION, 0, 0, 1, VGA, VGA);
    EXPECT_GT(project_vector(mtx, SOME_DISTORTION, 0, 0, 1, VGA, VGA, angle_trim_rotation(5, 0)).x, centre.x);
    EXPECT_LT(project_vector(mtx, SOME_DISTORTION, 0, 0, 1, VGA, VGA, angle_trim_rotation(0, 5)).y, centre.y);

    // Just in front of the image plane; the trim turns it behind.
    EXPECT_NE(project_vector(mtx, SOME_DISTORTION, 1, 0, 0.01, VGA, VGA), cv::Point(-1, -1));
    EXPECT_EQ(project_vector(mtx, SOME_DISTORTION, 1, 0, 0.01, VGA, VGA, angle_trim_rotation(-5, 0)),
              cv::Point(-1, -1));
}

TEST(UnprojectPixel, PrincipalPointIsStraightAheadAndResultsAreUnitVectors) {
    const cv::Matx33d mtx = camera(330, 319.5, 239.5);
    const auto ahead = unproject_pixel(mtx, SOME_DISTORTION, 639 - 319.5, 239.5, VGA, VGA);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR((*ahead)[0], 0, 1e-12);
    EXPECT_NEAR((*ahead)[1], 0, 1e-12);
    EXPECT_NEAR((*ahead)[2], 1, 1e-12);
    // A fractional point is taken as it is, and a point off the picture still has a direction.
    for (const cv::Point2d p : {cv::Point2d(10.25, 400.75), cv::Point2d(-30, -20), cv::Point2d(700, 500)}) {
        const auto d = unproject_pixel(mtx, SOME_DISTORTION, p.x, p.y, VGA, VGA);
        ASSERT_TRUE(d);
        EXPECT_NEAR(cv::norm(*d), 1.0, 1e-12);
        EXPECT_GT((*d)[2], 0);
    }
}

// Every integer pixel of the picture goes to a unit direction that projects back onto that very pixel.
void expect_round_trip(const doa_calibration::StoredCalibration& calibration, cv::Size calib_size, cv::Size frame_size,
                       const std::optional<cv::Matx33d>& trim) {
    ASSERT_TRUE(calibration.mtx && calibration.dist);
    int failures = 0;
    for (int py = 0; py < frame_size.height; ++py) {
        for (int px = 0; px < frame_size.width; ++px) {
            const auto d = unproject_pixel(calibration.mtx, calibration.dist, px, py, frame_size, calib_size, trim);
            const cv::Point back = d ? project_vector(calibration.mtx, calibration.dist, (*d)[0], (*d)[1], (*d)[2],
                                                      frame_size, calib_size, trim)
                                     : cv::Point(-2, -2);
            const bool unit = d && std::fabs(cv::norm(*d) - 1.0) < 1e-12;
            if ((back != cv::Point(px, py) || !unit) && ++failures <= 5)
                ADD_FAILURE() << "pixel (" << px << ", " << py << ") came back as (" << back.x << ", " << back.y << ")"
                              << (unit ? "" : " from a direction that is not a unit vector");
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(RoundTrip, EveryPixelOfAVgaFrame) {
    const auto calibration = read_calibration(doa_test::shipped_calibration(doa_test::HALVEK));
    expect_round_trip(calibration, VGA, VGA, std::nullopt);
}

TEST(RoundTrip, EveryPixelOfAVgaFrameWithATrim) {
    const auto calibration = read_calibration(doa_test::shipped_calibration(doa_test::HALVEK));
    expect_round_trip(calibration, VGA, VGA, angle_trim_rotation(5, -3));
}

TEST(RoundTrip, EveryPixelOfAReducedFrameFromAHighDefinitionCalibration) {
    const auto path = doa_test::shipped_calibration(doa_test::DRASKEN_BOARD);
    const auto calib_size = read_calibration_size(path);
    ASSERT_EQ(calib_size, cv::Size(1280, 720));
    expect_round_trip(read_calibration(path), *calib_size, {640, 360}, std::nullopt);
}

TEST(AzimuthElevation, Table) {
    const struct {
        cv::Vec3d v;
        double azimuth, elevation;
    } cases[] = {
        {{0, 0, 1}, 0.0, 0.0},    {{1, 1, 0}, 90.0, 45.0}, {{2, 2, 0}, 90.0, 45.0},        {{0, 1, 0}, 0.0, 90.0},
        {{0, 0, -1}, 180.0, 0.0}, {{0, 0, 0}, 0.0, 0.0},   {{-0.0, -1, -0.0}, 0.0, -90.0}, {{-1, 0, 0}, -90.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.v));
        const auto ae = azimuth_elevation(c.v[0], c.v[1], c.v[2]);
        EXPECT_DOUBLE_EQ(ae.azimuth, c.azimuth);
        EXPECT_DOUBLE_EQ(ae.elevation, c.elevation);
    }
}

}  // namespace
}  // namespace kvr::doa_projection
