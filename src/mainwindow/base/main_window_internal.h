#pragma once
// MainWindow's private class constants (a trailing underscore marks a constant the class keeps to itself), read
// by the window's parts and by tests. Fixed at load; any thread may read them.
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <string_view>

namespace kvr::gui::main_window_class {

// Byte cap of the render cache (512 MiB); least recently used entries are dropped above it.
inline constexpr std::int64_t PROC_CACHE_BYTE_LIMIT_ = 536870912;
// Directory watched for device hot-plug on Linux.
inline constexpr std::string_view ALSA_DEV_DIR_ = "/dev/snd";
// Core Audio's system object, device-list selector ('dev#'), global scope ('glob') and main element.
inline constexpr std::uint32_t _kAudioObjectSystemObject = 1;
inline constexpr std::uint32_t _kAudioHardwarePropertyDevices = 1684370979;
inline constexpr std::uint32_t _kAudioObjectPropertyScopeGlobal = 1735159650;
inline constexpr std::uint32_t _kAudioObjectPropertyElementMain = 0;
// Most seconds to wait, after a Linux device change, for capture cards still busy; interval of its checks.
inline constexpr double ALSA_BUSY_WAIT_S_ = 15.0;
inline constexpr int ALSA_BUSY_POLL_MS_ = 250;
// Item-data role of the output pickers' device names: the toolkit's first user role + 17.
inline constexpr int OUTPUT_NAME_ROLE_ = 0x0100 + 17;
// Most checks for the first captured block before a take's video capture starts.
inline constexpr int DOA_ARM_MAX_POLLS_ = 40;
// Pellavine modes whose track-settings dialog offers an extra "Azimuth" parameter.
inline constexpr std::array<std::string_view, 2> PELLAVINE_FIXED_BEAM_SOURCES_ = {"Linear Fixed", "Nonlinear Fixed"};
// Channel-map entry of a plugin interface that maps an input to no column.
inline constexpr int ABI_CH_NONE_ = 15;
// Most checks for the first captured block before the echo-reference playback starts.
inline constexpr int ECHO_REF_ARM_MAX_POLLS_ = 150;
// Settings group and keys of the companion windows.
inline constexpr std::string_view DOA_VIEW_KEY_ = "doa_view_settings";
inline constexpr std::string_view TRANSCRIPTION_REF_KEY_ = "transcription_reference";
inline constexpr std::string_view TRANSCRIPTION_MODEL_KEY_ = "transcription_model";
inline constexpr std::string_view TRANSCRIPTION_LANGUAGE_KEY_ = "transcription_language";
// Obsolete settings key, removed at start-up.
inline constexpr std::string_view TRANSCRIPTION_METRIC_KEY_ = "transcription_metric";
// Defaults of a DoA camera window's stored settings, and of the Pellavine DoA window's.
inline const QVariantMap DOA_VIEW_DEFAULTS_ = {
    {"vad", true}, {"n_speakers", 1}, {"show_grid", false}, {"three_d", true}, {"hold_latency_s", 0.0}};
inline const QVariantMap PELLAVINE_DOA_DEFAULTS_ = {{"algorithm", "standard"}, {"three_d", false}};

}  // namespace kvr::gui::main_window_class
