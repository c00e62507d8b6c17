#pragma once
// The private rules of entry_for, reachable from tests.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kvr::polar_pattern {

// Whether a skipped entry applies to (vantrel, mode): its kit test ("prefix": a start of the group name,
// else the whole name), then its mode test (no "mode", or an equal one).
bool _skip_matches(const nlohmann::ordered_json& skipped, const std::string& vantrel, const std::string& mode);

// The kit entry that feeds a mode no kit entry lists: the only one, else the first that has modes, all named
// with the mode's boom prefix ("<boom> · "); absent when none qualifies.
const nlohmann::ordered_json* _kit_entry_for_unlisted_mode(const std::vector<const nlohmann::ordered_json*>& kits,
                                                           const std::string& mode);

}  // namespace kvr::polar_pattern
