#include "mainwindow/rules/kit_gating.h"

#include <algorithm>

#include "config/vantrel_config.h"
#include "pipeline/pipeline_rates.h"
#include "pipeline/source_options.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

namespace kr = kit_registry;

const std::vector<std::string> ALWAYS_HIDDEN_KITS{};

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// None, "" and "External": no kit, for the rate and width tests.
bool no_kit(const std::optional<std::string>& label) {
    return !label || label->empty() || *label == kr::EXTERNAL_LABEL;
}

// The kit ids a label stands for: itself when it has an entry, else the kits the registry files under it.
std::vector<std::string> kits_of(const kr::Registry& registry, const std::string& label) {
    if (registry.hardware_config(label)) return {label};
    std::vector<std::string> ids;
    for (auto& [variant, id] : registry.hardware_variants_of(label)) ids.push_back(std::move(id));
    return ids;
}

}  // namespace

bool kit_is_dev_only(const kr::Registry& registry, const std::optional<std::string>& kit) {
    if (!kit || kit->empty()) return false;
    if (!vantrel_config::dev_channel()) return false;
    if (registry.is_plugin_kit(*kit) || contains(registry.plugin_kit_labels(), *kit)) return false;
    return !registry.family_show_stable(*kit);
}

bool kit_is_dev_only(const std::optional<std::string>& kit) { return kit_is_dev_only(kr::registry(), kit); }

bool slot_live_audiodev(const FileFacts* slot, const DeviceFacts& device) {
    if (slot && slot->frames > 0) return !slot->capture_is_torvu;
    return device.generic_audiodev;
}

bool KitGating::kit_visible_in_ui(const std::string& family) const {
    if (contains(ALWAYS_HIDDEN_KITS, family)) return false;
    if (is_dev_channel_) return true;
    if (registry_.family_show_stable(family)) return true;
    return contains(registry_.plugin_kit_labels(), family);
}

std::vector<std::string> KitGating::hw_labels_for() const {
    std::vector<std::string> labels;
    for (auto& family : registry_.hardware_families())
        if (kit_visible_in_ui(family)) labels.push_back(std::move(family));
    return labels;
}

std::optional<std::string> KitGating::representative_hw_id(const std::optional<std::string>& family_or_kit) const {
    if (!family_or_kit || *family_or_kit == kr::EXTERNAL_LABEL) return std::nullopt;
    if (registry_.hardware_config(*family_or_kit)) return family_or_kit;
    const auto variants = registry_.hardware_variants_of(*family_or_kit);
    if (variants.empty()) return std::nullopt;
    return variants.front().second;
}

bool KitGating::family_supports_input_sr(const std::optional<std::string>& family_or_kit, int input_sr) const {
    if (no_kit(family_or_kit)) return true;
    for (const auto& id : kits_of(registry_, *family_or_kit))
        if (!processors::available_pipeline_rates(registry_, id, input_sr).empty()) return true;
    return false;
}

bool KitGating::family_fits_input_channels(const std::optional<std::string>& family_or_kit, int n_ch) const {
    if (no_kit(family_or_kit)) return true;
    const auto rep = representative_hw_id(family_or_kit);
    const kr::EntryPtr entry = rep ? registry_.hardware_config(*rep) : nullptr;
    if (!entry) return true;
    return n_ch >= entry->integer("required_channels").value_or(0);
}

bool KitGating::loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) const {
    if (label == kr::EXTERNAL_LABEL) return true;
    for (const auto& id : kits_of(registry_, label)) {
        const auto required = processors::hardware_requirements(registry_, id);
        if (!required) continue;
        // Both conditions for the same kit: a recording carries the channel count of the kit it was made for.
        if (n_channels == required->first && !processors::available_pipeline_rates(registry_, id, sample_rate).empty())
            return true;
    }
    return false;
}

std::vector<bool> KitGating::recorder_hw_enabled(const std::vector<std::string>& labels, const DeviceFacts& device,
                                                 const FileFacts* slot) const {
    const bool generic = slot_live_audiodev(slot, device);
    const bool has_take = slot && slot->frames > 0;
    const int rate = has_take ? slot->rate : device.rate;
    const int width = has_take ? slot->channels : device.channels;
    std::vector<bool> flags;
    flags.reserve(labels.size());
    for (const auto& label : labels) {
        if (label == kr::EXTERNAL_LABEL) {
            flags.push_back(generic);
            continue;
        }
        const bool routed =
            generic ? registry_.family_supports_audiodev(label) : registry_.family_supports_torvu(label);
        flags.push_back(routed && family_supports_input_sr(label, rate) && family_fits_input_channels(label, width));
    }
    return flags;
}

HwSyncPlan KitGating::plan_hw_sync(const FileFacts* record, bool is_live_key, const DeviceFacts& device,
                                   bool is_recording) const {
    HwSyncPlan plan;
    plan.labels = hw_labels_for();
    const auto all_enabled = [&] { return std::vector<bool>(plan.labels.size(), true); };
    if (!record) {
        plan.enabled = is_live_key ? recorder_hw_enabled(plan.labels, device) : all_enabled();
        plan.empty_mode_lists = true;
        return plan;
    }
    if (record->frames == 0 || is_live_key) {
        plan.enabled = is_live_key ? recorder_hw_enabled(plan.labels, device, record) : all_enabled();
        plan.recording_lock = is_recording;
        return plan;
    }
    bool any_kit = false;
    for (const auto& label : plan.labels) {
        const bool fits = loaded_file_fits_kit(label, record->channels, record->rate);
        plan.enabled.push_back(fits);
        any_kit = any_kit || (fits && label != kr::EXTERNAL_LABEL);
    }
    if (!any_kit) plan.locked = std::string(kr::EXTERNAL_LABEL);
    return plan;
}

}  // namespace kvr::gui
