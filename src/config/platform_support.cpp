#include "config/platform_support.h"

#include "common/text_forms.h"
#include "config/platform_internal.h"

namespace kvr::platform {

std::string arch_for(std::string_view reported) {
    std::string name = text_forms::ascii_lower(reported);
    if (name == "amd64" || name == "x86_64") return "x64";
    if (name == "arm64" || name == "aarch64") return "arm64";
    return name;
}

bool contains_alsa_hw_node_(std::string_view name) {
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    constexpr std::string_view OPEN = "(hw:";
    for (size_t start = name.find(OPEN); start != std::string_view::npos; start = name.find(OPEN, start + 1)) {
        size_t i = start + OPEN.size();
        const size_t card = i;
        while (i < name.size() && is_digit(name[i])) ++i;
        if (i == card || i >= name.size() || name[i] != ',') continue;
        const size_t device = ++i;
        while (i < name.size() && is_digit(name[i])) ++i;
        if (i == device || i >= name.size() || name[i] != ')') continue;
        return true;
    }
    return false;
}

bool is_raw_capture_device_for(OsKind os, std::optional<std::string_view> name,
                               std::optional<std::string_view> hostapi_name) {
    const std::string hostapi = text_forms::ascii_lower(text_forms::strip(hostapi_name.value_or("")));
    if (hostapi != text_forms::ascii_lower(raw_capture_hostapi_for(os))) return false;
    // Windows splits raw from cooked capture by host API (WDM-KS), and Core Audio adds nothing to the input
    // path; on Linux both live under ALSA and only the kernel PCM nodes "(hw:C,D)" are raw.
    if (os != OsKind::Linux) return true;
    return contains_alsa_hw_node_(name.value_or(""));
}

std::optional<platform_support::RawInputExtraSettings> raw_input_extra_settings_for(OsKind os) {
    if (os != OsKind::MacOS) return std::nullopt;
    platform_support::RawInputExtraSettings settings;
    // Change-device-parameters retunes the device's nominal rate; fail-if-conversion-required refuses a rate
    // Core Audio would otherwise reach through a silent resampler.
    settings.flags = platform_support::RawInputExtraSettings::CHANGE_DEVICE_PARAMETERS |
                     platform_support::RawInputExtraSettings::FAIL_IF_CONVERSION_REQUIRED;
#if defined(__APPLE__)
    PaMacCore_SetupStreamInfo(&settings.stream_info, settings.flags);
#endif
    return settings;
}

}  // namespace kvr::platform

namespace kvr::platform_support {

// Constant-initialized: safe to read from any static initializer.
constinit const std::string_view OS_LABEL = platform::os_label_for(platform::BUILD_OS);
constinit const std::string_view RAW_CAPTURE_HOSTAPI = platform::raw_capture_hostapi_for(platform::BUILD_OS);
constinit const std::string_view PREFERRED_OUTPUT_HOSTAPI = platform::preferred_output_hostapi_for(platform::BUILD_OS);
constinit const std::span<const std::string_view> INPUT_NAME_BLOCKLIST =
    platform::input_name_blocklist_for(platform::BUILD_OS);
const std::string ARCH = platform::arch_for(platform::current_profile().machine);

bool is_raw_capture_device(std::optional<std::string_view> name, std::optional<std::string_view> hostapi_name) {
    return platform::is_raw_capture_device_for(platform::BUILD_OS, name, hostapi_name);
}

bool input_excludes_duplex() { return platform::input_excludes_duplex_for(platform::BUILD_OS); }

std::optional<RawInputExtraSettings> raw_input_extra_settings() {
    return platform::raw_input_extra_settings_for(platform::BUILD_OS);
}

bool supports_phantom_pin_probe() { return platform::supports_phantom_pin_probe_for(platform::BUILD_OS); }

int opencv_capture_backend() { return platform::opencv_capture_backend_for(platform::BUILD_OS); }

bool supports_camera_vid_pid_match() { return platform::supports_camera_vid_pid_match_for(platform::BUILD_OS); }

bool supports_dll_plugins() { return platform::supports_dll_plugins_for(platform::BUILD_OS); }

}  // namespace kvr::platform_support
