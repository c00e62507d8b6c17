#pragma once
// A track's Mode and rate lists and the lookups every track operation asks: the option list of a track (one
// entry per Mode row, with the factory that renders it), the kit and output rate a track runs at, whether it
// has anything to render, the factory of its selected mode, and the rebuild of both lists from the card's kit,
// the recording, the capture device and the track's previous choices. Plain functions over plain inputs; the
// window reads its widgets into these inputs and applies the result to them. Reads the registry; seeds the
// track's parameter entries (GUI thread, as every write of them).
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mainwindow/rules/kit_gating.h"
#include "mainwindow/rules/plugin_pane_config.h"
#include "pipeline/source_stream.h"

namespace kvr::kit_registry {
class Registry;
}

namespace kvr::gui {

// Label of the placeholder row offered when nothing else is.
inline constexpr const char* NONE_ROW_LABEL = "(None)";

// One Mode row of a track.
struct ProcOption {
    std::string algo_key;                // the mode key, without a variant prefix
    std::optional<std::string> variant;  // a family's variant or a plugin category's interface; none otherwise
    processors::SourceFactory factory;   // empty for the placeholder row
};
using ProcOptionList = std::vector<ProcOption>;

// Whether the list has a row with a factory (false for none and for "(None)" alone).
bool pane_has_mode(const ProcOptionList* opts);
// The factory of the row with key `source_label` and the variant the pane shows, else of the first row with
// that key; an empty factory when no row has the key or `opts` is none.
processors::SourceFactory lookup_factory(const ProcOptionList* opts, const std::optional<std::string>& variant,
                                         const std::string& source_label);
// The kit a track renders with: none for no kit; the picker's text when it is a kit id; else the kit of the
// selected row (`selected_hw_id`) when non-empty; else the family's representative kit.
std::optional<std::string> pane_hw_id(const KitGating& gating, const kit_registry::Registry& registry,
                                      const std::string& selected_hardware,
                                      const std::optional<std::string>& selected_hw_id);
// The track's output rate: the pane's pick (`pane_rate`, none or unreadable: 0) when the kit runs at it for
// this input, else the highest kit rate at or below `input_sr`, else `input_sr`.
int pane_output_sr(const kit_registry::Registry& registry, const std::optional<std::string>& hw_id, int input_sr,
                   std::optional<int> pane_rate = std::nullopt);

// What the rebuild of one track reads.
struct SourceListInput {
    int proc_id = 0;
    std::string family;        // the card's `selected_hardware`
    bool is_recorder = false;  // the card is the live slot
    FileFacts record;          // the card's recording
    // The recording's channel metadata names ("" or missing: none), viewed in the record (a file's iXML may
    // name thousands of tracks: never copied for a rebuild).
    std::span<const std::string> channel_names;
    std::vector<int> silent_channels;       // all-zero columns of the active section (none without one)
    DeviceFacts device;                     // the selected capture device
    std::optional<std::string> pane_hw_id;  // `pane_hw_id` for the row selected before the rebuild
    int pane_selected_rate = 48000;         // the rate the pane's rate list shows (48000 when none)
};

// What the rebuild sets on the track: the rate list, the option list, and per row the pane's display data.
struct SourceListResult {
    std::vector<int> rates;
    int preferred_rate = 0;
    ProcOptionList options;
    std::vector<std::string> descriptions;
    std::vector<std::optional<std::string>> hw_ids;
    std::vector<bool> dev_only;
    bool has_mode = false;  // `pane_has_mode` of `options`
};

// The channel label of column i: its metadata name when non-empty, else "Channel i".
std::string channel_label(std::span<const std::string> channel_names, int i);

// Builds one track's lists. Seeds (proc_id, kit, mode) with the interface's defaults for every configurable
// row without an entry and wraps such rows' factories so renders read the track's current values.
// Registry failures pass to the caller; `configs` is then changed only by the seeding already done.
SourceListResult build_source_list(const kit_registry::Registry& registry, const KitGating& gating,
                                   const std::shared_ptr<PluginPaneConfigs>& configs, const SourceListInput& in);

}  // namespace kvr::gui
