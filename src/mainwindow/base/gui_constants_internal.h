#pragma once
// The main-window module's private constants (a trailing underscore marks a name the module keeps to itself),
// shared by its parts and reachable from tests. Fixed at load; any thread may read them.
#include <QtGlobal>

#include <array>
#include <string_view>

namespace kvr::gui {

// While true, the per-track benchmark figures, the benchmark-platform picker and Open Benchmark Results are
// left out.
inline constexpr bool METRICS_STALE_ = false;
// Windows device-change message and its event codes.
inline constexpr unsigned WM_DEVICECHANGE_ = 537;             // 0x0219
inline constexpr unsigned DBT_DEVNODES_CHANGED_ = 7;          // 0x0007
inline constexpr unsigned DBT_DEVICEARRIVAL_ = 32768;         // 0x8000
inline constexpr unsigned DBT_DEVICEREMOVECOMPLETE_ = 32772;  // 0x8004
// Takes the ALSA card number out of a PortAudio device name on Linux.
inline constexpr std::string_view PA_ALSA_CARD_RE_ = R"(\(hw:(\d+),\d+\))";
// Obsolete settings keys, removed at start-up.
inline constexpr std::string_view SESSION_KEY_ = "session";
inline constexpr std::string_view LEGACY_RECORDER_FAMILY_CONFIG_KEY_ = "recorder_config_by_family";
// Kits hidden on every release channel (none).
inline constexpr std::array<std::string_view, 0> ALWAYS_HIDDEN_KITS_ = {};
// Settings keys.
inline constexpr std::string_view LAST_RECORDER_KIT_KEY_ = "last_recorder_kit";
inline constexpr std::string_view UPDATE_CHANNEL_KEY_ = "update_channel";
inline constexpr std::string_view AUTO_NORMALIZE_KEY_ = "auto_normalize";
// The accepted release channels.
inline constexpr std::array<std::string_view, 2> VALID_UPDATE_CHANNELS_ = {"stable", "development"};
// Least common-prefix length (characters) for consecutive Audacity labels to merge into one section.
inline constexpr int SECTION_LCP_THRESHOLD_ = 5;
// Row names of a transcript file whose words are the talker's sentences, and the tags removed from them.
inline constexpr std::array<std::string_view, 2> TRANSCRIPT_TALKERS_ = {"hats", "talker"};
inline constexpr std::string_view TRANSCRIPT_TAG_ = R"(\[[^\]]*\])";
// File name of the window icon beside the program.
inline constexpr std::string_view ICON_FILENAME_ = "icon.ico";
// Name of the program's own manual (PDF without extension) and of its Help entry.
inline constexpr std::string_view APP_MANUAL_NAME_ = "Kelvarinth Vantrel Interface";

// Labels of the toolkit's message types in the log ("info" for any other value).
inline constexpr std::string_view qt_msg_label_(QtMsgType type) {
    switch (type) {
        case QtDebugMsg: return "debug";
        case QtInfoMsg: return "info";
        case QtWarningMsg: return "warning";
        case QtCriticalMsg: return "critical";
        case QtFatalMsg: return "fatal";
    }
    return "info";
}

}  // namespace kvr::gui
