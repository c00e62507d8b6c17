// The calibration record's own operations.
#include "calibrator/record/calfile.h"

#include <cmath>
#include <ctime>

#include "calibrator/record/calfile_internal.h"

#include "common/json_writer.h"

namespace kvr::calibrator {
namespace {

std::string channel_list(const std::vector<long long>& channels) {
    std::string text = "[";
    for (std::size_t i = 0; i < channels.size(); ++i) text += (i > 0 ? ", " : "") + std::to_string(channels[i]);
    return text + "]";
}

// meta[key] in its plain text form when the key holds a set value.
std::optional<std::string> set_meta_text(const nlohmann::ordered_json& meta, const std::string& key) {
    if (!meta.is_object()) return std::nullopt;
    const auto it = meta.find(key);
    if (it == meta.end() || !meta_value_set(*it)) return std::nullopt;
    return json_writer::py_str(*it);
}

std::string stored(bool present) { return present ? "stored" : "none"; }

}  // namespace

std::string created_stamp(const CreatedClock& clock) {
    const auto now = clock ? clock() : std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

long long json_integer(const nlohmann::ordered_json& value, const std::string& what) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (std::isfinite(v) && std::abs(v) < 9.2e18) return static_cast<long long>(v);
    }
    throw InvalidValueError(what + " is not an integer");
}

bool meta_value_set(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::null: return false;
        case nlohmann::ordered_json::value_t::boolean: return value.get<bool>();
        case nlohmann::ordered_json::value_t::number_integer: return value.get<long long>() != 0;
        case nlohmann::ordered_json::value_t::number_unsigned: return value.get<unsigned long long>() != 0;
        case nlohmann::ordered_json::value_t::number_float: return value.get<double>() != 0.0;
        case nlohmann::ordered_json::value_t::string: return !value.get_ref<const std::string&>().empty();
        case nlohmann::ordered_json::value_t::array:
        case nlohmann::ordered_json::value_t::object: return !value.empty();
        default: return true;
    }
}

long long CalFile::ref_channel() const {
    return ref >= 0 && ref < static_cast<long long>(channels.size()) ? channels[static_cast<std::size_t>(ref)] : ref;
}

bool CalFile::is_eq_only() const { return !w.has_value(); }

CalFile CalFile::eq_only() const {
    CalFile half(std::nullopt, std::nullopt, channels, ref, nfft, hop, sr);
    half.eq = eq;
    half.meta = meta.is_object() ? meta : nlohmann::ordered_json::object();
    half.meta["eq_only"] = true;
    return half;
}

std::string CalFile::describe() const {
    const std::string mics = std::to_string(channels.size()) + " mics " + channel_list(channels);
    const std::optional<std::string> device = set_meta_text(meta, "device");
    const std::string device_suffix = device ? ", device=" + *device : "";
    const std::string framing = std::to_string(nfft) + "/" + std::to_string(hop) + " @ " + std::to_string(sr) + " Hz";
    if (!w && !eq) {
        std::string lobe = "?";
        if (meta.is_object() && meta.contains("lobe")) lobe = json_writer::py_str(meta.at("lobe"));
        return "talker side only (" + lobe + "), " + mics + device_suffix;
    }
    if (!w) return "EQ only, " + mics + ", " + framing + device_suffix;
    std::string text = mics + ", ref ch" + std::to_string(ref) + ", " + framing + ", dereverb " +
                       stored(g_wpe.has_value()) + ", EQ " + stored(eq.has_value()) + ", dynamic stages " +
                       stored(d.has_value());
    for (const char* key : {"device", "preset", "source", "created"}) {
        if (const std::optional<std::string> value = set_meta_text(meta, key))
            text += std::string(", ") + key + "=" + *value;
    }
    return text;
}

}  // namespace kvr::calibrator
