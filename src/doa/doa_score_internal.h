#pragma once
// Internals of the DoA scoring, reachable from its tests: the label-text scanner and number conversion, the
// angle measures and the circular mean.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doa/doa_score.h"

namespace kvr::doa_score::detail {

// The (name, xyz) a label text carries, or (absent, absent). Forms: "(x, y, z)" led by an optional name,
// "x y z", "name x y z". A component that is NaN or infinite makes the text unreadable.
std::pair<std::optional<std::string>, std::optional<Vec3>> parse_vector(std::string_view rest);

// The ordinary decimal floating-point conversion of a text (white space around it allowed; "inf", "nan",
// "1_000" accepted), or nothing.
std::optional<double> to_float(std::u32string_view text);

// The text split at every line terminator: LF, CR LF, CR, VT, FF, FS, GS, RS, NEL, U+2028, U+2029.
std::vector<std::u32string> split_lines(std::u32string_view text);

// Degrees between two directions of any length, in [0, 180]; NaN when either has zero length.
double angular_error(const Vec3& a, const Vec3& b);
// Absolute azimuth difference in degrees, in [0, 180]; NaN when either vector has zero length.
double azimuth_error(const Vec3& a, const Vec3& b);
// atan2(x, z) in degrees: 0 ahead, positive to the right.
double azimuth_deg(const Vec3& xyz);
// Shortest angular distance in degrees, in [0, 180].
double circ_abs_err(double est, double true_deg);
std::vector<double> circ_abs_err(const std::vector<double>& est, double true_deg);
// Vector mean of angles in degrees, in [-180, 180]; 0 for none.
double circ_mean_deg(const std::vector<double>& angles);

}  // namespace kvr::doa_score::detail
