// --param NAME=VALUE: checks names and values against the parameters of the interface the selected row runs
// (the one the GUI's track-settings dialog edits) and builds the track's parameter configuration.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cli/cli_internal.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "plugins/eq_design.h"

namespace kvr::cli {
namespace {

using plugin_params::ParamDesc;
using plugin_params::ParamValue;

std::string kind_keys_joined() {
    std::string s;
    for (const auto& k : eq_design::KIND_KEYS) s += (s.empty() ? "" : ", ") + std::string(k);
    return s;
}

// Hand-written scans of the number grammar: time in proportion to the text and no recursion, whatever its length.
// The index of the first non-digit at or after `at`.
std::size_t scan_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at;
}

// Digits with an optional point and fraction, or a point and digits, then an optional exponent (e or E, an
// optional sign, digits). No sign in front: the caller has taken it off.
bool is_decimal_number(std::string_view body) {
    std::size_t i = scan_digits(body, 0);
    const bool whole = i > 0;
    bool fraction = false;
    if (i < body.size() && body[i] == '.') {
        const std::size_t after = scan_digits(body, i + 1);
        fraction = after > i + 1;
        i = after;
    }
    if (!whole && !fraction) return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < body.size() && (body[e] == '+' || body[e] == '-')) ++e;
        i = scan_digits(body, e);
        if (i == e) return false;
    }
    return i == body.size();
}

// A decimal floating-point number as Python's float() reads it (plus inf, infinity, nan in any case).
std::optional<double> read_float(const std::string& text) {
    const std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::string body = text_forms::ascii_lower(text.substr(start));
    const bool special = body == "inf" || body == "infinity" || body == "nan";
    if (!special && !is_decimal_number(body)) return std::nullopt;
    const bool negative = text[0] == '-';
    double v = 0.0;
    if (body == "inf" || body == "infinity") {
        v = HUGE_VAL;
    } else if (body == "nan") {
        v = std::nan("");
    } else {
        const auto res = std::from_chars(body.data(), body.data() + body.size(), v);
        if (res.ec == std::errc::result_out_of_range) {
            // Overflow reads as infinity, underflow as zero or the nearest subnormal, as Python does; strtod
            // rounds the same way and says which (the program runs in the "C" locale, so "." is the point).
            v = std::strtod(body.c_str(), nullptr);
        } else if (res.ec != std::errc()) {
            return std::nullopt;
        }
    }
    return negative ? -v : v;
}

// A decimal integer with an optional sign. `digits` keeps the canonical text for values beyond 64 bits.
struct ReadInt {
    std::optional<long long> value;  // none when it does not fit 64 bits
    std::string text;                // canonical decimal text
};
std::optional<ReadInt> read_int(const std::string& text) {
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (scan_digits(text, sign) != text.size() || text.size() == sign) return std::nullopt;
    const bool negative = text[0] == '-';
    std::string digits = text.substr((text[0] == '+' || text[0] == '-') ? 1 : 0);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    ReadInt r;
    r.text = (negative && digits != "0" ? "-" : "") + digits;
    long long v = 0;
    const auto res = std::from_chars(r.text.data(), r.text.data() + r.text.size(), v);
    if (res.ec == std::errc()) r.value = v;
    return r;
}

std::string number_text(double v) { return text_forms::float_repr(v); }
std::string bound_text(const ParamDesc& p, const std::optional<double>& b) {
    if (!b) return std::string(text_forms::NONE_TEXT);
    if (p.kind == plugin_params::ParamKind::Float) return number_text(*b);
    if (std::isfinite(*b) && std::floor(*b) == *b && std::fabs(*b) < 9.2e18) {
        return std::to_string(static_cast<long long>(*b));
    }
    return number_text(*b);
}

}  // namespace

