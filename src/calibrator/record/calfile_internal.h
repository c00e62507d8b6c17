#pragma once
// Helpers shared by the calibration record's .npz file and the ZIZ1 container. Pure functions; any thread may
// call them.
#include <string>

#include <nlohmann/json.hpp>

#include "calibrator/record/calfile.h"

namespace kvr::calibrator {

// The local time of `clock` (the system clock when empty) as "%Y-%m-%d %H:%M:%S".
std::string created_stamp(const CreatedClock& clock);

// A JSON number as an integer (a float truncates toward zero). Throws InvalidValueError naming `what` for
// anything else, a non-finite float or one outside the 64-bit range.
long long json_integer(const nlohmann::ordered_json& value, const std::string& what);

}  // namespace kvr::calibrator
