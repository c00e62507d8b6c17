#pragma once
// The main window's part for audio device selection: the Input, Output and echo-speaker pickers, the
// fall-back from kernel streaming to the shared-mode twin, the maker-device locators, hot-plug and the
// raw-mode offer. GUI thread only: every operation runs synchronously in the window's thread, the format checks
// and the one trial open of a kernel-streaming pin included. Tests derive from it to spy on it.
// The selected capture device (`selected_capture_device`) is written only by the Input picker and the
// shared-mode fall-back; the live recorder, the kit gating of live slots and the input status read it.
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/audio_backend.h"
#include "config/platform_internal.h"
#include "mainwindow/base/board_support.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/main_window_context.h"
#include "mainwindow/rules/part_links.h"

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QObject;
class QTimer;
class QWidget;

namespace kvr::views {
class CascadingComboBox;
}

namespace kvr::audio {
class MonotonicClock;
}

namespace kvr::gui {

// True when the lower-cased `name` contains one of ORV_DEVICE_HINTS.
bool _is_orv_device_name(std::string_view name);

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
    BoardSupport* boards = nullptr;                // borrowed; null: the connected boards
    DevicePrompter* prompter = nullptr;            // borrowed; null: QMessageBox
    int reboot_wait_ms = 4000;                     // from the raw-mode command to the rescan
};

// What the window hands the part once its debounce timer exists. Everything is borrowed from the window.
struct DeviceWindowLinks {
    QObject* window = nullptr;               // parent of the /dev/snd watcher
    QTimer* device_change_timer = nullptr;   // the single-shot debounce
    std::function<bool()> recording;         // a take records
    std::function<void()> close_player;      // closes the player's output stream (may throw)
    std::function<void()> update_add_recorder_btn_state;
};

// The toolbar's device widgets (owned by the window) and the window's services the pickers use. Handed over
// right after the toolbar is built, before the pickers are first filled. An empty function answers "none".
struct DeviceWidgets {
    QWidget* window = nullptr;  // parent of the message boxes and of the follow-up timers
    views::CascadingComboBox* input_combo = nullptr;
    QLabel* input_status = nullptr;
    QLabel* input_fallback = nullptr;
    QComboBox* output_combo = nullptr;
    QLabel* output_warn = nullptr;
    QLabel* aec_label = nullptr;
    QComboBox* aec_combo = nullptr;
    std::function<bool()> capture_open;                             // the input broker's stream is open
    std::function<std::optional<std::string>()> recording_path;     // the live slot that records
    std::function<void(std::optional<int>)> set_output_device;      // the player and the live monitor
    std::function<std::optional<int>()> player_device;              // the player's output device
    std::function<std::optional<std::vector<std::string>>()> card_keys;  // display order; none: no card list
    std::function<std::vector<std::string>()> selected_kits;        // every card's selected kit family
    // Makes the empty live slot `key` (not capturing, no take) follow the device: no buffer rows, `channels`
    // columns, `rate`. A slot holding a take is left alone.
    std::function<void(const std::string& key, int channels, int rate)> follow_device_if_empty;
    std::function<void(const std::string& key)> sync_hw_for_file;  // re-gates a card's kit picker
};

class DeviceSelection : public CaptureDevices {
public:
    explicit DeviceSelection(MainWindowContext& context, DeviceEnvironment environment = {});
    virtual ~DeviceSelection();
    DeviceSelection(const DeviceSelection&) = delete;
    DeviceSelection& operator=(const DeviceSelection&) = delete;

    // Called by the window right after `_build_ui`.
    void attach_widgets(DeviceWidgets widgets);
    // Called by the window right after `_device_change_timer` exists, before `_install_device_change_watcher`.
    void attach_window(DeviceWindowLinks links);

    // The selected capture device (what the kit gating of live slots and the live recorder read).
    SelectedCaptureDevice selected_capture_device() const override;
    std::optional<int> input_device_index() const override { return _input_device_idx; }

    // ---- Input picker
    // Rebuilds the Input picker, chooses a row and stores it; nothing before the picker exists.
    virtual void _populate_input_devices();
    // The pipeline rates the device captures at (paFloat32, else paInt32), highest first.
    std::vector<int> _input_supported_rates(int device_idx) const;
    // The picker's currentIndexChanged slot (-1: none): stores the row or the no-device state.
    virtual void _on_input_device_changed(int combo_idx);
    // Every device with input channels, in device order; empty (and one "[recorder]" line) when the backend
    // cannot be queried.
    std::vector<CaptureDeviceRecord> _enumerate_capture_devices() const;
    // The kernel-streaming device if its pin opens, else its shared-mode twin when one exists (Windows).
    DeviceChoice _wkm_or_wasapi(int wkm_idx, const std::string& name, int want_channels);
    // Live slots route through a generic audio device (not the Torvu board's raw capture).
    bool _live_audiodev() const override { return _input_device_idx.has_value() && !_input_device_is_torvu; }
    // The routing of a live slot: `take_capture_is_torvu` is the slot's take's `capture_is_torvu` when the
    // slot holds a take (at least one frame), none otherwise (the selected device decides).
    bool _slot_live_audiodev(std::optional<bool> take_capture_is_torvu) const;
    // Re-gates every live slot but the recording one after the selected device changed.
    void _refresh_recorder_slots_for_device();

