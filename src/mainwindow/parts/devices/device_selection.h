#pragma once
// The main window's part for audio device selection: the façade the window holds. It owns the Input picker
// (device_input_picker.h: the selected capture device, the fall-back from kernel streaming to the shared-mode
// twin, the maker-device locators, the input status and the raw-mode offer), the Output pickers
// (device_output_pickers.h: Output and AEC Speaker) and what they share (device_common.h), and runs hot-plug
// itself. GUI thread only: every operation runs synchronously in the window's thread. Tests derive from it to
// spy on it: every step a piece runs through the façade (`DeviceSteps`) reaches an override.
// The selected capture device (`selected_capture_device`) is written only by the Input picker and the
// shared-mode fall-back; the live recorder, the kit gating of live slots and the input status read it.
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_backend.h"
#include "mainwindow/base/main_window_context.h"
#include "mainwindow/parts/devices/device_common.h"
#include "mainwindow/parts/devices/device_input_picker.h"
#include "mainwindow/parts/devices/device_output_pickers.h"
#include "mainwindow/rules/part_links.h"

class QFileSystemWatcher;
class QTimer;

namespace kvr::gui {

// Windows' device-change message and the wParams that say the set of devices changed.
inline constexpr unsigned DEVICE_CHANGE_MESSAGE = 0x0219;
inline constexpr std::uintptr_t DEVNODES_CHANGED_EVENT = 0x0007;
inline constexpr std::uintptr_t DEVICE_ARRIVAL_EVENT = 0x8000;
inline constexpr std::uintptr_t DEVICE_REMOVE_COMPLETE_EVENT = 0x8004;

class DeviceSelection : public CaptureDevices {
public:
    explicit DeviceSelection(MainWindowContext& context, DeviceEnvironment environment = {});
    virtual ~DeviceSelection();
    DeviceSelection(const DeviceSelection&) = delete;
    DeviceSelection& operator=(const DeviceSelection&) = delete;

    // Called by the window right after `_build_ui`.
    void attach_widgets(DeviceWidgets widgets);
    // Called by the window right after `_device_change_timer` exists, before `install_device_change_watcher`.
    void attach_window(DeviceWindowLinks links);

    // The selected capture device (what the kit gating of live slots and the live recorder read).
    SelectedCaptureDevice selected_capture_device() const override { return input_.selected_capture_device(); }
    std::optional<int> input_device_index() const override { return input_.input_device_index(); }

    // ---- Input picker
    // Rebuilds the Input picker, chooses a row and stores it; nothing before the picker exists.
    virtual void populate_input_devices();
    // The picker's currentIndexChanged slot (-1: none): stores the row or the no-device state.
    virtual void on_input_device_changed(int combo_idx);
    // Live slots route through a generic audio device (not the Torvu board's raw capture).
    bool live_audiodev() const override { return input_.live_audiodev(); }
    // The routing of a live slot: `take_capture_is_torvu` is the slot's take's `capture_is_torvu` when the
    // slot holds a take (at least one frame), none otherwise (the selected device decides).
    bool slot_live_audiodev(std::optional<bool> take_capture_is_torvu) const override;
    // The capture fall-back warning left of the Input picker and its tool tip.
    virtual void update_input_fallback_indicator();

    // ---- the maker's capture devices
    DeviceChoice find_kelvarinth_raw_wkm() override;
    DeviceChoice find_doa_capture_device(const std::optional<std::string>& hint, int want_channels) const override;

    // ---- Output and AEC Speaker pickers
    virtual void populate_devices();
    virtual void on_device_changed(int combo_idx);
    virtual void on_aec_device_changed(int combo_idx);
    std::optional<int> aec_output_device() const override;
    void refresh_aec_output_visible() override;

    // ---- input status and the raw-mode offer
    void update_input_status_widget() override;

    // Unregisters the macOS device-list listener (the window's close); nothing elsewhere; never throws.
    virtual void remove_coreaudio_listener();

    // ---- hot-plug
    // The window's native-event hook: on Windows `message` is the native MSG; restarts the debounce on a
    // device change. Never throws.
    void on_native_event(std::string_view event_type, const void* message);
    virtual void install_device_change_watcher();
    virtual void handle_device_change();
    // Re-initialises the audio backend and refills the Output and AEC Speaker pickers.
    void rescan_audio_devices() override;
    void set_doa_audio_host_api(std::string api) override { input_.set_doa_audio_host_api(std::move(api)); }
    // The first device probe (run on a worker once the window is shown) has initialised the backend: refills
    // every picker and the input status as a device change does, without re-initialising. Never throws.
    virtual void on_devices_probed();

private:
    friend class DeviceSelectionInternals;  // tests' view of the state (device_selection_internal.h)

    // ---- hot-plug
    // Registers the macOS device-list listener (a macOS build only); it restarts the debounce timer.
    void _install_coreaudio_listener();
    void _on_alsa_dir_changed(const QString& path);
    // True when the rescan was postponed (the timer re-armed) because a new Linux card is still busy.
    bool _wait_for_busy_alsa_cards();

    static constexpr double ALSA_BUSY_WAIT_S = 15.0;
    static constexpr int ALSA_BUSY_POLL_MS = 250;
    static constexpr int DEVICE_CHANGE_DEBOUNCE_MS = 500;
    static constexpr int DEVICE_CHANGE_RECORDING_RETRY_MS = 1000;

    // Hot-plug: the Linux /dev/snd watcher and the deadline for busy sound cards (monotonic seconds).
    QFileSystemWatcher* snd_watcher_ = nullptr;
    std::optional<double> alsa_busy_deadline_;
    // The timer the macOS device-list listener restarts while it is registered; null otherwise.
    QTimer* ca_timer_ = nullptr;

    // What the pieces share (declared first: the pieces hold a reference to it), then the pieces.
    DeviceCommon common_;
    InputPicker input_;
    OutputPickers output_;
};

}  // namespace kvr::gui
