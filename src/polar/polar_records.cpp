#include "polar/polar_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/errors.h"
#include "common/json_reader.h"
#include "common/text_forms.h"
#include "plugins/ziz_calib.h"

namespace kvr::polar_pattern {

namespace {

// Rank of a value's kind in the total order: none, numbers (booleans count as 0 and 1), texts, bytes,
// sequences. Values of different kinds never compare equal, except numbers across int, double and bool.
int kind_rank(const FrozenValue& v) {
    switch (v.value.index()) {
        case 0: return 0;
        case 1:
        case 2:
        case 3: return 1;
        case 4: return 2;
        case 5: return 3;
        default: return 4;
    }
}

// Compares an integer with a double exactly (no rounding of large integers); NaN sorts above every number
// and equals itself, so the order stays total.
std::strong_ordering compare_int_double(std::int64_t i, double d) {
    if (std::isnan(d)) return std::strong_ordering::less;
    if (d >= 9223372036854775808.0) return std::strong_ordering::less;
    if (d < -9223372036854775808.0) return std::strong_ordering::greater;
    const double whole = std::floor(d);
    const auto wi = static_cast<std::int64_t>(whole);
    if (i != wi) return i <=> wi;
    return whole == d ? std::strong_ordering::equal : std::strong_ordering::less;
}

std::strong_ordering compare_doubles(double a, double b) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na && nb) return std::strong_ordering::equal;
    if (na) return std::strong_ordering::greater;
    if (nb) return std::strong_ordering::less;
    if (a < b) return std::strong_ordering::less;
    if (a > b) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

std::strong_ordering compare_numbers(const FrozenValue& a, const FrozenValue& b) {
    auto as_int = [](const FrozenValue& v) -> std::optional<std::int64_t> {
        if (const bool* x = std::get_if<bool>(&v.value)) return *x ? 1 : 0;
        if (const std::int64_t* x = std::get_if<std::int64_t>(&v.value)) return *x;
        return std::nullopt;
    };
    const auto ia = as_int(a), ib = as_int(b);
    if (ia && ib) return *ia <=> *ib;
    if (ia) return compare_int_double(*ia, std::get<double>(b.value));
    if (ib) return 0 <=> compare_int_double(*ib, std::get<double>(a.value));
    return compare_doubles(std::get<double>(a.value), std::get<double>(b.value));
}

FrozenValue sorted_pairs(std::vector<std::pair<std::string, FrozenValue>> pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
        if (x.first != y.first) return x.first < y.first;
        return x.second < y.second;
    });
    FrozenValue::Sequence out;
    out.reserve(pairs.size());
    for (auto& [k, v] : pairs)
        out.push_back(FrozenValue{FrozenValue::Sequence{FrozenValue{std::move(k)}, std::move(v)}});
    return FrozenValue{std::move(out)};
}

}  // namespace

std::strong_ordering operator<=>(const FrozenValue& a, const FrozenValue& b) {
    const int ra = kind_rank(a), rb = kind_rank(b);
    if (ra != rb) return ra <=> rb;
    switch (ra) {
        case 0: return std::strong_ordering::equal;
        case 1: return compare_numbers(a, b);
        case 2: return std::get<std::string>(a.value) <=> std::get<std::string>(b.value);
        case 3: return std::get<plugin_params::Bytes>(a.value) <=> std::get<plugin_params::Bytes>(b.value);
        default: {
            const auto& x = std::get<FrozenValue::Sequence>(a.value);
            const auto& y = std::get<FrozenValue::Sequence>(b.value);
            return std::lexicographical_compare_three_way(x.begin(), x.end(), y.begin(), y.end());
        }
    }
}

