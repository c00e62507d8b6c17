#pragma once
// Helpers of the output EQ kept out of its public header: the section stability test and the field readers of
// the parameter text. Pure functions; any thread may call them. Used by eq_design.cpp and its tests.
#include <array>
#include <string>
#include <string_view>

#include "plugins/eq_design.h"

namespace kvr::eq_design {

// The kit's own test of one section b0, b1, b2, a1, a2 (widened to double): every value finite, |a2| < 1 and
// |a1| < 1 + a2, i.e. both roots of z^2 + a1 z + a2 strictly inside the unit circle.
bool stable_(const std::array<double, 5>& row);
bool stable_(const Section& row);

// The stage type key for a type text of the parameter text: outer white space stripped, lower-cased, every
// space, '-' and '_' removed, then matched against KIND_KEYS (and the labels in the same form).
// Throws kvr::InvalidValueError "unknown EQ stage type ...".
std::string kind_key_(std::string_view text);

// A number field of the parameter text: optional surrounding white space, then a decimal number (optional
// sign, digits with an optional point, or a point and digits, optional exponent) or inf/infinity/nan in any
// case with an optional sign. Throws kvr::InvalidValueError "EQ {what} ... is not a number" when it does not
// parse and "EQ {what} ... is outside {low} to {high}" unless low <= value <= high (NaN is outside).
double num_(std::string_view text, std::string_view what, double low, double high);

}  // namespace kvr::eq_design
