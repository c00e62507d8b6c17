#pragma once
// The parameter value map that carries a track's parameters to a plugin stream, and the parts of a plugin's
// parameter descriptors that the host-side blob code reads. Plain values; any thread may use them.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "plugins/eq_design.h"

namespace kvr::ziz_calib {
struct Calibration;
}

namespace kvr::plugin_params {

using Bytes = std::vector<std::uint8_t>;

// The kind of an ABI parameter; Unknown only in a descriptor built without one.
enum class ParamKind { Unknown, Float, Int, Uint, Enum, Blob };

// Each kind's text form, as reports, dumps and messages print it.
inline constexpr std::array<std::pair<ParamKind, std::string_view>, 5> PARAM_KIND_TEXTS{{
    {ParamKind::Float, "float"},
    {ParamKind::Int, "int"},
    {ParamKind::Uint, "uint"},
    {ParamKind::Enum, "enum"},
    {ParamKind::Blob, "blob"},
}};

// The text form of a kind ("" for Unknown).
constexpr std::string_view kind_text(ParamKind kind) {
    for (const auto& [k, text] : PARAM_KIND_TEXTS)
        if (k == kind) return text;
    return "";
}

// The kind a text form names; Unknown for any other text.
constexpr ParamKind kind_from_text(std::string_view text) {
    for (const auto& [k, t] : PARAM_KIND_TEXTS)
        if (t == text) return k;
    return ParamKind::Unknown;
}

// The kinds with a numeric range (min and max).
constexpr bool has_range(ParamKind kind) {
    return kind == ParamKind::Float || kind == ParamKind::Int || kind == ParamKind::Uint;
}

inline std::ostream& operator<<(std::ostream& out, ParamKind kind) { return out << kind_text(kind); }

// One labelled value of an enumeration parameter.
struct EnumOption {
    std::string label;  // UTF-8 (undecodable bytes replaced)
    std::int32_t value = 0;

    friend bool operator==(const EnumOption&, const EnumOption&) = default;
};

// One ABI parameter as the host sees it (both plugin loaders produce these, in the plugin's table order).
// Numbers are the plugin's own values widened exactly to double: a float parameter's f32 values, an int's
// i32, a uint's u32 (so 0xFFFFFFFF reads 4294967295).
struct ParamDesc {
    std::string name;  // the ABI parameter's name, UTF-8 (undecodable bytes replaced)
    ParamKind kind = ParamKind::Unknown;
    std::optional<int> blob_type;    // the blob sub-type byte; present only for kind Blob
    std::string applied = "static";  // when the value is applied: "creation", "static" or "dynamic"
    bool visible = true;             // shown to the user
    bool writable = true;            // the user may change it
    std::optional<double> min;       // range of "float", "int" and "uint"; absent for the other kinds
    std::optional<double> max;
    std::optional<double> default_value;  // absent for "blob"
    std::vector<EnumOption> options;      // "enum" only, in table order; empty for the other kinds

    friend bool operator==(const ParamDesc&, const ParamDesc&) = default;
};

// A parameter value: none, a number, an output EQ, a byte string, or a calibration record (shared, never
// changed once handed to a stream).
using ParamValue = std::variant<std::monostate, double, std::int64_t, eq_design::Eq, Bytes,
                                std::shared_ptr<const ziz_calib::Calibration>>;

// Parameter name -> value. Absent (std::nullopt) and empty maps are distinct only to the caller.
using ParamConfig = std::map<std::string, ParamValue>;

// Edited values, name to value, in the order a settings dialog shows them: a real for float, an integer for
// int, uint, enum and angle rows, the EQ (or none) for a BIQUADS blob.
using OrderedParamConfig = std::vector<std::pair<std::string, ParamValue>>;

// An extra angle row a caller adds to a settings dialog: `name` is the key in the result, `label` the row's
// label (UTF-8, already translated), `cur` its start value within [min, max].
struct AngleParam {
    std::string name;
    std::string label;
    int min = 0;
    int max = 359;
    int cur = 0;
};

}  // namespace kvr::plugin_params

namespace kvr::eq_design {

// One BIQUADS parameter value as the kit takes it: an Eq becomes its BIQUADS blob at `sample_rate`;
// any other value is returned unchanged.
plugin_params::ParamValue blob_bytes(const plugin_params::ParamValue& value, double sample_rate);

// `config` with every BIQUADS blob value that holds an Eq replaced by its blob designed at `sample_rate`.
// The caller's map is never changed. An absent or empty config is returned as it is.
std::optional<plugin_params::ParamConfig> resolve_config(const std::vector<plugin_params::ParamDesc>& params,
                                                         const std::optional<plugin_params::ParamConfig>& config,
                                                         double sample_rate);

}  // namespace kvr::eq_design
