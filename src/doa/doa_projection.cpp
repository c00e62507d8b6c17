#include "doa/doa_projection.h"

#include "common/errors.h"
#include "common/text_forms.h"

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace kvr::doa_projection {

namespace {

// The degree conversions of Python's math module (one multiplication each), so angles match to the last bit.
constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;
constexpr double RAD_TO_DEG = 180.0 / 3.14159265358979323846;

const cv::Point NO_PIXEL{-1, -1};

// The Euclidean length, summed in x, y, z order.
double length3(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// A pixel coordinate that is already a whole number, or empty when it is not finite or beyond the int range.
std::optional<int> to_pixel(double whole) {
    if (!std::isfinite(whole) || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(whole);
}

// The array-frame vector (x, y, z) in the camera frame, trimmed when a trim is given.
cv::Vec3d camera_vector(double x, double y, double z, const std::optional<cv::Matx33d>& trim_rot) {
    const cv::Vec3d v(x, -y, z);
    return trim_rot ? cv::Vec3d(*trim_rot * v) : v;
}

}  // namespace

// ---- Projection ----

cv::Matx33d scale_intrinsics(const cv::Matx33d& mtx, cv::Size calib_size, cv::Size frame_size) {
    if (frame_size == calib_size) return mtx;
    if (calib_size.width == 0 || calib_size.height == 0)
        throw InvalidValueError("calibration size " + std::to_string(calib_size.width) + "x" +
                                std::to_string(calib_size.height) + " has no width or height to scale from");
    const double sx = static_cast<double>(frame_size.width) / calib_size.width;
    const double sy = static_cast<double>(frame_size.height) / calib_size.height;
    cv::Matx33d k = mtx;
    k(0, 0) *= sx;
    k(0, 2) *= sx;
    k(1, 1) *= sy;
    k(1, 2) *= sy;
    return k;
}

cv::Point project_vector(const std::optional<cv::Matx33d>& mtx, const std::optional<cv::Vec4d>& dist, double x,
                         double y, double z, cv::Size frame_size, cv::Size calib_size,
                         const std::optional<cv::Matx33d>& trim_rot) {
    if (!mtx || !dist) return NO_PIXEL;
    const cv::Vec3d v = camera_vector(x, y, z, trim_rot);
    // On or behind the image plane (the trimmed vector; no tolerance).
    if (!(v[2] > 0.0)) return NO_PIXEL;
    const cv::Matx33d k = scale_intrinsics(*mtx, calib_size, frame_size);

    // One three-channel float32 point, not normalised; the output is the matching two-channel float32 point.
    cv::Vec3f object(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    cv::Vec2f image;
    try {
        cv::Mat object_mat(1, 1, CV_32FC3, object.val);
        cv::Mat image_mat(1, 1, CV_32FC2, image.val);
        cv::fisheye::projectPoints(object_mat, image_mat, cv::Vec3d(0, 0, 0), cv::Vec3d(0, 0, 0), k, *dist);
        if (image_mat.data != reinterpret_cast<uchar*>(image.val)) image = image_mat.at<cv::Vec2f>(0, 0);
    } catch (const std::exception&) {
        return NO_PIXEL;
    }
    // Nearest pixel as the integer part of t + 0.5 (truncation toward zero: -0.7 gives 0), then the mirror.
    const double u = image[0];
    const double v_img = image[1];
    const auto column = to_pixel((frame_size.width - 1.0) - std::trunc(u + 0.5));
    const auto row = to_pixel(std::trunc(v_img + 0.5));
    if (!column || !row) return NO_PIXEL;
    return {*column, *row};
}

std::optional<cv::Vec3d> unproject_pixel(const std::optional<cv::Matx33d>& mtx, const std::optional<cv::Vec4d>& dist,
                                         double px, double py, cv::Size frame_size, cv::Size calib_size,
                                         const std::optional<cv::Matx33d>& trim_rot) {
    if (!mtx || !dist) return std::nullopt;
    // Undo the mirror, without rounding.
    cv::Vec2d distorted((frame_size.width - 1.0) - px, py);
    const cv::Matx33d k = scale_intrinsics(*mtx, calib_size, frame_size);

    // The normalised image point (X / Z, Y / Z), with the library's default iteration criteria.
    cv::Vec2d normalised;
    try {
        cv::Mat distorted_mat(1, 1, CV_64FC2, distorted.val);
        cv::Mat normalised_mat(1, 1, CV_64FC2, normalised.val);
        cv::fisheye::undistortPoints(distorted_mat, normalised_mat, k, *dist);
        if (normalised_mat.data != reinterpret_cast<uchar*>(normalised.val))
            normalised = normalised_mat.at<cv::Vec2d>(0, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    cv::Vec3d ray(normalised[0], normalised[1], 1.0);
    if (trim_rot) ray = trim_rot->t() * ray;  // the inverse rotation
    const double n = length3(ray[0], ray[1], ray[2]);
    if (!(n > 0.0) || !std::isfinite(n)) return std::nullopt;
    return cv::Vec3d(ray[0] / n, -(ray[1] / n), ray[2] / n);
}

AzimuthElevation azimuth_elevation(double x, double y, double z) {
    const double azimuth = (x == 0.0 && z == 0.0) ? 0.0 : std::atan2(x, z) * RAD_TO_DEG;
    const double elevation = std::atan2(y, std::hypot(x, z)) * RAD_TO_DEG;
    return {azimuth, elevation};
}

// ---- Direction text ----

std::string format_direction(double x, double y, double z) {
    using text_forms::format_fixed;
    return "(" + format_fixed(x, 4) + ", " + format_fixed(y, 4) + ", " + format_fixed(z, 4) + ")";
}

namespace {

// Python's str.split() with no argument: pieces between runs of white space (Python's definition, via
// text_forms::strip), empty pieces dropped.
std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = std::string_view::npos;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string_view ch = text.substr(i, len);
        const bool space = text_forms::strip(ch).empty();
        if (space && start != std::string_view::npos) {
            pieces.push_back(text.substr(start, i - start));
            start = std::string_view::npos;
        } else if (!space && start == std::string_view::npos) {
            start = i;
        }
        i += ch.size();
    }
    if (start != std::string_view::npos) pieces.push_back(text.substr(start));
    return pieces;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as Python's float() reads one (without its underscores): [sign] (digits [. [digits]] |
// . digits) [(e|E) [sign] digits], or [sign] inf, infinity or nan in any case. Correctly rounded; a value too
// large for a double is an infinity and one too small a zero, of the number's sign.
std::optional<double> parse_number(std::string_view piece) {
    const bool negative = !piece.empty() && piece.front() == '-';
    if (!piece.empty() && (piece.front() == '-' || piece.front() == '+')) piece.remove_prefix(1);
    const std::string word = text_forms::ascii_lower(piece);
    if (word == "inf" || word == "infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (word == "nan") return std::numeric_limits<double>::quiet_NaN();

    std::size_t i = 0;
    std::size_t digits = 0;
    long long lead_exponent = 0;  // decimal exponent of the first significant digit
    bool significant = false;
    bool fraction = false;
    for (; i < piece.size() && (is_digit(piece[i]) || (piece[i] == '.' && !fraction)); ++i) {
        if (piece[i] == '.') {
            fraction = true;
            continue;
        }
        ++digits;
        if (!significant && piece[i] != '0') significant = true;
        if (significant && !fraction) ++lead_exponent;
        if (!significant && fraction) --lead_exponent;
    }
    if (digits == 0) return std::nullopt;
    long long exponent = 0;
    if (i < piece.size() && (piece[i] == 'e' || piece[i] == 'E')) {
        std::size_t j = i + 1;
        const bool exponent_negative = j < piece.size() && piece[j] == '-';
        if (j < piece.size() && (piece[j] == '-' || piece[j] == '+')) ++j;
        if (j == piece.size()) return std::nullopt;
        for (; j < piece.size() && is_digit(piece[j]); ++j)
            if (exponent < 100000) exponent = exponent * 10 + (piece[j] - '0');
        if (exponent_negative) exponent = -exponent;
        i = j;
    }
    if (i != piece.size()) return std::nullopt;

    double value = 0.0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the double range: the magnitude says which way (the first significant digit's exponent).
        value = significant && lead_exponent + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<cv::Vec3d> parse_direction(std::string_view text) {
    std::string body = text_forms::strip(text);
    const auto first = body.find_first_not_of("()[]");
    if (first == std::string::npos) return std::nullopt;
    body = body.substr(first, body.find_last_not_of("()[]") - first + 1);
    for (char& c : body)
        if (c == ',') c = ' ';
    const auto pieces = split_white_space(body);
    if (pieces.size() != 3) return std::nullopt;
    cv::Vec3d xyz;
    for (int k = 0; k < 3; ++k) {
        const auto number = parse_number(pieces[k]);
        if (!number) return std::nullopt;
        xyz[k] = *number;
    }
    return xyz;
}

// ---- Dot trim ----

std::optional<cv::Matx33d> angle_trim_rotation(double az_deg, double el_deg) {
    if (az_deg == 0.0 && el_deg == 0.0) return std::nullopt;
    // Negated azimuth: the picture is mirrored, so a push toward -X shows as a move to the right.
    const double a = -az_deg * DEG_TO_RAD;
    const double e = el_deg * DEG_TO_RAD;
    const double ca = std::cos(a), sa = std::sin(a), ce = std::cos(e), se = std::sin(e);
    const cv::Matx33d ry(ca, 0.0, sa, 0.0, 1.0, 0.0, -sa, 0.0, ca);
    const cv::Matx33d rx(1.0, 0.0, 0.0, 0.0, ce, -se, 0.0, se, ce);
    return rx * ry;  // the elevation turn after the azimuth turn
}

TrimAngles trim_angles(const std::optional<cv::Matx33d>& trim_rot) {
    if (!trim_rot) return {0.0, 0.0};
    const cv::Matx33d& r = *trim_rot;
    const double e = std::asin(std::clamp(r(2, 1), -1.0, 1.0));
    const double a = std::atan2(r(0, 2), r(0, 0));
    return {text_forms::round_half_even(-a * RAD_TO_DEG, 4), text_forms::round_half_even(e * RAD_TO_DEG, 4)};
}

cv::Vec3d trimmed_direction(double x, double y, double z, const std::optional<cv::Matx33d>& trim_rot) {
    if (!trim_rot) return {x, y, z};
    const cv::Vec3d v = camera_vector(x, y, z, trim_rot);
    return {v[0], -v[1], v[2]};
}

// ---- Edge arrow ----

std::optional<EdgeArrow> edge_arrow_points(double x, double y, double z, cv::Size frame_size, int margin, int arrow_len,
                                           const std::optional<cv::Matx33d>& trim_rot) {
    const cv::Vec3d d = trimmed_direction(x, y, z, trim_rot);
    const double norm = length3(d[0], d[1], d[2]);
    if (norm < 1e-9) return std::nullopt;
    const double w = frame_size.width, h = frame_size.height;
    const double cx = w / 2.0, cy = h / 2.0;  // the frame's centre, not the principal point
    // Bearing on the displayed picture: mirrored columns, rows counted downward.
    double dx = -(d[0] / norm);
    double dy = -(d[1] / norm);
    const double length = std::hypot(dx, dy);
    if (length < 0.001) return std::nullopt;
    dx /= length;
    dy /= length;

    // Where the ray from the centre meets the border inset by `margin`; an axis whose border lies behind the
    // centre (a frame narrower than twice the margin) bounds nothing.
    double scale = 1'000'000.0;
    if (std::fabs(dx) > 0.001) {
        const double border = dx > 0 ? w - margin : margin;
        const double t = (border - cx) / dx;
        if (t > 0) scale = std::min(scale, t);
    }
    if (std::fabs(dy) > 0.001) {
        const double border = dy > 0 ? h - margin : margin;
        const double t = (border - cy) / dy;
        if (t > 0) scale = std::min(scale, t);
    }
    const double ex = cx + dx * scale, ey = cy + dy * scale;
    const auto base_x = to_pixel(std::trunc(ex - dx * arrow_len)), base_y = to_pixel(std::trunc(ey - dy * arrow_len));
    const auto tip_x = to_pixel(std::trunc(ex)), tip_y = to_pixel(std::trunc(ey));
    if (!base_x || !base_y || !tip_x || !tip_y) return std::nullopt;
    return EdgeArrow{{*base_x, *base_y}, {*tip_x, *tip_y}};
}

}  // namespace kvr::doa_projection
