#pragma once
// A track's parameter configuration as text: the parameter labels the benchmark lookup matches a track by, and
// the one-line settings summary shown beside the track's Settings button. Both compute from scratch on every
// call and change nothing. The kit side comes through TrackKitLookup (the registry in the program, a table in
// tests). GUI thread (the registry lookup itself may run on any thread).
#include <optional>
#include <string>
#include <vector>

#include "benchmarks/benchmarks.h"
#include "plugins/param_config.h"

namespace kvr::kit_registry {
class Registry;
}

namespace kvr::gui {

// What the track texts and metrics read of a kit.
class TrackKitLookup {
public:
    virtual ~TrackKitLookup() = default;
    // The parameters of the interface a kit's mode takes its configuration from (`config_iface_for_kit`: a
    // runtime plugin kit's interface, else the mode's own, else the kit's representative one), in interface
    // order; none for External, unregistered or unbound kits.
    virtual std::optional<std::vector<plugin_params::ParamDesc>> iface_params(
        const std::optional<std::string>& hw_id, const std::optional<std::string>& mode) const = 0;
    // Whether the kit's entry carries a DoA-camera configuration block (false for none).
    virtual bool kit_has_doa_camera(const std::optional<std::string>& hw_id) const = 0;
    // The kit's ABI group name (`abi_group_name` of its entry); none without an entry or the key.
    virtual std::optional<std::string> abi_group_name(const std::optional<std::string>& hw_id) const = 0;
};

// TrackKitLookup over the kit registry, which it borrows (it must outlive this object).
class RegistryKitLookup : public TrackKitLookup {
public:
    explicit RegistryKitLookup(const kit_registry::Registry& registry) : registry_(registry) {}
    std::optional<std::vector<plugin_params::ParamDesc>> iface_params(
        const std::optional<std::string>& hw_id, const std::optional<std::string>& mode) const override;
    bool kit_has_doa_camera(const std::optional<std::string>& hw_id) const override;
    std::optional<std::string> abi_group_name(const std::optional<std::string>& hw_id) const override;

private:
    const kit_registry::Registry& registry_;
};

// Parameter name -> the text of its value, in interface order, every parameter but blobs (invisible ones and
// the DoA window's too). `config`: the track's configuration for (track, kit, mode); null counts as empty.
benchmarks::Params pane_param_labels(const TrackKitLookup& kits, const std::optional<std::string>& hw_id,
                                     const std::optional<std::string>& mode, const plugin_params::ParamConfig* config);

// "Sample Rate: 48000", translated (context "TrackSettingsLine").
std::string sample_rate_item(int sample_rate);

// "Sample Rate: 48000 · AI: Medium · EQ: On": the pipeline rate (left out at 0) and the visible settings of the
// track's mode, all EQ band gains as one "EQ" item, without level targets, other blobs and, on DoA-camera kits,
// the DoA window's parameters. The line's own words and its "{name}: {value}" form are translated (context
// "TrackSettingsLine"); the parameter names and option labels are the kit's, shown as it gives them.
std::string settings_summary(const TrackKitLookup& kits, const std::optional<std::string>& hw_id,
                             const std::optional<std::string>& mode, int sample_rate,
                             const plugin_params::ParamConfig* config);

}  // namespace kvr::gui
