#pragma once
// Kit gating: which labels a card's kit picker lists on the release channel, which of them it greys out for a
// loaded recording or for a live slot's capture device or take, which carry the development-only marker, the
// representative kit of a family, the rate and width tests, and the plan that synchronising one card applies.
// Entries a card cannot use are greyed in place, never removed: every card lists the same labels in the same
// order. Nothing is stored: every answer is recomputed from the registry, the channel, the device and the
// recording. Reads the registry (which may be read from any thread); the window calls it on the GUI thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvr::kit_registry {
class Registry;
}

namespace kvr::gui {

// The selected capture device as the gating reads it. The defaults are the no-device state: the Torvu's raw
// capture, 12 channels at 48000 Hz.
struct DeviceFacts {
    int rate = 48000;  // Hz
    int channels = 12;
    bool generic_audiodev = false;  // a device is selected and it is not the Torvu
};

// A card's recording (or live slot) as the gating reads it.
struct FileFacts {
    int channels = 0;              // the record's channel count (the columns of its buffer)
    int rate = 0;                  // Hz
    std::int64_t frames = 0;       // frames of its buffer: 0 for a live slot before its take
    bool capture_is_torvu = true;  // a take's recorded routing
};

// Whether only the development channel lists `kit` (the DEV chip): false for none or "", on the stable channel
// (the configuration's channel flag), for plugin kits and plugin categories; else true exactly when the
// stable channel would hide it.
bool kit_is_dev_only(const kit_registry::Registry& registry, const std::optional<std::string>& kit);
// The same over the process-wide registry.
bool kit_is_dev_only(const std::optional<std::string>& kit);

// Whether a live slot's kits route through a generic audio device: once the slot holds a take, the routing it
// was recorded with; before, the selected device (none selected counts as the Torvu).
bool slot_live_audiodev(const FileFacts* slot, const DeviceFacts& device);

// What synchronising one card sets on it, in order: the picker's options and flags, its force lock, the
// recording lock (unset: left alone), then every track's Mode list (emptied, or rebuilt).
struct HwSyncPlan {
    std::vector<std::string> labels;
    std::vector<bool> enabled;
    std::optional<std::string> locked;   // set_hardware_locked: a label, or none to release
    std::optional<bool> recording_lock;  // reconcile_hw_recording_lock(value) when set
    bool empty_mode_lists = false;       // true: every track gets an empty Mode list; false: each is rebuilt
};

class KitGating {
public:
    // `is_dev_channel`: the window's release channel (fixed for the run). `registry` is borrowed.
    KitGating(const kit_registry::Registry& registry, bool is_dev_channel)
        : registry_(registry), is_dev_channel_(is_dev_channel) {}

    const kit_registry::Registry& registry() const { return registry_; }
    bool is_dev_channel() const { return is_dev_channel_; }

    // The release-channel gate of one label.
    bool kit_visible_in_ui(const std::string& family) const;
    // The picker's labels in display order ("External" first), the same for every card.
    std::vector<std::string> hw_labels_for() const;
    // None for none and "External"; a kit id itself; else the first kit the registry lists for the label.
    std::optional<std::string> representative_hw_id(const std::optional<std::string>& family_or_kit) const;
    // Downsample-only: some kit of the label runs at a rate at or below `input_sr`.
    bool family_supports_input_sr(const std::optional<std::string>& family_or_kit, int input_sr) const;
    // `n_ch` is at least the representative kit's required channel count.
    bool family_fits_input_channels(const std::optional<std::string>& family_or_kit, int n_ch) const;
    // A loaded recording fits the label: one kit of it needs exactly `n_channels` and runs at or below
    // `sample_rate`.
    bool loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) const;
    // One flag per label for a live slot: routing, rate and width of the slot's take (when it holds one) or of
    // the selected device.
    std::vector<bool> recorder_hw_enabled(const std::vector<std::string>& labels, const DeviceFacts& device,
                                          const FileFacts* slot = nullptr) const;
    // The synchronisation of one card: `record` none when the registry holds no record under the card's key;
    // `is_live_key`: the key begins with "<live>/"; `is_recording`: that slot is the one recording.
    HwSyncPlan plan_hw_sync(const FileFacts* record, bool is_live_key, const DeviceFacts& device,
                            bool is_recording) const;

private:
    const kit_registry::Registry& registry_;
    bool is_dev_channel_;
};

// Labels never listed on either channel (empty).
extern const std::vector<std::string> ALWAYS_HIDDEN_KITS;
// Registry keys of live slots begin with this.
inline constexpr const char* LIVE_KEY_PREFIX = "<live>/";

}  // namespace kvr::gui
