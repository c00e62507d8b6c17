#pragma once
// The Source list of a track: for one kit (a hw_id) or one entry of the toolbar Vantrel dropdown (a family),
// the rows the user picks from, each a label paired with the factory of the stream that renders it, for a
// loaded file, a recorder slot on the Torvu board or a live slot on a generic capture device. The labels are
// also what the console program's --mode matches. Each row carries what its consumers need of it (mode key,
// interface, rates), so no consumer derives them again. Building a list opens nothing; factories capture
// what they need and may be called later on any thread. Also what a kit requires of a loaded file.
// Threads: builders and queries run on the caller's thread and read the registry there.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pipeline/source_stream.h"
#include "registry/kit_registry.h"

namespace kvr::processors {

using kit_registry::PluginPtr;

// One row of a kit's Source list.
struct SourceRow {
    std::string label;  // also the row's mode key
    SourceFactory factory;
    PluginPtr iface;      // the interface whose parameters the row takes (config_iface_for_kit); null for raw rows
    int input_rate = 0;   // the slot's rate (Hz)
    int output_rate = 0;  // the rate the row runs and outputs at: the kit's pipeline rate, else the input rate
};

// One row of a dropdown entry's Source list.
struct FamilyRow {
    std::string display_label;
    std::optional<std::string>
        variant;  // none for External, a kit named by hw_id, an unnamed variant, a collapsed plugin row
    std::optional<std::string> hw_id;  // none only for External rows
    SourceFactory factory;
    std::string mode;  // the beam key: the label the kit's interfaces know the row by (beam_key)
    PluginPtr iface;   // config_iface_for_kit(hw_id, mode): the interface whose parameters apply; null for External
    int input_rate = 0;
    int output_rate = 0;
};

// The beam key of a row: with a non-empty variant, the part of the display label after its first level
// separator (a plugin category puts "{variant} · " before its rows' labels); else the whole display label.
std::string beam_key(std::string_view display, const std::optional<std::string>& variant);

// The track's input.
struct SlotOptions {
    int sample_rate = 48000;                           // input rate, Hz
    bool is_recorder = false;                          // a recorder slot on the Torvu board
    bool live_audiodev = false;                        // a live slot on a generic capture device (wins)
    std::optional<int> preferred_sample_rate;          // the track's chosen pipeline rate (0 or none: default)
    std::optional<std::vector<int>> loopback_columns;  // live slots: the input column of each loopback channel
};

// The Source rows of kit `hardware` (none: External, one raw row per channel) for input channels named
// channel_labels. Empty when the kit is unknown, cannot run at this rate, or the slot does not fit it.
std::vector<SourceRow> build_options(const kit_registry::Registry& registry,
                                     const std::vector<std::string>& channel_labels,
                                     const std::optional<std::string>& hardware, const SlotOptions& slot = {});

// The rows of a dropdown entry: none or "External", a hw_id, a variant family or a plugin category family.
std::vector<FamilyRow> build_options_for_family(const kit_registry::Registry& registry,
                                                const std::vector<std::string>& channel_labels,
                                                const std::optional<std::string>& family, const SlotOptions& slot = {});

// (required_channels, required_sample_rate) of a kit; none for none or an unregistered id.
std::optional<std::pair<int, int>> hardware_requirements(const kit_registry::Registry& registry,
                                                         const std::optional<std::string>& hardware);

// "{display name} expects at least R channels (got n) and at least S Hz (got sr)" (either issue alone), or
// none when the input has enough channels and a high enough rate.
std::optional<std::string> hardware_mismatch(const kit_registry::Registry& registry,
                                             const std::optional<std::string>& hardware, int n_channels,
                                             int sample_rate);

// The factory of one raw channel.
SourceFactory channel_factory(int channel);

// The factory driving one interface from `cols` (output_channel; baked creation config; pipeline rate, none:
// the interface's own). Carries output_channels = nb_algo_outputs when the interface is polyphonic.
SourceFactory bundled_plugin_factory(PluginPtr iface, const std::vector<int>& cols, int output_channel = 0,
                                     const std::optional<ParamConfig>& config = std::nullopt,
                                     std::optional<int> sample_rate = std::nullopt);

}  // namespace kvr::processors
