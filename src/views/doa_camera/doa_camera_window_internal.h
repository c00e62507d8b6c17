#pragma once
// Helpers of the DoA camera window reachable from tests: Python-style truth and int() of a settings value.
#include <nlohmann/json.hpp>

namespace kvr::views::doa_window_detail {

// Python truthiness: null, false, 0, "" and empty arrays and objects are false.
bool truthy(const nlohmann::ordered_json& value);
// Python int(): a number truncated toward zero, a bool as 0 or 1, a text of a decimal integer (blanks around
// it allowed); anything else throws InvalidValueError ("invalid literal for int() with base 10: '...'") or
// TypeError-like InvalidValueError for other kinds.
long long to_int(const nlohmann::ordered_json& value);

}  // namespace kvr::views::doa_window_detail
