#pragma once
// The main-window module's private constants (a trailing underscore marks a name the module keeps to itself),
// read by the window's shell and parts and reachable from tests; a constant that one part alone reads lives in
// that part. Fixed at load; any thread may read them.
#include <QtGlobal>

#include <array>
#include <string_view>

namespace kvr::gui {

// While true, the per-track benchmark figures, the benchmark-platform picker and Open Benchmark Results are
// left out.
inline constexpr bool METRICS_STALE_ = false;
// Obsolete settings keys, removed at start-up.
inline constexpr std::string_view SESSION_KEY_ = "session";
inline constexpr std::string_view LEGACY_RECORDER_FAMILY_CONFIG_KEY_ = "recorder_config_by_family";
inline constexpr std::string_view TRANSCRIPTION_METRIC_KEY_ = "transcription_metric";
// Settings keys.
inline constexpr std::string_view LAST_RECORDER_KIT_KEY_ = "last_recorder_kit";
inline constexpr std::string_view UPDATE_CHANNEL_KEY_ = "update_channel";
inline constexpr std::string_view AUTO_NORMALIZE_KEY_ = "auto_normalize";
// The accepted release channels.
inline constexpr std::array<std::string_view, 2> VALID_UPDATE_CHANNELS_ = {"stable", "development"};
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
