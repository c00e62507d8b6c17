#pragma once
// The main-window module's constants that the main window and its subsystems share, and the rules that read
// them. Fixed at load; any thread may read them. Private constants are in gui_constants_internal.h.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "config/platform_support.h"

namespace kvr::gui {

// Plugin parameters that a DoA-camera kit's DoA window owns (left out of the track-settings dialog).
inline constexpr std::array<std::string_view, 1> DOA_WINDOW_PARAMS = {"VAD"};
// Host API whose devices fill the Output and echo-speaker pickers.
inline const std::string_view& PREFERRED_HOSTAPI = platform_support::PREFERRED_OUTPUT_HOSTAPI;
// Host API whose devices fill the Input picker.
inline const std::string_view& RECORDER_HOSTAPI = platform_support::RAW_CAPTURE_HOSTAPI;
// Lower-case name fragments of capture devices never offered as inputs.
inline const std::span<const std::string_view>& RECORDER_INPUT_NAME_BLOCKLIST = platform_support::INPUT_NAME_BLOCKLIST;
// Lower-case name fragment of the Torvu board's raw audio endpoints.
inline constexpr std::string_view KELVARINTH_RAW_DEVICE_HINT = "kelvarinth raw";
// Lower-case name fragment of any maker-branded audio device.
inline constexpr std::string_view KELVARINTH_DEVICE_HINT = "kelvarinth";
// Lower-case name fragments of an Orv microphone (the second from its earlier firmware).
inline constexpr std::array<std::string_view, 2> ORV_DEVICE_HINTS = {"kelvarinth orv", "quillon"};
// An Orv capture device with at least this many input channels is its raw multichannel endpoint.
inline constexpr int ORV_RAW_MIN_INPUT_CHANNELS = 4;
// Shortest time axis of a track, seconds.
inline constexpr double MIN_X_EXTENT_S = 0.001;
// Input channels of the Torvu board's raw capture, assumed until a device is chosen.
inline constexpr int RECORDER_INPUT_CHANNELS = 12;

// The update feed: an HTTPS URL on the maker's download server (the host is a build constant); start-up
// appends the release channel and, off Windows, the operating system and architecture.
inline constexpr std::string_view WINSPARKLE_APPCAST_BASE_URL =
    "https://" KVR_UPDATE_FEED_HOST "/software_downloads/download.php?file=KelvarinthVantrelInterface&query=manifest";
// The Ed25519 public key installers are verified against: base64 of its 32 raw bytes (a build constant).
inline constexpr std::string_view WINSPARKLE_PUBLIC_KEY = KVR_UPDATE_PUBLIC_KEY;
// The organisation domain set on the application object (a build constant).
inline constexpr std::string_view ORGANISATION_DOMAIN = KVR_ORGANISATION_DOMAIN;

// Seconds of audio per chunk when a file loads and when a track renders.
inline constexpr double CHUNK_SECONDS = 10.0;
// Least seconds between two redraws of a track while its file loads or it renders; the same while a take records.
inline constexpr double PANE_REDRAW_INTERVAL_S = 0.3;
inline constexpr double LIVE_PANE_REDRAW_INTERVAL_S = 0.25;
// Least seconds between two of a render's progress lines in the status bar (its first and last chunk always said).
inline constexpr double PROGRESS_STATUS_INTERVAL_S = 0.1;
// Render chunk length while a take is still recording, seconds.
inline constexpr double LIVE_CHUNK_SECONDS = 0.05;

// Style of the toolbar buttons (object name "toolbar_btn"), set on the main window.
inline constexpr std::string_view TOOLBAR_QSS =
    "QPushButton#toolbar_btn { padding: 5px 14px; border: 1px solid #b0b0b0; border-radius: 3px;"
    " background: #f5f5f5; color: #1f1f1f; }\n"
    "QPushButton#toolbar_btn:hover { background: #e8e8e8; }\n"
    "QPushButton#toolbar_btn:pressed { background: #d8d8d8; }\n"
    "QPushButton#toolbar_btn:disabled { color: #8a8a8a; }\n"
    "QPushButton#toolbar_btn:checked { background: #2ea043; color: white; border: 1px solid #238636; }\n";

// File types taken as recordings (compared case-insensitively).
inline constexpr std::array<std::string_view, 2> SUPPORTED_INPUT_EXTS = {".wav", ".flac"};
// Whether `name` (a file name or a path) ends in one of those extensions: its text from the last "." on, in
// any ASCII letter case.
bool is_recording_name(std::string_view name);
// The text before the last "." of `name`, or the whole name.
std::string stem_of(std::string_view name);

}  // namespace kvr::gui
