#pragma once
// The parameter value map that carries a track's parameters to a plugin stream, and the parts of a plugin's
// parameter descriptors that the host-side blob code reads. Plain values; any thread may use them.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "plugins/eq_design.h"

namespace kvr::ziz_calib {
struct Calibration;
}

namespace kvr::plugin_params {

using Bytes = std::vector<std::uint8_t>;

// One labelled value of an enumeration parameter.
struct EnumOption {
    std::string label;   // UTF-8 (undecodable bytes replaced)
    std::int32_t value = 0;

    friend bool operator==(const EnumOption&, const EnumOption&) = default;
};

// One ABI parameter as the host sees it (both plugin loaders produce these, in the plugin's table order).
// Numbers are the plugin's own values widened exactly to double: a float parameter's f32 values, an int's
// i32, a uint's u32 (so 0xFFFFFFFF reads 4294967295).
struct ParamDesc {
    std::string name;                // the ABI parameter's name, UTF-8 (undecodable bytes replaced)
    std::string kind;                // "float", "int", "uint", "enum" or "blob"; empty when unknown
    std::optional<int> blob_type;    // the blob sub-type byte; present only for kind "blob"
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
