#pragma once
// The main window's part for audio device selection: the Input, Output and echo-speaker pickers, hot-plug,
// the raw-mode offer and the fall-back from kernel streaming. GUI thread only.
// Built so far: hot-plug (the triggers, the debounced handler, the busy-card wait and the rescan). The pickers,
// the input status and the raw-mode offer still do nothing (the state holds the defaults of a Torvu board).
// Tests derive from it to spy on it.
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_backend.h"
#include "config/platform_internal.h"
#include "mainwindow/main_window_context.h"

class QFileSystemWatcher;
class QObject;
class QTimer;

namespace kvr::audio {
class MonotonicClock;
}

namespace kvr::gui {

// Windows' device-change message and the wParams that say the set of devices changed.
inline constexpr unsigned _WM_DEVICECHANGE = 0x0219;
inline constexpr std::uintptr_t _DBT_DEVNODES_CHANGED = 0x0007;
inline constexpr std::uintptr_t _DBT_DEVICEARRIVAL = 0x8000;
inline constexpr std::uintptr_t _DBT_DEVICEREMOVECOMPLETE = 0x8004;

// Whether a native event of Qt's type `event_type` carrying `message` and `wparam` is a device change.
bool _is_device_change_event(std::string_view event_type, unsigned message, std::uintptr_t wparam);
// The ALSA card numbers C of the "(hw:C,D)" brackets in the devices' names; names without one count as no card.
std::set<int> _pa_alsa_cards(const std::vector<audio::DeviceInfo>& devices);
// The cards with an open capture substream: every `card<N>/pcm*c/sub*/status` under `proc_dir` whose text,
// trimmed, is not "closed". Unreadable files and card folders without a number are skipped.
std::set<int> _alsa_busy_capture_cards(const std::filesystem::path& proc_dir = "/proc/asound");

// One capture device as the device locators see it: every host API, duplex devices included.
struct CaptureDeviceRecord {
    int index = -1;
    std::string name;
    std::string hostapi_name;  // empty when the device's host API index is out of range
    int max_in_channels = 0;   // at least 1
    bool is_raw = false;       // a raw-capture endpoint of the platform
    bool operator==(const CaptureDeviceRecord&) const = default;
};

// What the part needs of the system, injectable for tests.
struct DeviceEnvironment {
    platform::OsKind os = platform::BUILD_OS;
    std::filesystem::path alsa_dev_dir = "/dev/snd";
    std::filesystem::path proc_asound_dir = "/proc/asound";
    const audio::MonotonicClock* clock = nullptr;  // borrowed; null: the steady clock
};

// What the window hands the part once its debounce timer exists. Everything is borrowed from the window.
struct DeviceWindowLinks {
    QObject* window = nullptr;               // parent of the /dev/snd watcher
    QTimer* device_change_timer = nullptr;   // the single-shot debounce
    std::function<bool()> recording;         // a take records
    std::function<void()> close_player;      // closes the player's output stream (may throw)
    std::function<void()> update_add_recorder_btn_state;
};

class DeviceSelection {
public:
    explicit DeviceSelection(MainWindowContext& context, DeviceEnvironment environment = {});
    virtual ~DeviceSelection();
    DeviceSelection(const DeviceSelection&) = delete;
    DeviceSelection& operator=(const DeviceSelection&) = delete;

    // Called by the window right after `_device_change_timer` exists, before `_install_device_change_watcher`.
    void attach_window(DeviceWindowLinks links);

    virtual void _populate_devices();
    virtual void _populate_input_devices();
    virtual void _install_device_change_watcher();
    virtual void _handle_device_change();
    virtual void _refresh_aec_output_visible();
    virtual void _update_input_status_widget();
    // The capture fall-back warning left of the Input picker and its tool tip.
    virtual void _update_input_fallback_indicator();
    // The pickers' currentIndexChanged slots (the row chosen).
    virtual void _on_input_device_changed(int row);
    virtual void _on_device_changed(int row);
    virtual void _on_aec_device_changed(int row);
    // Unregisters the macOS device-list listener (the window's close); nothing elsewhere; never throws.
    virtual void _remove_coreaudio_listener();

    // Every device with input channels, in device order; empty (and one "[recorder]" line) when the backend
    // cannot be queried.
    std::vector<CaptureDeviceRecord> _enumerate_capture_devices() const;
    // Live slots route through a generic audio device (not the Torvu board's raw capture).
    bool _live_audiodev() const { return _input_device_idx.has_value() && !_input_device_is_torvu; }

    // Hot-plug.
    // The window's native-event hook: on Windows `message` is the native MSG; restarts the debounce on a
    // device change. Never throws.
    void _on_native_event(std::string_view event_type, const void* message);
    void _on_alsa_dir_changed(const QString& path);
    // True when the rescan was postponed (the timer re-armed) because a new Linux card is still busy.
    bool _wait_for_busy_alsa_cards();
    // Re-initialises the audio backend and refills the Output and AEC Speaker pickers.
    void _rescan_audio_devices();

    // Constants of hot-plug.
    static constexpr double _ALSA_BUSY_WAIT_S = 15.0;
    static constexpr int _ALSA_BUSY_POLL_MS = 250;
    static constexpr int DEVICE_CHANGE_DEBOUNCE_MS = 500;
    static constexpr int DEVICE_CHANGE_RECORDING_RETRY_MS = 1000;

    // The raw-mode offer.
    std::set<std::string> _set_raw_offer_handled;
    bool _set_raw_offer_active = false;
    std::set<std::string> _raw_declined_devices;
    // The selected capture device (a Torvu board with 12 channels at 48 kHz until the Input picker chooses).
    std::optional<int> _input_device_idx;
    std::string _input_device_name;
    int _input_device_channels;
    bool _input_device_is_torvu = true;
    int _input_device_rate = 48000;
    std::set<std::string> _seen_input_devices;
    std::set<std::string> _seen_aec_outputs;
    std::optional<std::string> _aec_output_name;
    bool _input_device_fallback = false;
    std::string _input_fallback_wasapi_name;
    std::map<std::string, bool> _wdmks_probe_ok;
    std::string _doa_audio_host_api;
    // Hot-plug: the Linux /dev/snd watcher and the deadline for busy sound cards (monotonic seconds).
    QFileSystemWatcher* _snd_watcher = nullptr;
    std::optional<double> _alsa_busy_deadline;

protected:
    void restart_device_timer(std::optional<int> interval_ms);
    double now_s() const;

    MainWindowContext& context_;
    DeviceEnvironment environment_;
    DeviceWindowLinks links_;
};

}  // namespace kvr::gui
