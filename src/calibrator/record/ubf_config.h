#pragma once
// UBFConfig: the one tuning record of the UBF speech enhancer. A plain value type: every field a public
// member with a constant default, no validation, copied and compared field by field. Built from an ordered
// name-to-value map (presets), copied with replaced fields, listed as an ordered map (as_dict) or as text.
// Thread rules: a plain value; concurrent reads of one record are safe, writes need the owner's care (the
// stages never write into a record they are given).
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "calibrator/record/ubf_config_fields.h"
#include "common/errors.h"

namespace kvr::calibrator {

// The value types of the record's fields.
using RealPair = std::pair<double, double>;
namespace ubf_types {
using Int = long long;
using Real = double;
using Bool = bool;
using Text = std::string;
using Pair = RealPair;
using OptInt = std::optional<long long>;
using OptReal = std::optional<double>;
using OptText = std::optional<std::string>;
using OptPair = std::optional<RealPair>;
}  // namespace ubf_types

// The kind of a field, as the field table names it.
enum class FieldKind { Int, Real, Bool, Text, Pair, OptInt, OptReal, OptText, OptPair };

// The table's name of a kind: "integer", "real", "boolean", "text", "pair of reals", "optional integer", ...
std::string_view field_kind_name(FieldKind kind);

// A tagged value of a name-to-value map: absent (std::monostate, the none of an optional field), integer,
// real, boolean, text or pair of reals.
using ConfigValue = std::variant<std::monostate, long long, double, bool, std::string, RealPair>;

// An ordered name-to-value map. A name given twice takes its later value.
using ConfigMap = std::vector<std::pair<std::string, ConfigValue>>;

// A name that is not a field of the record, or a value of a type the field cannot hold.
class ConfigFieldError : public InvalidValueError {
public:
    explicit ConfigFieldError(const std::string& message) : InvalidValueError(message) {}
};

struct UBFConfig {
#define KVR_UBF_DECLARE_FIELD(kind, name, ...) ubf_types::kind name = __VA_ARGS__;
    KVR_UBF_CONFIG_FIELDS(KVR_UBF_DECLARE_FIELD)
#undef KVR_UBF_DECLARE_FIELD

    // A record with the named fields set and every other field at its default. Applies the entries in order
    // (a later entry for a name replaces an earlier one). An integer is accepted for a real field (as that
    // real number); absent only for an optional field; any other mismatch, and a name that is not a field,
    // throws ConfigFieldError naming the field, and no record results.
    static UBFConfig from_map(const ConfigMap& values);

    // A new record equal to this one except for the named fields, with the rules and failures of from_map;
    // this record is unchanged.
    UBFConfig replace(const ConfigMap& values) const;

    // Every field in declaration order with its value: a fresh copy.
    ConfigMap as_dict() const;

    // The record as text, every field in declaration order:
    // "UBFConfig(nfft=1024, hop=512, float32=True, mode='online', ref_channel=None, lf_burst_db=(2.0, 6.0), ...)".
    std::string text() const;

    // Field by field, in declaration order.
    bool operator==(const UBFConfig&) const = default;
};

// Name and kind of every field, in declaration order.
struct FieldInfo {
    std::string_view name;
    FieldKind kind;
};
inline constexpr std::size_t UBF_FIELD_COUNT = [] {
    std::size_t count = 0;
#define KVR_UBF_COUNT_FIELD(kind, name, ...) ++count;
    KVR_UBF_CONFIG_FIELDS(KVR_UBF_COUNT_FIELD)
#undef KVR_UBF_COUNT_FIELD
    return count;
}();
const std::array<FieldInfo, UBF_FIELD_COUNT>& ubf_fields();

}  // namespace kvr::calibrator
