// DoA values files: a self-describing header and one tab-separated row per tracked direction.
#include "doa/offline/doa_postprocess.h"
#include "doa/offline/doa_postprocess_internal.h"

#include "common/file_replace.h"
#include "common/json_writer.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "doa/doa_projection.h"

#include <ctime>

namespace kvr::doa_postprocess {
namespace {

// A settings key or value on one line: a CR or LF (a calibration path may hold one) becomes a space, so a
// value can never add header or data lines.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

std::string local_iso_time_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

const char* const COMMENT_LINES[] = {
    "#",
    "# Direction is a vector in the microphone array's frame:",
    "#   +x right, +y up, +z straight ahead (camera perspective).",
    "# It is SCALED BY CONFIDENCE, so its length equals the energy",
    "# column (0..1); normalise it if you want a pure direction.",
    "# azimuth_deg is positive to the right, elevation_deg positive up,",
    "# and both are unaffected by the scaling.",
    "#",
    "time_s\ttrack\tx\ty\tz\tenergy\tazimuth_deg\televation_deg",
};

}  // namespace

std::pair<double, double> _as_angles(double x, double y, double z) {
    const doa_projection::AzimuthElevation angles = doa_projection::azimuth_elevation(x, y, z);
    return {angles.azimuth, angles.elevation};
}

std::pair<std::string, int> _values_text(const std::filesystem::path& out_path, const Timeline& timeline,
                                         const ValuesOptions& options, const std::string& generated) {
    using text_forms::format_fixed;
    if (options.sample_rate <= 0)
        throw InvalidValueError("sample_rate must be above 0, got " + std::to_string(options.sample_rate));
    if (options.settings && !options.settings->is_null() && !options.settings->is_object()) {
        throw InvalidValueError("settings must be a map");
    }
    const std::string source = options.source_name.empty() ? out_path.stem().string() : options.source_name;
    std::string text =
        "# Kelvarinth Vantrel Interface \xe2\x80\x94 direction-of-arrival values\n# source: " + one_line(source) +
        "\n# generated: " + generated + "\n# sample_rate: " + std::to_string(options.sample_rate) + " Hz\n";
    if (options.settings && options.settings->is_object() && !options.settings->empty()) {
        text += "#\n# --- settings this run used ---\n";
        std::size_t width = 0;
        for (const auto& item : options.settings->items())
            width = std::max(width, unicode::decode_utf8(one_line(item.key())).size());
        for (const auto& item : options.settings->items()) {
            const std::string key = one_line(item.key());
            const std::string value =
                item.value().is_string() ? item.value().get<std::string>() : json_writer::py_str(item.value());
            text += "# " + key + std::string(width - unicode::decode_utf8(key).size(), ' ') + " : " + one_line(value) +
                    "\n";
        }
    }
    for (const char* line : COMMENT_LINES) text += std::string(line) + "\n";
    int rows = 0;
    for (const doa_engine::TimelineEntry& entry : timeline) {
        const double time_s = static_cast<double>(entry.sample_index) / options.sample_rate;
        for (std::size_t slot = 0; slot < entry.tracks.size(); ++slot) {
            const doa_engine::DoaTrack& track = entry.tracks[slot];
            if (options.only_locked && !(track.energy > 0.0f)) continue;
            const auto [azimuth, elevation] = _as_angles(track.x, track.y, track.z);
            text += format_fixed(time_s, 4) + "\t" + std::to_string(slot) + "\t" + format_fixed(track.x, 4, true) +
                    "\t" + format_fixed(track.y, 4, true) + "\t" + format_fixed(track.z, 4, true) + "\t" +
                    format_fixed(track.energy, 5) + "\t" + format_fixed(azimuth, 2, true) + "\t" +
                    format_fixed(elevation, 2, true) + "\n";
            ++rows;
        }
    }
    return {text, rows};
}

int write_doa_values(const std::filesystem::path& out_path, const Timeline& timeline, const ValuesOptions& options) {
    const auto [text, rows] = _values_text(out_path, timeline, options, local_iso_time_now());
    file_replace::replace_contents(out_path, text);
    return rows;
}

}  // namespace kvr::doa_postprocess
