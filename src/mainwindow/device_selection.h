#pragma once
// The main window's part for audio device selection: the Input, Output and echo-speaker pickers, hot-plug,
// the raw-mode offer and the fall-back from kernel streaming. GUI thread only.
// Not built yet: its operations are declared with their final signatures and do nothing until the device
// selection issue lands (the state holds the defaults of a Torvu board). Tests derive from it to spy on it.
#include <map>
#include <optional>
#include <set>
#include <string>

#include "mainwindow/main_window_context.h"

class QFileSystemWatcher;

namespace kvr::gui {

class DeviceSelection {
public:
    explicit DeviceSelection(MainWindowContext& context);
    virtual ~DeviceSelection();
    DeviceSelection(const DeviceSelection&) = delete;
    DeviceSelection& operator=(const DeviceSelection&) = delete;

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
    MainWindowContext& context_;
};

}  // namespace kvr::gui
