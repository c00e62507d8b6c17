#include "calibrator/record/ubf_config.h"

#include <functional>
#include <unordered_map>

#include "common/text_forms.h"

namespace kvr::calibrator {
namespace {

// Conversion between a field's value and a tagged value, one overload set per kind.
ConfigValue to_value(long long v) { return v; }
ConfigValue to_value(double v) { return v; }
ConfigValue to_value(bool v) { return v; }
ConfigValue to_value(const std::string& v) { return v; }
ConfigValue to_value(const RealPair& v) { return v; }
template <class T>
ConfigValue to_value(const std::optional<T>& v) {
    return v ? to_value(*v) : ConfigValue{};
}

std::string type_error(std::string_view name, FieldKind kind) {
    return "UBFConfig field '" + std::string(name) + "' needs a value of type " + std::string(field_kind_name(kind));
}

// Stores `value` in `field` when its tag fits the field's kind; false when it does not.
bool assign(long long& field, const ConfigValue& value) {
    if (const auto* v = std::get_if<long long>(&value)) return field = *v, true;
    return false;
}
bool assign(double& field, const ConfigValue& value) {
    if (const auto* v = std::get_if<double>(&value)) return field = *v, true;
    // An integer given for a real field is that real number (preset tables write 11000 for 11000.0).
    if (const auto* v = std::get_if<long long>(&value)) return field = static_cast<double>(*v), true;
    return false;
}
bool assign(bool& field, const ConfigValue& value) {
    if (const auto* v = std::get_if<bool>(&value)) return field = *v, true;
    return false;
}
bool assign(std::string& field, const ConfigValue& value) {
    if (const auto* v = std::get_if<std::string>(&value)) return field = *v, true;
    return false;
}
bool assign(RealPair& field, const ConfigValue& value) {
    if (const auto* v = std::get_if<RealPair>(&value)) return field = *v, true;
    return false;
}
template <class T>
bool assign(std::optional<T>& field, const ConfigValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return field.reset(), true;
    T inner{};
    if (!assign(inner, value)) return false;
    field = std::move(inner);
    return true;
}

using Setter = std::function<bool(UBFConfig&, const ConfigValue&)>;

struct SetterEntry {
    FieldKind kind;
    Setter set;
};

const std::unordered_map<std::string_view, SetterEntry>& setters() {
    static const std::unordered_map<std::string_view, SetterEntry> table = [] {
        std::unordered_map<std::string_view, SetterEntry> out;
#define KVR_UBF_SETTER(kind, name, ...) \
    out.emplace(#name,                  \
                SetterEntry{FieldKind::kind, [](UBFConfig& c, const ConfigValue& v) { return assign(c.name, v); }});
        KVR_UBF_CONFIG_FIELDS(KVR_UBF_SETTER)
#undef KVR_UBF_SETTER
        return out;
    }();
    return table;
}

std::string value_text(const ConfigValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return std::string(text_forms::NONE_TEXT); }
        std::string operator()(long long v) const { return std::to_string(v); }
        std::string operator()(double v) const { return text_forms::float_repr(v); }
        std::string operator()(bool v) const { return text_forms::bool_text(v); }
        std::string operator()(const std::string& v) const { return text_forms::quoted(v); }
        std::string operator()(const RealPair& v) const {
            return "(" + text_forms::float_repr(v.first) + ", " + text_forms::float_repr(v.second) + ")";
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace

std::string_view field_kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int: return "integer";
        case FieldKind::Real: return "real";
        case FieldKind::Bool: return "boolean";
        case FieldKind::Text: return "text";
        case FieldKind::Pair: return "pair of reals";
        case FieldKind::OptInt: return "optional integer";
        case FieldKind::OptReal: return "optional real";
        case FieldKind::OptText: return "optional text";
        case FieldKind::OptPair: return "optional pair of reals";
    }
    return "unknown";
}

const std::array<FieldInfo, UBF_FIELD_COUNT>& ubf_fields() {
    static const std::array<FieldInfo, UBF_FIELD_COUNT> fields{{
#define KVR_UBF_INFO(kind, name, ...) FieldInfo{#name, FieldKind::kind},
        KVR_UBF_CONFIG_FIELDS(KVR_UBF_INFO)
#undef KVR_UBF_INFO
    }};
    return fields;
}

UBFConfig UBFConfig::from_map(const ConfigMap& values) { return UBFConfig{}.replace(values); }

UBFConfig UBFConfig::replace(const ConfigMap& values) const {
    UBFConfig out = *this;
    const auto& table = setters();
    for (const auto& [name, value] : values) {
        const auto found = table.find(name);
        if (found == table.end()) {
            throw ConfigFieldError("UBFConfig has no field '" + name + "'");
        }
        if (!found->second.set(out, value)) throw ConfigFieldError(type_error(name, found->second.kind));
    }
    return out;
}

ConfigMap UBFConfig::as_dict() const {
    ConfigMap out;
    out.reserve(UBF_FIELD_COUNT);
#define KVR_UBF_AS_DICT(kind, name, ...) out.emplace_back(#name, to_value(name));
    KVR_UBF_CONFIG_FIELDS(KVR_UBF_AS_DICT)
#undef KVR_UBF_AS_DICT
    return out;
}

std::string UBFConfig::text() const {
    std::string out = "UBFConfig(";
    bool first = true;
    for (const auto& [name, value] : as_dict()) {
        if (!first) out += ", ";
        first = false;
        out += name + "=" + value_text(value);
    }
    return out + ")";
}

}  // namespace kvr::calibrator
