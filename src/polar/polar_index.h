#pragma once
// The polar data folder and the polar index (index.json): which measurement, if any, feeds a kit mode.
// load_index reads the file on every call (the main window calls it once and keeps the result); entry_for is
// a pure function of its arguments. The index is never changed once loaded, so any thread may read it.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

#include "polar/polar_records.h"

namespace kvr::polar_pattern {

// assets/polar in the first data folder that has one (the bundle folder; the source tree only for programs
// run from the build tree), else under the first data folder. Computed on every call; need not exist.
std::filesystem::path polar_dir();

// The parsed index, or absent when the file (default: polar_dir() / INDEX_NAME) is missing, not a regular
// file, unreadable, not UTF-8, not JSON, not an object, or its "schema" is not INDEX_SCHEMA. Never throws,
// logs nothing.
std::optional<nlohmann::ordered_json> load_index(const std::optional<std::filesystem::path>& path = std::nullopt);

// The entry of (vantrel, mode), or absent when the index knows nothing of it. `directory` (default
// polar_dir()) is where the measurement files lie. Members of the wrong type and entries that are not
// objects are skipped as absent; a chosen kit entry without a numeric "measurement_id" gives no entry.
std::optional<PolarEntry> entry_for(const std::optional<nlohmann::ordered_json>& index,
                                    const std::optional<std::string>& vantrel, const std::optional<std::string>& mode,
                                    const std::optional<std::filesystem::path>& directory = std::nullopt);

// Whether a skipped entry's reason marks a mode left out only because its AI cannot be turned off (the reason,
// stripped and upper-cased, begins with "AI"); such a mode still runs here.
bool ai_skipped_reason(const std::optional<std::string>& reason);

}  // namespace kvr::polar_pattern
