#pragma once
// The named tuning presets of the calibrator: override sets (ordered field-name-to-value maps) over the
// tuning record's defaults. `BASE` is the set six presets start from; `PRESETS` holds the seven named presets
// in their table order ("full", "linear", "ai25", "ai50", "blind", "dynamic", "stream_live").
// Thread rules: both tables are built once, on first use (thread-safe), and never changed afterwards; any
// thread may read them without a lock. A user that needs a changed preset copies it first (`preset` returns
// a copy) and changes the copy.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calibrator/record/ubf_config.h"

namespace kvr::calibrator {

// A preset name that is not in the table.
class PresetMissingError : public InvalidValueError {
public:
    explicit PresetMissingError(const std::string& message) : InvalidValueError(message) {}
};

// The named presets, each with its own override set, in table order.
using PresetTable = std::vector<std::pair<std::string, ConfigMap>>;

// The twelve entries every preset starts from.
const ConfigMap& BASE();

// The seven named presets.
const PresetTable& PRESETS();

// The preset names in code-point order (as the research command line offers them).
std::vector<std::string> preset_names();

// True when `name` is a preset.
bool has_preset(std::string_view name);

// A copy of the named preset. Throws PresetMissingError "no preset 'name'" when there is none.
ConfigMap preset(std::string_view name);

// Merges `entries` into `target` in order: a key already present has its value replaced in place, a new key
// is appended at the end.
void merge_overrides(ConfigMap& target, const ConfigMap& entries);

}  // namespace kvr::calibrator
