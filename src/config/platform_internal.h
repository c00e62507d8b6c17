#pragma once
// The per-operating-system rules of runtime_paths and platform_support as functions of an explicit platform
// profile, so the Windows, macOS and Linux columns can all be exercised on one machine. The public,
// argument-free functions call these with current_profile(). Pure apart from what the profile's callables
// read; any thread may call them. Used by the config sources and their tests only.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/platform_support.h"

namespace kvr::platform {

enum class OsKind { Windows, MacOS, Linux };

// What the rules need to know of the running system. The callables are asked afresh on every use, so a
// change of the environment takes effect at the next call.
struct PlatformProfile {
    OsKind os = OsKind::Linux;
    // The processor architecture name the system reports (uname's machine, PROCESSOR_ARCHITECTURE), as is.
    std::string machine;
    // Environment lookup: the variable's value as UTF-8, or none when it is unset.
    std::function<std::optional<std::string>(const std::string& name)> getenv;
    // The user's home directory.
    std::function<std::filesystem::path()> home_dir;
    // The running executable as the system names it (may be a symbolic link); none when it cannot be found.
    std::function<std::optional<std::filesystem::path>()> executable_path;
};

// The system the program was built for.
constexpr OsKind BUILD_OS = platform_support::WINDOWS ? OsKind::Windows
                            : platform_support::MACOS ? OsKind::MacOS
                                                      : OsKind::Linux;

// The real process: BUILD_OS, the reported machine name, the process environment, home and executable.
const PlatformProfile& current_profile();

// A UTF-8 text as a path of the host (wide on Windows).
std::filesystem::path path_from_utf8(std::string_view text);

// Whether `text` is an absolute path by the rules of `os` (Windows: drive and root, or a UNC name).
bool is_absolute_path_text(OsKind os, std::string_view text);

// ---- runtime_paths

// The per-user data folder of `profile` (never created).
std::filesystem::path user_data_dir_for(const PlatformProfile& profile);
// user_data_dir_for(profile) / "settings.ini".
std::filesystem::path settings_file_for(const PlatformProfile& profile);
// No value unless `frozen`; else the resolved parent of the profile's executable (none when that is unknown).
std::optional<std::filesystem::path> bundle_dir_for(bool frozen, const PlatformProfile& profile);
// The directory holding `executable` once every symbolic link on the way is resolved; absolute.
std::filesystem::path resolved_parent(const std::filesystem::path& executable);

// The data folders from their two sources: the bundle folder (when there is one), then the source-tree root
// (when given; resolved as far as it exists).
std::vector<std::filesystem::path> data_dirs_for(const std::optional<std::filesystem::path>& bundle,
                                                 const char* source_root);

// The source-tree root of a program built to run from the build tree, or nullptr. kvr_config's own
// definition (source_root_shipped.cpp) answers nullptr; the object library kvr_build_tree_data defines it
// with the root, and an executable that links that object takes its definition instead, so the archive's is
// never linked into it.
const char* build_tree_source_root();
// The bundle folder of the build tree of such a program (where the build stages the programs and the modules
// they load), or nullptr; defined beside build_tree_source_root(), with the same two definitions.
const char* build_tree_bundle_dir();

// ---- platform decisions (constant per system)

constexpr std::string_view os_label_for(OsKind os) {
    return os == OsKind::Windows ? "Windows" : os == OsKind::MacOS ? "macOS" : "Linux";
}
constexpr std::string_view raw_capture_hostapi_for(OsKind os) {
    return os == OsKind::Windows ? "Windows WDM-KS" : os == OsKind::MacOS ? "Core Audio" : "ALSA";
}
constexpr std::string_view preferred_output_hostapi_for(OsKind os) {
    return os == OsKind::Windows ? "Windows WASAPI" : os == OsKind::MacOS ? "Core Audio" : "ALSA";
}
inline constexpr std::string_view WINDOWS_INPUT_NAME_BLOCKLIST[] = {"stereo mix",    "loopback", "what u hear",
                                                                    "what you hear", "wave out", "output"};
inline constexpr std::string_view MACOS_INPUT_NAME_BLOCKLIST[] = {"blackhole", "soundflower", "loopback audio",
                                                                  "ishowu", "multi-output"};
inline constexpr std::string_view LINUX_INPUT_NAME_BLOCKLIST[] = {"monitor of ", ".monitor", "loopback"};
constexpr std::span<const std::string_view> input_name_blocklist_for(OsKind os) {
    if (os == OsKind::Windows) return WINDOWS_INPUT_NAME_BLOCKLIST;
    if (os == OsKind::MacOS) return MACOS_INPUT_NAME_BLOCKLIST;
    return LINUX_INPUT_NAME_BLOCKLIST;
}

// OpenCV's capture API identifiers (values of cv::CAP_V4L2, cv::CAP_DSHOW, cv::CAP_AVFOUNDATION), spelled
// here so this library needs no OpenCV.
inline constexpr int CAP_V4L2 = 200;
inline constexpr int CAP_DSHOW = 700;
inline constexpr int CAP_AVFOUNDATION = 1200;

constexpr int opencv_capture_backend_for(OsKind os) {
    return os == OsKind::Windows ? CAP_DSHOW : os == OsKind::MacOS ? CAP_AVFOUNDATION : CAP_V4L2;
}
constexpr bool input_excludes_duplex_for(OsKind os) { return os == OsKind::Windows; }
constexpr bool supports_phantom_pin_probe_for(OsKind os) { return os == OsKind::Windows; }
constexpr bool supports_camera_vid_pid_match_for(OsKind os) { return os != OsKind::Linux; }
constexpr bool supports_dll_plugins_for(OsKind os) { return os != OsKind::MacOS; }

// The architecture name `reported` lower-cased and mapped: amd64/x86_64 -> "x64", arm64/aarch64 -> "arm64",
// anything else passes through lower-cased.
std::string arch_for(std::string_view reported);

// True when `name` holds the ALSA kernel PCM node form "(hw:<digits>,<digits>)" anywhere, case-sensitive.
bool contains_alsa_hw_node_(std::string_view name);

bool is_raw_capture_device_for(OsKind os, std::optional<std::string_view> name,
                               std::optional<std::string_view> hostapi_name);

// The raw-capture stream settings of `os`: flags 3 on macOS, none elsewhere. On a macOS build the
// PortAudio stream info is built as well.
std::optional<platform_support::RawInputExtraSettings> raw_input_extra_settings_for(OsKind os);

// ---- cameras

// A failure of a system camera enumeration (COM, the Objective-C runtime, a library that does not load).
class CameraEnumerationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One AVFoundation capture device as the system lists it; each text is empty when the system gives none.
struct AvfDevice {
    std::string name;       // localizedName
    std::string unique_id;  // uniqueID
    std::string model_id;   // modelID
};

// Vendor ids of the Mac's own cameras (0x05AC, 0x106B).
inline constexpr int APPLE_CAMERA_VIDS_[] = {1452, 4203};

struct UsbIds {
    int vid = 0;
    int pid = 0;
    bool operator==(const UsbIds&) const = default;
};

// USB vendor and product ids from an AVFoundation modelID ("... VendorID_<n> ProductID_<n>", decimal or
// 0x-hex), else from a USB uniqueID ("0x" + 8-digit location + 4-digit vid + 4-digit pid); none otherwise.
std::optional<UsbIds> parse_usb_ids_(std::string_view model_id, std::string_view unique_id);

// The cameras OpenCV's AVFoundation back end indexes, from the system's device list: sorted by unique_id
// (stable, code-point order), ids parsed, built-in flags and fallback names set.
std::vector<platform_support::MacCamera> macos_cameras_from(std::vector<AvfDevice> devices);

// Runs `enumerate`; on failure writes "[camera] AVFoundation enumerate failed: <type>: <message>" to standard
// error and returns an empty list.
std::vector<platform_support::MacCamera> macos_cameras_with(const std::function<std::vector<AvfDevice>()>& enumerate);

// The real AVFoundation device list (video plus muxed devices); empty off macOS. Throws
// CameraEnumerationError when a runtime step fails.
std::vector<AvfDevice> macos_avfoundation_cameras_();

// The real DirectShow video-input friendly names in enumeration order; empty off Windows. Throws
// CameraEnumerationError when a COM step fails.
std::vector<std::string> directshow_camera_names();

// Camera names from a video4linux sysfs folder: entries "video<N>" in text order of their paths, N -> the
// stripped "name" file (or the entry's own name when that is empty); unreadable entries are skipped, an
// unlistable folder gives an empty map.
inline constexpr char VIDEO4LINUX_DIR[] = "/sys/class/video4linux";
platform_support::CameraIndexMap<std::string> linux_camera_names(const std::filesystem::path& video4linux_dir);

// Where the camera answers of one system come from; tests replace the sources.
struct CameraSources {
    std::filesystem::path video4linux_dir = VIDEO4LINUX_DIR;
    std::function<std::vector<AvfDevice>()> avfoundation_devices = macos_avfoundation_cameras_;
    std::function<std::vector<std::string>()> directshow_names = directshow_camera_names;
};

platform_support::CameraIndexMap<std::string> camera_names_by_index_for(OsKind os, const CameraSources& sources);
platform_support::CameraIndexMap<std::string> camera_usb_ids_by_index_for(OsKind os, const CameraSources& sources);
platform_support::CameraIndexMap<bool> camera_is_builtin_by_index_for(OsKind os, const CameraSources& sources);
std::vector<platform_support::MacCamera> macos_cameras_for(OsKind os, const CameraSources& sources);

// "VID_xxxx&PID_xxxx" with at least four upper-case hex digits each.
std::string usb_id_text(int vid, int pid);

// The name of an exception's dynamic type without namespaces, for diagnostics ("CameraEnumerationError").
std::string exception_type_name(const std::exception& error);

}  // namespace kvr::platform
