#pragma once
// The Output and AEC Speaker pickers: the playback device (stored by name under "output_device"), its 48 kHz
// warning, and the echo reference's loudspeaker, which prefers a newly plugged "Kelvarinth Raw" output, shown
// only while a card's kit cancels echo. Owns the AEC Speaker's choice. GUI thread only.
#include <optional>
#include <set>
#include <string>

#include "mainwindow/parts/devices/device_common.h"

namespace kvr::gui {

class OutputPickers {
public:
    explicit OutputPickers(DeviceCommon& common) : common_(common) {}
    OutputPickers(const OutputPickers&) = delete;
    OutputPickers& operator=(const OutputPickers&) = delete;

    // Rebuilds the Output picker (and after it the AEC Speaker picker), chooses a row and applies it.
    void populate_devices();
    // The Output picker's currentIndexChanged slot: the player's device, the stored name and the warning.
    void on_device_changed(int combo_idx);
    // The AEC Speaker picker's currentIndexChanged slot.
    void on_aec_device_changed(int combo_idx);
    // The echo reference's output device: the AEC Speaker row's, else the player's.
    std::optional<int> aec_output_device() const;
    void refresh_aec_output_visible();

private:
    friend class DeviceSelectionInternals;  // tests' view of the state (device_selection_internal.h)

    void _refresh_device_warning(std::optional<int> device_idx);
    void _populate_aec_devices();

    static constexpr int OUTPUT_NAME_ROLE = 0x0100 + 17;  // Qt::UserRole + 17: a row's bare device name

    std::set<std::string> seen_aec_outputs_;
    std::optional<std::string> aec_output_name_;

    DeviceCommon& common_;
};

}  // namespace kvr::gui
