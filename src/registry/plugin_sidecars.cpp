// Kit DoA folder files.
#include "registry/plugin_sidecars.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>

#include "common/capped_read.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/json_reader.h"
#include "common/text_forms.h"
#include "config/runtime_paths.h"
#include "registry/mic_geometry.h"
#include "registry/plugin_sidecars_internal.h"

namespace kvr::plugin_sidecars {

using Json = nlohmann::ordered_json;

namespace detail {

bool report_once(const std::filesystem::path& path, const std::string& message) {
    // Process-wide and never cleared: one line per path per run.
    static std::mutex mu;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (!reported.insert(path.string()).second) return false;
    }
    diagnostic("[plugin] " + message);
    return true;
}

}  // namespace detail

namespace {

std::mutex& listener_mutex() {
    static std::mutex mu;
    return mu;
}
RefusalListener& listener_slot() {
    static RefusalListener listener;
    return listener;
}

// Tells the listener, outside the lock (it may take a while, and may set another listener).
void tell_listener(const std::filesystem::path& file, const MicArrayError& refusal) {
    RefusalListener listener;
    {
        std::lock_guard<std::mutex> lock(listener_mutex());
        listener = listener_slot();
    }
    if (listener) listener(file, refusal);
}

bool is_file(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

Json read_mic_array(const std::filesystem::path& path) {
    std::string text;
    try {
        text = capped_read::read_file(path, capped_read::MIC_ARRAY);
    } catch (const std::filesystem::filesystem_error& e) {
        const int err = e.code().value() != 0 ? e.code().value() : EIO;
        throw MicArrayError(
            MicArrayFault::Unreadable,
            "[Errno " + std::to_string(err) + "] " + std::strerror(err) + ": " + text_forms::quoted(path.string()),
            std::error_code(err, std::generic_category()));
    } catch (const capped_read::FileTooLargeError& e) {
        throw MicArrayError(MicArrayFault::TooLarge, e.what());
    }
    Json data;
    try {
        data = json_reader::parse(text, MAX_MIC_ARRAY_VALUES);
    } catch (const json_reader::JsonParseError& e) {
        throw MicArrayError(MicArrayFault::NotJson, "not valid JSON (" + e.reason() + ")");
    }
    if (!data.is_object()) throw MicArrayError(MicArrayFault::NotAnObject, "not a mic-array description");
    try {
        (void)doa_engine::parse_mic_geometry(data);  // a check only
    } catch (const InvalidValueError& e) {
        throw MicArrayError(MicArrayFault::BadGeometry, e.what());
    }
    return data;
}

namespace detail {

std::filesystem::path builtin_dir_in(const std::vector<std::filesystem::path>& data_dirs, std::string_view group) {
    const std::filesystem::path rel =
        std::filesystem::path("assets") / "doa" / std::filesystem::path(std::string(group));
    for (const std::filesystem::path& dir : data_dirs) {
        std::error_code ec;
        if (std::filesystem::is_directory(dir / rel, ec)) return dir / rel;
    }
    return (data_dirs.empty() ? std::filesystem::path() : data_dirs.front()) / rel;
}

}  // namespace detail

std::filesystem::path builtin_dir(std::string_view group) {
    return detail::builtin_dir_in(runtime_paths::data_dirs(), group);
}

Json doa_profile(const std::optional<std::filesystem::path>& directory, std::string_view group) {
    Json profile = Json::object();
    if (!directory) return profile;
    const std::filesystem::path array = *directory / std::string(MIC_ARRAY_FILENAME);
    const std::filesystem::path calib = *directory / std::string(CAMERA_CALIBRATION_FILENAME);
    if (!is_file(array)) {
        if (is_file(calib)) {
            detail::report_once(calib, calib.string() + " has no doa_mic_array.json beside it; " +
                                           text_forms::quoted(group) + " gets no DoA camera window");
        }
        return profile;
    }
    Json data;
    try {
        data = read_mic_array(array);
    } catch (const MicArrayError& e) {
        if (detail::report_once(array, "ignoring " + array.string() + ": " + e.what())) tell_listener(array, e);
        return profile;
    }
    Json camera = Json::object();
    Json viz = Json::object();
    for (const auto& [key, value] : data.items()) {
        if (key.starts_with("_") || key == "name" || key == "calibration_file") continue;
        if (key == "camera_vid_pid") {
            profile["doa_camera_vid_pid"] = value;
        } else if (key == "doa_azimuth_trim_deg" || key == "doa_elevation_trim_deg") {
            viz[key] = value;
        } else {
            camera[key] = value;
        }
    }
    camera["array"] = std::string(doa_engine::GENERIC_ARRAY);
    profile["doa_camera"] = std::move(camera);
    if (!viz.empty()) profile["doa_viz"] = std::move(viz);
    profile["_mic_array_file"] = array.string();
    if (is_file(calib)) profile["_shipped_calibration"] = calib.string();
    return profile;
}

void set_refusal_listener(RefusalListener listener) {
    std::lock_guard<std::mutex> lock(listener_mutex());
    listener_slot() = std::move(listener);
}

}  // namespace kvr::plugin_sidecars