namespace {

FrozenValue freeze_json(const nlohmann::ordered_json& value, int depth) {
    if (depth > json_reader::MAX_DEPTH) throw InvalidValueError("maximum recursion depth exceeded");
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::object: {
            std::vector<std::pair<std::string, FrozenValue>> pairs;
            for (const auto& [k, v] : value.items()) pairs.emplace_back(k, freeze_json(v, depth + 1));
            return sorted_pairs(std::move(pairs));
        }
        case nlohmann::ordered_json::value_t::array: {
            FrozenValue::Sequence items;
            for (const auto& v : value) items.push_back(freeze_json(v, depth + 1));
            return FrozenValue{std::move(items)};
        }
        case nlohmann::ordered_json::value_t::boolean: return FrozenValue{value.get<bool>()};
        case nlohmann::ordered_json::value_t::number_integer: return FrozenValue{value.get<std::int64_t>()};
        case nlohmann::ordered_json::value_t::number_unsigned: {
            const auto u = value.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return FrozenValue{static_cast<std::int64_t>(u)};
            return FrozenValue{std::to_string(u)};
        }
        case nlohmann::ordered_json::value_t::number_float: return FrozenValue{value.get<double>()};
        case nlohmann::ordered_json::value_t::string: return FrozenValue{value.get<std::string>()};
        case nlohmann::ordered_json::value_t::binary: {
            const auto& b = value.get_binary();
            return FrozenValue{plugin_params::Bytes(b.begin(), b.end())};
        }
        default: return FrozenValue{};
    }
}

}  // namespace

FrozenValue freeze(const nlohmann::ordered_json& value) { return freeze_json(value, 0); }

FrozenValue freeze(const plugin_params::ParamValue& value) {
    using Cal = std::shared_ptr<const ziz_calib::Calibration>;
    if (const double* d = std::get_if<double>(&value)) return FrozenValue{*d};
    if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) return FrozenValue{*i};
    if (const auto* b = std::get_if<plugin_params::Bytes>(&value)) return FrozenValue{*b};
    if (const auto* eq = std::get_if<eq_design::Eq>(&value)) return FrozenValue{eq_design::to_string(*eq)};
    if (const Cal* cal = std::get_if<Cal>(&value)) {
        // A calibration record is not a key: its printed form names the record it is (as an object's
        // default text form does), so two tracks sharing one record share a key.
        if (!*cal) return FrozenValue{};
        char address[32];
        std::snprintf(address, sizeof address, "%p", static_cast<const void*>(cal->get()));
        return FrozenValue{"<Calibration '" + (*cal)->name + "' at " + address + ">"};
    }
    return FrozenValue{};
}

FrozenValue freeze(const plugin_params::ParamConfig& config) {
    std::vector<std::pair<std::string, FrozenValue>> pairs;
    for (const auto& [name, v] : config) pairs.emplace_back(name, freeze(v));
    return sorted_pairs(std::move(pairs));
}

PolarKey PolarRequest::key() const {
    return PolarKey{vantrel, mode, out_sr, entry.measurement_id, stimulus, freeze(config)};
}

PolarRequest PolarRequest::with_stimulus(std::string stimulus_name) const {
    PolarRequest copy = *this;
    copy.stimulus = std::move(stimulus_name);
    return copy;
}

namespace {

std::string degrees_text(double angle) { return text_forms::format_fixed(angle, 0); }
std::string gain_text(double gain_db) { return text_forms::format_fixed(gain_db, 0, true); }

}  // namespace

std::string english_text(const PolarProgress& progress) {
    switch (progress.step) {
        case PolarStep::Calibrating:
            return "Calibrating the input level (" + gain_text(progress.gain_db) + " dB, " +
                   degrees_text(progress.angle_deg) + " deg)";
        case PolarStep::Angle: return "Angle " + degrees_text(progress.angle_deg) + " deg";
        case PolarStep::OutputNoise: return "Output noise";
    }
    return {};
}

std::string english_text(const PolarWarning& warning) {
    switch (warning.kind) {
        case PolarWarningKind::DiffersFromReference: {
            std::string text = "Differs from kvtools' reference run: ";
            for (std::size_t i = 0; i < warning.differences.size(); ++i) {
                const ReferenceDifference& d = warning.differences[i];
                text += (i ? ", " : "") + d.name + " = " + d.value + " (reference " + d.reference + ")";
            }
            return text;
        }
        case PolarWarningKind::NoFrontReference: return "no capsule input to reference the front response against";
        case PolarWarningKind::NoNoiseSpectrum: return "The measurement carries no noise spectrum";
        case PolarWarningKind::SilentAngles: {
            std::string text = "Silent output (a null) at ";
            for (std::size_t i = 0; i < warning.angles_deg.size(); ++i)
                text += (i ? ", " : "") + degrees_text(warning.angles_deg[i]);
            return text + " deg";
        }
        case PolarWarningKind::InputLowered:
            return "Input lowered by " + gain_text(warning.gain_db) + " dB so the output peaks under " +
                   text_forms::format_g(warning.target_peak);
    }
    return {};
}

}  // namespace kvr::polar_pattern
