#pragma once
// The kit configuration file vantrel_config.json: finding, reading and validating it into hardware entries
// (one JSON object per built-in kit, variants expanded), and the process-wide answers drawn from it at start:
// the release-channel gate, row visibility and order of the Mode dropdown, and the file-wide default tracks.
// Ownership: load_hardware_config hands the caller a fresh list; the row tables are built once on first use
// and never change. Thread rules: every function may be called from any thread (the tables are immutable,
// the channel flag is atomic); the file is read only when load_raw/load_hardware_config are called.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace kvr::vantrel_config {

// JSON values keep the file's key order.
using Json = nlohmann::ordered_json;

inline constexpr std::string_view CONFIG_FILENAME = "vantrel_config.json";

// The values a configured kit's `algorithm` may take (a set; listed sorted by code point). Runtime plugin kits
// carry "plugin", which the file may not use.
inline constexpr std::array<std::string_view, 12> VALID_ALGORITHMS{"corvane", "ebrel",     "lisktor", "nimbrel",
                                                                   "orv",     "pellavine", "qm400",   "qm410",
                                                                   "qr900_w", "quinlet",   "sennet",  "tollan"};

// The sort position of every (kit, mode) row the file does not name.
inline constexpr long long ORDER_SENTINEL = 1000000000;

// A structural fault of the configuration file. what() is the one-line message naming the file; nothing
// catches it, so it ends the program's start.
class ConfigError : public UserError {
public:
    explicit ConfigError(const std::string& message) : UserError(message) {}
};

// Candidate paths of the file, highest priority first: bundle_dir()/vantrel_config.json in an installed
// build, then the copy at the root of the source tree.
std::vector<std::filesystem::path> search_paths();

// The parsed top-level object of the first existing candidate; an empty object when there is none, when it
// is not valid JSON (reported on standard error) or when it is not an object.
Json load_raw();

// The validated, enabled hardware entries in file order (variant groups expanded, `required_sample_rate`
// filled from `defaults.sample_rate`); empty when no file exists or it is not valid JSON. Throws ConfigError.
std::vector<Json> load_hardware_config();

// ---- Release channel and source rows ----

// Sets the release-channel gate: true for the stable channel. Until called, the development behaviour holds.
void set_stable_only(bool stable_only);
// True on the development channel.
bool dev_channel();

// Whether the (kit, mode) row shows on the current channel. `vantrel` is the kit's ABI group name (absent or
// empty: a key the file never names).
bool is_visible(std::string_view mode, std::optional<std::string_view> vantrel = std::nullopt);
// Whether the row carries the development badge (only ever on the development channel).
bool is_dev_only(std::string_view mode, std::optional<std::string_view> vantrel = std::nullopt);
// The row's sort position (ORDER_SENTINEL for rows the file does not name); sort ascending, stably.
long long order_index(std::string_view mode, std::optional<std::string_view> vantrel = std::nullopt);
// A copy of the file's `algorithms` row objects, in file order, as read at start.
std::vector<Json> all_algorithms();
// The file-wide default tracks (ABI interface names): `defaults.panes`, else the legacy
// `default_recording_sources`. Not filtered by visibility.
std::vector<std::string> default_recording_sources();

}  // namespace kvr::vantrel_config
