#pragma once
// Every decision that differs between Windows, macOS and Linux: raw-capture devices and host APIs, the camera
// back end, the architecture name, which plugin formats load, and the cameras by OpenCV capture index.
// Constants are fixed at load; functions keep no state, never fail, and any thread may call them.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__APPLE__)
#include <pa_mac_core.h>
#endif

namespace kvr::platform_support {

// The operating system the program was built for (exactly one is true).
#if defined(_WIN32)
inline constexpr bool WINDOWS = true, MACOS = false, LINUX = false;
#elif defined(__APPLE__)
inline constexpr bool WINDOWS = false, MACOS = true, LINUX = false;
#else
inline constexpr bool WINDOWS = false, MACOS = false, LINUX = true;
#endif

// The name of the running system in messages: "Windows", "macOS" or "Linux".
extern const std::string_view OS_LABEL;
// PortAudio host-API name that carries raw capture: "Windows WDM-KS", "Core Audio" or "ALSA".
extern const std::string_view RAW_CAPTURE_HOSTAPI;
// PortAudio host-API name of the shared, mixed path: "Windows WASAPI", "Core Audio" or "ALSA".
extern const std::string_view PREFERRED_OUTPUT_HOSTAPI;
// Lower-case fragments of loopback and virtual capture-device names, in order.
extern const std::span<const std::string_view> INPUT_NAME_BLOCKLIST;
// The machine's architecture as the system reports it, lower-cased, with "amd64"/"x86_64" -> "x64" and
// "aarch64" -> "arm64". Computed while the program's statics are initialized: do not read it from another
// static initializer.
extern const std::string ARCH;

// True when the capture device `name` on the host API `hostapi_name` reaches the hardware with no system
// mixer in the path (no effects, gain or resampling; exclusive while open). An absent argument counts as
// empty text. Does no I/O.
bool is_raw_capture_device(std::optional<std::string_view> name, std::optional<std::string_view> hostapi_name);

// True on Windows only: a capture device must report zero output channels.
bool input_excludes_duplex();

// Host-API specific stream settings for a raw capture stream: on macOS the Core Audio stream flags that make
// the device refuse a rate instead of converting into it; none elsewhere.
struct RawInputExtraSettings {
    static constexpr unsigned long CHANGE_DEVICE_PARAMETERS = 1;     // paMacCoreChangeDeviceParameters
    static constexpr unsigned long FAIL_IF_CONVERSION_REQUIRED = 2;  // paMacCoreFailIfConversionRequired
    unsigned long flags = 0;
#if defined(__APPLE__)
    // Built by PaMacCore_SetupStreamInfo from `flags`: pass &stream_info as the stream parameters'
    // hostApiSpecificStreamInfo.
    PaMacCoreStreamInfo stream_info{};
#endif
};
std::optional<RawInputExtraSettings> raw_input_extra_settings();

// True on Windows only: trial-open a capture device before committing to it (phantom WDM-KS pins).
bool supports_phantom_pin_probe();

// OpenCV capture API to open a live camera with: cv::CAP_DSHOW (700) on Windows, cv::CAP_AVFOUNDATION (1200)
// on macOS, cv::CAP_V4L2 (200) elsewhere.
int opencv_capture_backend();

// True on Windows and macOS, where a camera can be identified by its USB vendor and product ids.
bool supports_camera_vid_pid_match();

// True on Windows and Linux, where native (.kvp/.dll) plugins can load.
bool supports_dll_plugins();

// ---- Cameras, keyed by the OpenCV capture index to open them with (together with opencv_capture_backend).
// Every call enumerates afresh; the Windows enumeration can take seconds, so callers run these off the GUI
// thread. Failures are reported as one "[camera]" line on standard error and give empty answers.

// Capture index -> value, in the order entries were added (Linux keys need not be contiguous or sorted).
template <class T>
using CameraIndexMap = std::vector<std::pair<int, T>>;

// One camera that OpenCV's AVFoundation back end can open.
struct MacCamera {
    int index = 0;  // what to hand to OpenCV
    std::string name;
    std::string unique_id;
    std::string model_id;
    std::optional<int> vid;  // none for a camera that is not USB (e.g. a continuity camera)
    std::optional<int> pid;
    bool builtin = false;  // the Mac's own camera
    bool operator==(const MacCamera&) const = default;
};

// Camera names; empty when the system cannot enumerate them.
CameraIndexMap<std::string> camera_names_by_index();
// "VID_xxxx&PID_xxxx" (upper-case hex, at least four digits) of the cameras whose ids are known: macOS only,
// empty elsewhere.
CameraIndexMap<std::string> camera_usb_ids_by_index();
// Whether each camera is the machine's own: macOS only, empty elsewhere (callers treat a missing camera as
// external).
CameraIndexMap<bool> camera_is_builtin_by_index();
// The AVFoundation cameras in OpenCV index order; empty off macOS or on failure.
std::vector<MacCamera> macos_cameras();

}  // namespace kvr::platform_support
