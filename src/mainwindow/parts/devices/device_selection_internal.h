#pragma once
// Text helpers shared by the device part's sources, and the name similarity of the shared-mode twin search
// (pure functions; any thread); the tests' view of the part's private state (`DeviceSelectionInternals`, one
// accessor per member or helper a test reads or calls, whichever piece holds it; only tests use it; GUI thread,
// as the part).
#include <QString>

#include <string>
#include <string_view>

#include "mainwindow/parts/devices/device_selection.h"

namespace kvr::gui {

// ASCII lower case (device names are compared as the backend reports them, letter case aside).
std::string lower_text(std::string_view text);
// `text` without surrounding white space.
std::string_view trimmed_text(std::string_view text);
// Trimmed, then lower-cased: the key of a device name (offer keys, declined devices, twin targets).
std::string device_key_text(std::string_view text);
// UTF-8 text as a QString.
QString qtext(std::string_view text);

// The Ratcliff/Obershelp ratio 2*M/T of two texts (1.0 when both are empty): M counts the characters of the
// matching blocks, found by taking the longest common block (earliest in `a`, then in `b`, on a tie) and
// repeating on both sides of it; no character is junk. Compares bytes.
double _sequence_ratio(std::string_view a, std::string_view b);

class DeviceSelectionInternals {
public:
    // The selected capture device.
    static auto& input_device_idx(DeviceSelection& part) { return part.input_.input_device_idx_; }
    static auto& input_device_name(DeviceSelection& part) { return part.input_.input_device_name_; }
    static auto& input_device_channels(DeviceSelection& part) { return part.input_.input_device_channels_; }
    static auto& input_device_is_torvu(DeviceSelection& part) { return part.input_.input_device_is_torvu_; }
    static auto& input_device_rate(DeviceSelection& part) { return part.input_.input_device_rate_; }
    static auto& input_device_fallback(DeviceSelection& part) { return part.input_.input_device_fallback_; }
    static auto& input_fallback_wasapi_name(DeviceSelection& part) { return part.input_.input_fallback_wasapi_name_; }
    static auto& seen_input_devices(DeviceSelection& part) { return part.input_.seen_input_devices_; }
    // The kernel-streaming probes, the DoA kit's host API and the raw-mode offer.
    static auto& wdmks_probe_ok(DeviceSelection& part) { return part.input_.wdmks_probe_ok_; }
    static auto& doa_audio_host_api(DeviceSelection& part) { return part.input_.doa_audio_host_api_; }
    static auto& raw_declined_devices(DeviceSelection& part) { return part.input_.raw_declined_devices_; }
    static auto& set_raw_offer_active(DeviceSelection& part) { return part.input_.set_raw_offer_active_; }
    // Hot-plug.
    static auto& snd_watcher(DeviceSelection& part) { return part.snd_watcher_; }
    static auto& alsa_busy_deadline(DeviceSelection& part) { return part.alsa_busy_deadline_; }
    static const DeviceWidgets& widgets(const DeviceSelection& part) { return part.common_.widgets; }

    static void on_alsa_dir_changed(DeviceSelection& part, const QString& path) { part._on_alsa_dir_changed(path); }
    static std::vector<CaptureDeviceRecord> enumerate_capture_devices(const DeviceSelection& part) {
        return part.input_._enumerate_capture_devices();
    }
    static DeviceChoice find_kelvarinth_non_raw_wdm(const DeviceSelection& part) {
        return part.input_._find_kelvarinth_non_raw_wdm();
    }
    static DeviceChoice find_wasapi_shared_twin(const DeviceSelection& part, const std::string& wdmks_name,
                                                int want_channels) {
        return part.input_._find_wasapi_shared_twin(wdmks_name, want_channels);
    }
    static void refresh_recorder_slots_for_device(DeviceSelection& part) {
        part.input_._refresh_recorder_slots_for_device();
    }
};

// True when the lower-cased `name` contains one of ORV_DEVICE_HINTS.
bool _is_orv_device_name(std::string_view name);

// Whether a native event of Qt's type `event_type` carrying `message` and `wparam` is a device change.
bool _is_device_change_event(std::string_view event_type, unsigned message, std::uintptr_t wparam);

// The ALSA card numbers C of the "(hw:C,D)" brackets in the devices' names; names without one count as no card.
std::set<int> _pa_alsa_cards(const std::vector<audio::DeviceInfo>& devices);

// The cards with an open capture substream: every `card<N>/pcm*c/sub*/status` under `proc_dir` whose text,
// trimmed, is not "closed". Unreadable files and card folders without a number are skipped.
std::set<int> _alsa_busy_capture_cards(const std::filesystem::path& proc_dir = "/proc/asound");

}  // namespace kvr::gui