    // ---- kernel-streaming probe and shared-mode fall-back
    bool _wdmks_input_opens(int device_idx, int rate, int channels);
    DeviceChoice _find_wasapi_shared_twin(const std::string& wdmks_name, int want_channels) const;
    void _apply_wasapi_fallback(const std::string& wdmks_name);
    // The capture fall-back warning left of the Input picker and its tool tip.
    virtual void _update_input_fallback_indicator();

    // ---- the maker's capture devices
    DeviceChoice _find_kelvarinth_raw_wkm() override;
    DeviceChoice _find_doa_capture_device(const std::optional<std::string>& hint, int want_channels) const override;
    DeviceChoice _find_kelvarinth_non_raw_wdm() const;

    // ---- Output and AEC Speaker pickers
    virtual void _populate_devices();
    virtual void _on_device_changed(int combo_idx);
    void _refresh_device_warning(std::optional<int> device_idx);
    void _populate_aec_devices();
    virtual void _on_aec_device_changed(int combo_idx);
    std::optional<int> _aec_output_device() const;
    virtual void _refresh_aec_output_visible();

    // ---- input status and the raw-mode offer
    virtual void _update_input_status_widget();
    void _maybe_offer_set_vantrel_raw(const std::string& product_name);
    void _post_reboot_rescan();

    // Registers the macOS device-list listener (a macOS build only); it restarts the debounce timer.
    void _install_coreaudio_listener();
    // Unregisters the macOS device-list listener (the window's close); nothing elsewhere; never throws.
    virtual void _remove_coreaudio_listener();

    // ---- hot-plug
    // The window's native-event hook: on Windows `message` is the native MSG; restarts the debounce on a
    // device change. Never throws.
    void _on_native_event(std::string_view event_type, const void* message);
    virtual void _install_device_change_watcher();
    void _on_alsa_dir_changed(const QString& path);
    // True when the rescan was postponed (the timer re-armed) because a new Linux card is still busy.
    bool _wait_for_busy_alsa_cards();
    virtual void _handle_device_change();
    // Re-initialises the audio backend and refills the Output and AEC Speaker pickers.
    void _rescan_audio_devices() override;
    void set_doa_audio_host_api(std::string api) override { _doa_audio_host_api = std::move(api); }
    // The first device probe (run on a worker once the window is shown) has initialised the backend: refills
    // every picker and the input status as a device change does, without re-initialising. Never throws.
    virtual void _on_devices_probed();

    // Constants.
    static constexpr double _ALSA_BUSY_WAIT_S = 15.0;
    static constexpr int _ALSA_BUSY_POLL_MS = 250;
    static constexpr int DEVICE_CHANGE_DEBOUNCE_MS = 500;
    static constexpr int DEVICE_CHANGE_RECORDING_RETRY_MS = 1000;
    static constexpr int _OUTPUT_NAME_ROLE = 0x0100 + 17;  // Qt::UserRole + 17: a row's bare device name
    static constexpr double TWIN_MIN_RATIO = 0.4;

    // The raw-mode offer (keys: names trimmed and lower-cased).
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
    // (max input channels, name) of every row at the last logged miss of the raw-endpoint search.
    std::optional<std::vector<std::pair<int, std::string>>> _last_no_raw_log_sig;
    // Hot-plug: the Linux /dev/snd watcher and the deadline for busy sound cards (monotonic seconds).
    QFileSystemWatcher* _snd_watcher = nullptr;
    std::optional<double> _alsa_busy_deadline;
    // The timer the macOS device-list listener restarts while it is registered; null otherwise.
    QTimer* _ca_timer = nullptr;

protected:
    // The backend's host APIs and devices, or the text of the failure that stopped the query.
    struct DeviceLists {
        std::vector<audio::HostApiInfo> apis;
        std::vector<audio::DeviceInfo> devices;
        std::string error;  // empty when both lists were read
    };
    DeviceLists query_devices() const;
    // A picker rebuild that could not query the backend: `message` (with "{error}") in the status bar and the
    // picker's signals unblocked.
    void report_query_failure(QComboBox* combo, const char* message, const std::string& error) const;
    void restart_device_timer(std::optional<int> interval_ms);
    double now_s() const;
    audio::AudioBackend& backend() const;
    BoardSupport& boards();
    DevicePrompter& prompter();
    bool capture_busy() const;
    void show_status(const QString& text) const;
    // The no-device state of the selected capture device.
    void store_no_device();
    // Chooses the Torvu console for a detected device (see the raw-mode offer), or none.
    std::optional<std::string> console_for(const std::string& product_name);

    MainWindowContext& context_;
    DeviceEnvironment environment_;
    DeviceWindowLinks links_;
    DeviceWidgets widgets_;
    std::unique_ptr<BoardSupport> own_boards_;
    std::unique_ptr<DevicePrompter> own_prompter_;
};

}  // namespace kvr::gui
