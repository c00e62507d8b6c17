// The geometry block reader.
#include "registry/mic_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/errors.h"
#include "common/text_forms.h"

namespace kvr::doa_engine {

using Json = nlohmann::ordered_json;

namespace block_values {

// A JSON number, a boolean, or a text holding a decimal number (exponent allowed) as a double.
std::optional<double> to_double(const Json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const std::string s = text_forms::strip(v.get<std::string>());
        if (s.empty() || s.find_first_of("xX") != std::string::npos) return std::nullopt;
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        if (end != s.c_str() + s.size()) return std::nullopt;
        return d;
    }
    return std::nullopt;
}

// A number (truncated toward zero), a boolean, or a text spelling a whole number, as an integer.
std::optional<long long> to_int(const Json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_unsigned() && v.get<unsigned long long>() > 9000000000000000000ULL) return std::nullopt;
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
        return static_cast<long long>(std::trunc(d));
    }
    if (v.is_string()) {
        const std::string s = text_forms::strip(v.get<std::string>());
        std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
        if (i == s.size() || s.size() - i > 18) return std::nullopt;
        for (std::size_t k = i; k < s.size(); ++k)
            if (s[k] < '0' || s[k] > '9') return std::nullopt;
        return std::stoll(s);
    }
    return std::nullopt;
}

// The text a value turns into.
std::string text_of(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return text_forms::bool_text(v.get<bool>());
    if (v.is_null()) return std::string(text_forms::NONE_TEXT);
    if (v.is_number_integer()) return v.dump();
    if (v.is_number_float()) return text_forms::float_repr(v.get<double>());
    return v.dump();
}

}  // namespace block_values

namespace {

using block_values::text_of;
using block_values::to_double;
using block_values::to_int;

[[noreturn]] void fail(const std::string& message) { throw InvalidValueError(message); }

std::array<double, 3> three_vector(const Json& v, int i, const char* w) {
    const std::string who = "mic " + std::to_string(i) + ": " + w;
    if (!v.is_array() || v.size() != 3) fail(who + " must be [x, y, z]");
    std::array<double, 3> out{};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto d = to_double(v[k]);
        if (!d) fail(who + " must be numbers");
        out[k] = *d;
    }
    for (double d : out)
        if (!std::isfinite(d)) fail(who + " must be finite");
    return out;
}

}  // namespace

MicGeometry parse_mic_geometry(const Json& block) {
    MicGeometry g;
    const Json* mics = block.is_object() && block.contains("mics") ? &block["mics"] : nullptr;
    if (!mics || !mics->is_array()) fail("no \"mics\" list");
    const auto n = static_cast<long long>(mics->size());
    if (n < MIN_GENERIC_MICS || n > MAX_GENERIC_MICS) {
        fail(std::to_string(n) + " mics; " + std::to_string(MIN_GENERIC_MICS) + " to " +
             std::to_string(MAX_GENERIC_MICS) + " are supported");
    }
    int i = 0;
    for (const Json& m : *mics) {
        ++i;
        if (!m.is_object() || !m.contains("pos_mm")) fail("mic " + std::to_string(i) + ": needs \"pos_mm\"");
        const auto pos = three_vector(m["pos_mm"], i, "pos_mm");
        const Json dir_default = Json::array({0.0, 0.0, 1.0});
        const Json& dir_json = m.contains("dir") ? m["dir"] : dir_default;
        const auto dir = three_vector(dir_json, i, "dir");
        const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        if (!(len > 0.0)) fail("mic " + std::to_string(i) + ": dir is a zero vector");
        const std::string pattern = text_forms::ascii_lower(m.contains("pattern") ? text_of(m["pattern"]) : "omni");
        int code;
        if (pattern == "omni")
            code = PATTERN_OMNI;
        else if (pattern == "cardioid")
            code = PATTERN_CARDIOID;
        else
            fail("mic " + std::to_string(i) + ": pattern " + text_forms::quoted(pattern) + " is not omni or cardioid");
        g.mics.push_back({pos[0], pos[1], pos[2], dir[0] / len, dir[1] / len, dir[2] / len, code});
    }

    const Json* cols =
        block.contains("input_columns") && !block["input_columns"].is_null() ? &block["input_columns"] : nullptr;
    if (!cols) {
        for (int k = 0; k < n; ++k) g.columns.push_back(k);
    } else {
        std::vector<Json> items;
        if (cols->is_array()) {
            items.assign(cols->begin(), cols->end());
        } else if (cols->is_string()) {
            for (char ch : cols->get<std::string>()) items.emplace_back(std::string(1, ch));
        } else if (cols->is_object()) {
            for (const auto& [key, value] : cols->items()) items.emplace_back(key);
        } else {
            fail("input_columns must be whole numbers");
        }
        for (const Json& c : items) {
            const auto v = to_int(c);
            if (!v || *v < INT32_MIN || *v > INT32_MAX) fail("input_columns must be whole numbers");
            g.columns.push_back(static_cast<int>(*v));
        }
    }
    bool negative = false;
    for (int c : g.columns) negative = negative || c < 0;
    if (static_cast<long long>(g.columns.size()) != n || negative) {
        fail("input_columns needs one column (0 or more) per mic, " + std::to_string(n) + " in all");
    }
    int highest = 0;
    for (int c : g.columns) highest = std::max(highest, c);

    long long width;
    if (!block.contains("n_input_channels") || block["n_input_channels"].is_null()) {
        width = static_cast<long long>(highest) + 1;
    } else {
        const auto v = to_int(block["n_input_channels"]);
        if (!v) fail("n_input_channels must be a whole number");
        width = *v;
    }
    if (!(highest < width && width <= MAX_GENERIC_CHANNELS)) {
        fail("n_input_channels " + std::to_string(width) + " must exceed every column and be at most " +
             std::to_string(MAX_GENERIC_CHANNELS));
    }
    g.n_input_channels = static_cast<int>(width);

    if (block.contains("sound_speed_mps") && !block["sound_speed_mps"].is_null()) {
        const auto v = to_double(block["sound_speed_mps"]);
        if (!v) fail("sound_speed_mps must be a number");
        if (!std::isfinite(*v) || !(*v > 0.0)) fail("sound_speed_mps must be positive");
        g.sound_speed_mps = *v;
    }
    return g;
}

}  // namespace kvr::doa_engine
