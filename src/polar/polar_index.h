#pragma once
// The polar data folder and the polar index (index.json): which measurement, if any, feeds a kit mode.
// load_index reads the file on every call (the main window calls it once and keeps the result); entry_for is
// a pure function of its arguments. The index is never changed once loaded, so any thread may read it.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// The reasons the shipped index gives for the modes it leaves out, in its own (English) words.
inline constexpr std::string_view AI_DENOISER_REASON =
    "AI denoiser cannot be turned off in the reference run of this mode";
inline constexpr std::string_view WEARER_NULL_REASON = "Adaptive null on the wearer: no fixed pattern to measure";
inline constexpr std::string_view CONTROL_SIGNAL_REASON = "Control signal, not audio";
inline constexpr std::string_view STEERING_REASON = "Steers toward the talker: no fixed pattern to measure";
inline constexpr std::string_view NO_TURNTABLE_REASON = "No turntable measurement of the modules";

// Why a mode is left out, for the window to say in the interface language: its AI cannot be turned off (any
// reason ai_skipped_reason takes), it nulls the wearer adaptively, it is a control signal, it steers toward the
// talker, the modules were not measured on the turntable; Unnamed for any other reason or none.
enum class SkipKind {
    AiCannotBeTurnedOff,
    AdaptiveWearerNull,
    ControlSignal,
    SteersTowardTalker,
    NoTurntable,
    Unnamed
};
SkipKind skip_kind(const std::optional<std::string>& reason);

}  // namespace kvr::polar_pattern
