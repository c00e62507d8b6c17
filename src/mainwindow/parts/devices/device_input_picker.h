#pragma once
// The Input picker: rebuilding it from the capture devices, choosing and storing the selected capture device,
// the kernel-streaming probe with its fall-back to the shared-mode twin (device_input_picker.cpp), the input
// status and the raw-mode offer (device_input_status.cpp), and the locators of the maker's capture devices
// (device_locators.cpp). Owns the selected capture device, written only by the picker and the fall-back; the
// façade's queries read it. GUI thread only: the format checks and the one trial open of a kernel-streaming pin
// run synchronously in the window's thread.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/base/gui_constants.h"
#include "mainwindow/parts/devices/device_common.h"
#include "mainwindow/rules/part_links.h"

namespace kvr::gui {

class InputPicker {
public:
    explicit InputPicker(DeviceCommon& common);
    InputPicker(const InputPicker&) = delete;
    InputPicker& operator=(const InputPicker&) = delete;

    SelectedCaptureDevice selected_capture_device() const;
    std::optional<int> input_device_index() const { return input_device_idx_; }

    // Rebuilds the Input picker, chooses a row and stores it; nothing before the picker exists.
    void populate_input_devices();
    // The picker's currentIndexChanged slot (-1: none): stores the row or the no-device state.
    void on_input_device_changed(int combo_idx);
    // Live slots route through a generic audio device (not the Torvu board's raw capture).
    bool live_audiodev() const { return input_device_idx_.has_value() && !input_device_is_torvu_; }
    // The routing of a live slot: `take_capture_is_torvu` is the slot's take's `capture_is_torvu` when the
    // slot holds a take (at least one frame), none otherwise (the selected device decides).
    bool slot_live_audiodev(std::optional<bool> take_capture_is_torvu) const;
    // The capture fall-back warning left of the Input picker and its tool tip.
    void update_input_fallback_indicator();
    // The input status label; a maker device in a processed mode is offered the switch to raw mode.
    void update_input_status_widget();

    // The maker's capture devices.
    DeviceChoice find_kelvarinth_raw_wkm();
    DeviceChoice find_doa_capture_device(const std::optional<std::string>& hint, int want_channels) const;
    void set_doa_audio_host_api(std::string api) { doa_audio_host_api_ = std::move(api); }

    // Forgets every kernel-streaming probe's verdict (the backend was initialised again).
    void forget_probes() { wdmks_probe_ok_.clear(); }

private:
    friend class DeviceSelectionInternals;  // tests' view of the state (device_selection_internal.h)

    // The pipeline rates the device captures at (paFloat32, else paInt32), highest first.
    std::vector<int> _input_supported_rates(int device_idx) const;
    // Every device with input channels, in device order; empty (and one "[recorder]" line) when the backend
    // cannot be queried.
    std::vector<CaptureDeviceRecord> _enumerate_capture_devices() const;
    // The kernel-streaming device if its pin opens, else its shared-mode twin when one exists (Windows).
    DeviceChoice _wkm_or_wasapi(int wkm_idx, const std::string& name, int want_channels);
    // Re-gates every live slot but the recording one after the selected device changed.
    void _refresh_recorder_slots_for_device();
    // The no-device state of the selected capture device.
    void store_no_device();

    // ---- kernel-streaming probe and shared-mode fall-back
    bool _wdmks_input_opens(int device_idx, int rate, int channels);
    DeviceChoice _find_wasapi_shared_twin(const std::string& wdmks_name, int want_channels) const;
    void _apply_wasapi_fallback(const std::string& wdmks_name);
    static constexpr double TWIN_MIN_RATIO = 0.4;

    // ---- the raw-mode offer
    DeviceChoice _find_kelvarinth_non_raw_wdm() const;
    void _maybe_offer_set_vantrel_raw(const std::string& product_name);
    void _post_reboot_rescan();
    // Chooses the Torvu console for a detected device (see the raw-mode offer), or none.
    std::optional<std::string> console_for(const std::string& product_name);

    // The raw-mode offer (keys: names trimmed and lower-cased).
    std::set<std::string> set_raw_offer_handled_;
    bool set_raw_offer_active_ = false;
    std::set<std::string> raw_declined_devices_;
    // The selected capture device (a Torvu board with 12 channels at 48 kHz until the Input picker chooses).
    std::optional<int> input_device_idx_;
    std::string input_device_name_;
    int input_device_channels_ = RECORDER_INPUT_CHANNELS;
    bool input_device_is_torvu_ = true;
    int input_device_rate_ = 48000;
    std::set<std::string> seen_input_devices_;
    bool input_device_fallback_ = false;
    std::string input_fallback_wasapi_name_;
    std::map<std::string, bool> wdmks_probe_ok_;
    std::string doa_audio_host_api_;
    // (max input channels, name) of every row at the last logged miss of the raw-endpoint search.
    std::optional<std::vector<std::pair<int, std::string>>> last_no_raw_log_sig_;

    DeviceCommon& common_;
};

}  // namespace kvr::gui
