#pragma once
// The Source list of a track: for one kit (a hw_id) or one entry of the toolbar Vantrel dropdown (a family),
// the rows the user picks from, each a label paired with the factory of the stream that renders it, for a
// loaded file, a recorder slot on the Torvu board or a live slot on a generic capture device. The labels are
// also what the console program's --mode matches. Building a list opens nothing; factories capture what they
// need and may be called later on any thread. Also what a kit requires of a loaded file.
// Threads: builders and queries run on the caller's thread and read the registry there.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pipeline/kit_registry.h"
#include "pipeline/source_stream.h"

namespace kvr::processors {

// Label of a polyphonic plugin row whose interface names no output.
inline constexpr std::string_view PLUGIN_OUTPUT_LABEL = "Output";

struct SourceRow {
    std::string label;
    SourceFactory factory;
};

struct FamilyRow {
    std::string display_label;
    std::optional<std::string> variant;  // none for External, a kit named by hw_id, an unnamed variant, a collapsed plugin row
    std::optional<std::string> hw_id;    // none only for External rows
    SourceFactory factory;
};

// The track's input.
struct SlotOptions {
    int sample_rate = 48000;                          // input rate, Hz
    bool is_recorder = false;                         // a recorder slot on the Torvu board
    bool live_audiodev = false;                       // a live slot on a generic capture device (wins)
    std::optional<int> preferred_sample_rate;         // the track's chosen pipeline rate (0 or none: default)
    std::optional<std::vector<int>> loopback_columns; // live slots: the input column of each loopback channel
};

// The Source rows of kit `hardware` (none: External, one raw row per channel) for input channels named
// channel_labels. Empty when the kit is unknown, cannot run at this rate, or the slot does not fit it.
std::vector<SourceRow> build_options(const KitRegistry& registry, const std::vector<std::string>& channel_labels,
                                     const std::optional<std::string>& hardware, const SlotOptions& slot = {});

// The rows of a dropdown entry: none or "External", a hw_id, a variant family or a plugin category family.
std::vector<FamilyRow> build_options_for_family(const KitRegistry& registry,
                                                const std::vector<std::string>& channel_labels,
                                                const std::optional<std::string>& family,
                                                const SlotOptions& slot = {});

// (required_channels, required_sample_rate) of a kit; none for none or an unregistered id.
std::optional<std::pair<int, int>> hardware_requirements(const KitRegistry& registry,
                                                         const std::optional<std::string>& hardware);

// "{display name} expects at least R channels (got n) and at least S Hz (got sr)" (either issue alone), or
// none when the input has enough channels and a high enough rate.
std::optional<std::string> hardware_mismatch(const KitRegistry& registry, const std::optional<std::string>& hardware,
                                             int n_channels, int sample_rate);

// The factory of one raw channel.
SourceFactory channel_factory(int channel);

// The factory driving one interface from `cols` (output_channel; baked creation config; pipeline rate, none:
// the interface's own). Carries output_channels = nb_algo_outputs when the interface is polyphonic.
SourceFactory bundled_plugin_factory(PluginPtr iface, const std::vector<int>& cols, int output_channel = 0,
                                     const std::optional<ParamConfig>& config = std::nullopt,
                                     std::optional<int> sample_rate = std::nullopt);

}  // namespace kvr::processors
