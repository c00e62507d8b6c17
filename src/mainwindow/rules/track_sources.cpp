#include "mainwindow/rules/track_sources.h"

#include <algorithm>

#include "config/vantrel_config.h"
#include "mainwindow/rules/plugin_pane_config_internal.h"
#include "mainwindow/rules/track_sources_internal.h"
#include "pipeline/pipeline_rates.h"
#include "pipeline/source_options.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

namespace kr = kit_registry;

std::string _algo_key_of(const std::string& lbl, const std::optional<std::string>& variant) {
    if (!variant || variant->empty()) return lbl;
    const auto at = lbl.find(kr::GROUP_LEVEL_SEP);
    if (at == std::string::npos) return lbl;
    return lbl.substr(at + kr::GROUP_LEVEL_SEP.size());
}

bool pane_has_mode(const ProcOptionList* opts) {
    return opts && std::any_of(opts->begin(), opts->end(), [](const ProcOption& o) { return bool(o.factory); });
}

processors::SourceFactory lookup_factory(const ProcOptionList* opts, const std::optional<std::string>& variant,
                                         const std::string& source_label) {
    if (!opts) return {};
    for (const auto& o : *opts)
        if (o.algo_key == source_label && o.variant == variant) return o.factory;
    for (const auto& o : *opts)
        if (o.algo_key == source_label) return o.factory;
    return {};
}

std::optional<std::string> pane_hw_id(const KitGating& gating, const kr::Registry& registry,
                                      const std::string& selected_hardware,
                                      const std::optional<std::string>& selected_hw_id) {
    if (selected_hardware.empty() || selected_hardware == kr::EXTERNAL_LABEL) return std::nullopt;
    if (registry.hardware_config(selected_hardware)) return selected_hardware;
    if (selected_hw_id && !selected_hw_id->empty()) return selected_hw_id;
    return gating.representative_hw_id(selected_hardware);
}

int pane_output_sr(const kr::Registry& registry, const std::optional<std::string>& hw_id, int input_sr,
                   std::optional<int> pane_rate) {
    const auto rates = processors::available_pipeline_rates(registry, hw_id, input_sr);
    if (rates.empty()) return input_sr;
    if (pane_rate && std::find(rates.begin(), rates.end(), *pane_rate) != rates.end()) return *pane_rate;
    return rates.front();
}

std::string channel_label(std::span<const std::string> channel_names, int i) {
    const auto at = static_cast<std::size_t>(i);
    if (i >= 0 && at < channel_names.size() && !channel_names[at].empty()) return channel_names[at];
    return "Channel " + std::to_string(i);
}

namespace {

// The column a raw-channel row's label names (its metadata name or its "Channel i" label), or none.
std::optional<int> channel_index_for_label(const std::vector<std::string>& labels, const std::string& label) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == label || "Channel " + std::to_string(i) == label) return static_cast<int>(i);
    return std::nullopt;
}

// Rows whose column is silent in the active section left out (rows naming no column stay).
void drop_silent_rows(std::vector<processors::FamilyRow>& rows, const std::vector<std::string>& labels,
                      const std::vector<int>& silent) {
    std::erase_if(rows, [&](const processors::FamilyRow& row) {
        const auto column = channel_index_for_label(labels, row.display_label);
        return column && std::find(silent.begin(), silent.end(), *column) != silent.end();
    });
}

// The input the track's rows are built for: the recording's own shape, or before a first take on a kit the
// capture device's (live slot) or the kit's requirements (an empty recording).
std::pair<int, int> input_shape(const SourceListInput& in, const kr::EntryPtr& entry) {
    if (in.record.frames != 0 || !entry) return {in.record.channels, in.record.rate};
    if (in.is_recorder) return {in.device.channels, in.device.rate};
    return {static_cast<int>(entry->integer("required_channels").value_or(in.record.channels)),
            static_cast<int>(entry->integer("required_sample_rate").value_or(in.record.rate))};
}

}  // namespace

SourceListResult build_source_list(const kr::Registry& registry, const KitGating& gating,
                                   const std::shared_ptr<PluginPaneConfigs>& configs, const SourceListInput& in) {
    SourceListResult out;
    const auto rep_hw_id = gating.representative_hw_id(in.family);
    const kr::EntryPtr entry = rep_hw_id && !rep_hw_id->empty() ? registry.hardware_config(*rep_hw_id) : nullptr;
    const bool pre_record = in.record.frames == 0;
    const auto [n_channels, input_rate] = input_shape(in, entry);

    std::vector<std::string> labels;
    for (int i = 0; i < n_channels; ++i) labels.push_back(channel_label(in.channel_names, i));

    const auto rate_kit = in.pane_hw_id && !in.pane_hw_id->empty() ? in.pane_hw_id : rep_hw_id;
    const auto rates = processors::available_pipeline_rates(registry, rate_kit, input_rate);
    int preferred = in.pane_selected_rate;
    if (std::find(rates.begin(), rates.end(), preferred) == rates.end())
        preferred = rates.empty() ? input_rate : rates.front();
    out.rates = rates.empty() ? std::vector<int>{input_rate} : rates;
    out.preferred_rate = preferred;

    processors::SlotOptions slot;
    slot.sample_rate = input_rate;
    slot.is_recorder = in.is_recorder;
    slot.preferred_sample_rate = preferred;
    if (in.is_recorder) {
        slot.live_audiodev = slot_live_audiodev(&in.record, in.device);
        // Loopback channel 0 reads the column just past the microphones: the take's echo reference.
        slot.loopback_columns = std::vector<int>{n_channels};
    }
    const bool external = in.family == kr::EXTERNAL_LABEL;
    auto rows = processors::build_options_for_family(
        registry, labels, external ? std::nullopt : std::optional<std::string>(in.family), slot);
    if (external && !pre_record && !in.silent_channels.empty()) drop_silent_rows(rows, labels, in.silent_channels);
    if (rows.empty())
        rows.push_back(processors::FamilyRow{NONE_ROW_LABEL, std::nullopt, std::nullopt, {}, {}, {}, 0, 0});

    for (const auto& row : rows) {
        std::string key = _algo_key_of(row.display_label, row.variant);
        processors::SourceFactory factory = row.factory;
        if (const auto iface = registry.config_iface_for_kit(row.hw_id, key)) {
            const std::string kit = row.hw_id.value_or("");
            configs->seed({in.proc_id, kit, key}, iface->info().param_defaults);
            factory = _wrap_plugin_factory(factory, configs, in.proc_id, kit, key);
        }
        out.descriptions.push_back(row.hw_id ? registry.mode_description(row.hw_id, key) : std::string());
        const kr::EntryPtr row_entry = registry.hardware_config(row.hw_id);
        const auto group = row_entry ? row_entry->text("abi_group_name") : std::nullopt;
        out.dev_only.push_back(vantrel_config::is_dev_only(key, group) || kit_is_dev_only(registry, row.hw_id));
        out.hw_ids.push_back(row.hw_id);
        out.options.push_back(ProcOption{std::move(key), row.variant, std::move(factory)});
    }
    out.has_mode = pane_has_mode(&out.options);
    return out;
}

}  // namespace kvr::gui