ParamValue coerce_param_value(const ParamDesc& param, const std::string& raw) {
    const std::string P = text_forms::quoted(param.name);
    const std::string V = text_forms::quoted(raw);
    if (param.kind == plugin_params::ParamKind::Blob) {
        if (param.blob_type && *param.blob_type == eq_design::BLOB_TYPE_BIQUADS) {
            try {
                return eq_design::parse_spec(raw);
            } catch (const InvalidValueError& e) {
                throw JobFailure("cli: bad EQ " + V + " for param " + P + ": " + e.what() +
                                 ". Expected ';'-separated items, 'gain:<dB>' (master gain) or "
                                 "'<type>:<Hz>[:<gain dB>[:<Q>]]', at most " +
                                 std::to_string(eq_design::MAX_STAGES) + " stages; types: " + kind_keys_joined() +
                                 ". Example: \"" + param.name + "=gain:-2;peaking:1000:3:1.4;highpass:80::0.707\"");
            }
        }
        throw JobFailure("cli: param " + P + " is supplied by the host, not set with --param");
    }
    if (param.kind == plugin_params::ParamKind::Enum) {
        const std::string want = unicode::lower(raw);
        for (const auto& opt : param.options) {
            if (unicode::lower(opt.label) == want) return static_cast<std::int64_t>(opt.value);
        }
        if (const auto n = read_int(raw); n && n->value) {
            for (const auto& opt : param.options) {
                if (opt.value == *n->value) return static_cast<std::int64_t>(opt.value);
            }
        }
        std::string msg = "cli: bad value " + V + " for param " + P + ". Valid options:";
        for (const auto& opt : param.options) {
            msg += "\n  " + opt.label + " (= " + std::to_string(opt.value) + ")";
        }
        throw JobFailure(msg);
    }
    const std::string range =
        " out of range [" + bound_text(param, param.min) + ", " + bound_text(param, param.max) + "]";
    const std::string expects = "cli: param " + P + " expects a " + std::string(plugin_params::kind_text(param.kind));
    if (param.kind == plugin_params::ParamKind::Float) {
        const auto v = read_float(raw);
        if (!v) throw JobFailure(expects + "; got " + V);
        const bool in_range = !std::isnan(*v) && (!param.min || *v >= *param.min) && (!param.max || *v <= *param.max);
        if (!in_range) throw JobFailure("cli: param " + P + " value " + number_text(*v) + range);
        return *v;
    }
    const auto n = read_int(raw);
    if (!n) throw JobFailure(expects + "; got " + V);
    // Bounds are 32-bit values: anything beyond 2^53 in magnitude is out of range however it compares.
    const bool in_range = n->value && std::llabs(*n->value) < (1LL << 53) &&
                          (!param.min || static_cast<double>(*n->value) >= *param.min) &&
                          (!param.max || static_cast<double>(*n->value) <= *param.max);
    if (!in_range) throw JobFailure("cli: param " + P + " value " + n->text + range);
    return static_cast<std::int64_t>(*n->value);
}

std::optional<OrderedConfig> resolve_param_config(const PluginPtr& iface,
                                                  const std::optional<std::vector<std::string>>& param_args) {
    std::vector<std::pair<std::string, std::string>> requests;
    for (const std::string& text : param_args.value_or(std::vector<std::string>{})) {
        const auto eq = text.find('=');
        if (eq == std::string::npos || text_forms::strip(text.substr(0, eq)).empty()) {
            throw JobFailure("cli: --param expects NAME=VALUE; got " + text_forms::quoted(text));
        }
        requests.emplace_back(text_forms::strip(text.substr(0, eq)), text_forms::strip(text.substr(eq + 1)));
    }
    if (requests.empty()) return std::nullopt;
    std::vector<ParamDesc> params;
    if (iface) params = iface->info().params;
    std::vector<std::pair<std::string, const ParamDesc*>> index;
    for (const auto& p : params) {
        const std::string key = unicode::lower(p.name);
        auto it = std::find_if(index.begin(), index.end(), [&](const auto& e) { return e.first == key; });
        if (it != index.end())
            it->second = &p;
        else
            index.emplace_back(key, &p);
    }
    OrderedConfig config;
    for (const auto& [name, value] : requests) {
        const std::string key = unicode::lower(name);
        auto it = std::find_if(index.begin(), index.end(), [&](const auto& e) { return e.first == key; });
        if (it == index.end()) {
            std::string msg =
                "cli: the selected mode exposes no parameter " + text_forms::quoted(name) + ". Valid parameters:\n  ";
            if (params.empty()) {
                msg += "(none)";
            } else {
                for (std::size_t k = 0; k < params.size(); ++k) msg += (k ? "\n  " : "") + params[k].name;
            }
            throw JobFailure(msg);
        }
        const ParamDesc& desc = *it->second;
        ParamValue v = coerce_param_value(desc, value);
        auto slot = std::find_if(config.begin(), config.end(), [&](const auto& e) { return e.first == desc.name; });
        if (slot != config.end())
            slot->second = std::move(v);
        else
            config.emplace_back(desc.name, std::move(v));
    }
    return config;
}

std::string config_map_form(const std::optional<OrderedConfig>& config) {
    std::string s = "{";
    if (config) {
        bool first = true;
        for (const auto& [name, value] : *config) {
            if (!first) s += ", ";
            first = false;
            s += text_forms::quoted(name) + ": ";
            if (const auto* i = std::get_if<std::int64_t>(&value))
                s += std::to_string(*i);
            else if (const auto* d = std::get_if<double>(&value))
                s += text_forms::float_repr(*d);
            else if (const auto* e = std::get_if<eq_design::Eq>(&value))
                s += eq_design::to_string(*e);
            else
                s += std::string(text_forms::NONE_TEXT);
        }
    }
    return s + "}";
}

plugin_params::ParamConfig to_param_config(const OrderedConfig& config) {
    plugin_params::ParamConfig out;
    for (const auto& [name, value] : config) out[name] = value;
    return out;
}

}  // namespace kvr::cli
