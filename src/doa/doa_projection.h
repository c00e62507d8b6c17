#pragma once
// Puts a DoA direction onto the displayed camera picture and takes a point of the picture back to a direction;
// writes and reads directions as text; trims the dot in azimuth and elevation; places the edge arrow of a source
// that is off the picture. Every drawer of DoA overlays (the live camera window, the annotated videos of the
// offline pass) calls these same functions, so a replay shows exactly what was seen live.
//
// Frames: the array frame (+x right, +y up, +z ahead) is what callers pass and get; the camera frame is
// OpenCV's (+X right, +Y down, +Z forward) of the raw picture, (X, Y, Z) = (x, -y, z); the raw image has u right
// and v down; the displayed image is the raw one mirrored horizontally, column = (W - 1) - raw column.
//
// Pure functions of their arguments: no state, no I/O, no logging; reentrant, any thread may call them at the
// same time. "No result" is a value ((-1, -1) or an empty optional), never an exception, except where noted.
#include <opencv2/core.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kvr::doa_projection {

// The calibration size assumed when the calibration file records none (width, height in pixels).
inline const cv::Size CALIB_NATIVE{640, 480};

// The ground-truth marker: the cross drawn at a marked or labelled direction.
inline constexpr std::array<int, 3> GT_MARKER_COLOR{255, 255, 0};  // blue, green, red: cyan
inline constexpr int GT_MARKER_SIZE = 20;                          // pixels
inline constexpr int GT_MARKER_THICKNESS = 2;                      // pixels
// How far outside the picture (pixels, any side) a projected ground-truth point may lie and still get its cross.
inline constexpr int GT_EDGE_MARGIN = 50;

// ---- Projection ----

// The camera matrix `mtx` (measured at `calib_size`) for a frame of `frame_size`: fx and cx scaled by the width
// ratio, fy and cy by the height ratio (plain ratios, no half-pixel offset); the other entries unchanged. Equal
// sizes return `mtx` unchanged. Throws InvalidValueError when the sizes differ and the calibration width or
// height is zero (there is no ratio to scale by).
cv::Matx33d scale_intrinsics(const cv::Matx33d& mtx, cv::Size calib_size, cv::Size frame_size);

// The displayed pixel (px, py) of the array-frame direction (x, y, z) of any length, through the fisheye model
// (`mtx` at `calib_size`, the four coefficients `dist`) on a frame of `frame_size`, after the dot trim
// `trim_rot` (a camera-frame rotation from angle_trim_rotation) when given. (-1, -1) is the only "no pixel"
// value: no calibration, a direction on or behind the image plane (after the trim), or a projection that is
// not a finite pixel within the integer range. A pixel outside the frame is returned as it is: whether to draw
// it is the caller's decision. Throws as scale_intrinsics does.
cv::Point project_vector(const std::optional<cv::Matx33d>& mtx, const std::optional<cv::Vec4d>& dist, double x,
                         double y, double z, cv::Size frame_size, cv::Size calib_size,
                         const std::optional<cv::Matx33d>& trim_rot = std::nullopt);

// The unit array-frame direction seen at the displayed point (px, py) (fractions allowed): the exact inverse of
// project_vector for the same sizes and trim, so that project_vector of the result gives an integer pixel back.
// Empty without a calibration, when the undistortion fails, or for a ray of zero or non-finite length. Throws as
// scale_intrinsics does.
std::optional<cv::Vec3d> unproject_pixel(const std::optional<cv::Matx33d>& mtx, const std::optional<cv::Vec4d>& dist,
                                         double px, double py, cv::Size frame_size, cv::Size calib_size,
                                         const std::optional<cv::Matx33d>& trim_rot = std::nullopt);

// Azimuth and elevation of an array-frame direction of any length, degrees.
struct AzimuthElevation {
    double azimuth = 0.0;    // atan2(x, z): 0 straight ahead, positive to the right, +-180 behind
    double elevation = 0.0;  // atan2(y, hypot(x, z)): positive up, +-90 straight up or down
};
// The zero vector (and any vector along y) has azimuth 0.0.
AzimuthElevation azimuth_elevation(double x, double y, double z);

// ---- Direction text ----

// "(x, y, z)", each number in fixed notation with four decimals, exact ties to even, a minus sign kept on a
// value that rounds to zero: "(0.1234, -0.0500, 0.9910)". The form a marked direction is copied in and that
// ground-truth labels carry.
std::string format_direction(double x, double y, double z);

// Three numbers read from `text`: surrounding white space and any leading and trailing "()[]" characters are
// removed, commas count as white space, and exactly three decimal numbers must remain (sign, fraction and
// exponent optional; inf, infinity and nan in any case count as numbers). Empty for anything else.
std::optional<cv::Vec3d> parse_direction(std::string_view text);

// ---- Dot trim ----

// The camera-frame rotation R = Rx(e) * Ry(a), a = -az_deg and e = el_deg in radians, that moves the dot
// az_deg to the right and el_deg up on the displayed picture. Empty when both angles are zero (no trim).
std::optional<cv::Matx33d> angle_trim_rotation(double az_deg, double el_deg);

// The trim angles of a rotation built by angle_trim_rotation, degrees rounded to four decimals (ties to even);
// (0, 0) when there is no trim. Azimuths come back within +-180 and elevations within +-90.
struct TrimAngles {
    double az_deg = 0.0;
    double el_deg = 0.0;
};
TrimAngles trim_angles(const std::optional<cv::Matx33d>& trim_rot);

// The array-frame direction (x, y, z) with the trim applied (in the camera frame), back in the array frame;
// unchanged without a trim.
cv::Vec3d trimmed_direction(double x, double y, double z, const std::optional<cv::Matx33d>& trim_rot);

// ---- Edge arrow ----

// An arrow at the border of the displayed picture pointing toward a source whose dot is not on it; the
// arrowhead is at `tip`. Integer pixel points (column, row) of the displayed picture.
struct EdgeArrow {
    cv::Point base;
    cv::Point tip;
};

// The edge arrow for the array-frame direction (x, y, z) of any length, after the trim: the tip where the
// bearing from the frame's centre meets the border inset by `margin` pixels, the base `arrow_len` pixels back
// toward the centre. No calibration takes part: z counts only through the normalisation, so a source behind
// the camera gets an arrow too. Empty for a vector shorter than 1e-9 or a direction with no bearing on the
// picture (within 0.001 of straight ahead or behind). On a frame narrower than twice the margin that axis
// bounds nothing and the tip may lie up to 1,000,000 pixels out along the bearing.
std::optional<EdgeArrow> edge_arrow_points(double x, double y, double z, cv::Size frame_size, int margin = 20,
                                           int arrow_len = 25,
                                           const std::optional<cv::Matx33d>& trim_rot = std::nullopt);

}  // namespace kvr::doa_projection
