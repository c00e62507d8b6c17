#include "mainwindow/rules/plugin_pane_config.h"

#include "mainwindow/rules/plugin_pane_config_internal.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

std::shared_ptr<const plugin_params::ParamConfig> PluginPaneConfigs::lookup(const PaneCfgKey& key) const {
    const auto table = snapshot();
    const auto it = table->find(key);
    return it == table->end() ? nullptr : it->second;
}

bool PluginPaneConfigs::seed(const PaneCfgKey& key, plugin_params::ParamConfig values) {
    if (contains(key)) return false;
    replace(key, std::move(values));
    return true;
}

void PluginPaneConfigs::replace(const PaneCfgKey& key, plugin_params::ParamConfig values) {
    PaneCfgTable table = *snapshot();
    table[key] = std::make_shared<const plugin_params::ParamConfig>(std::move(values));
    publish(std::move(table));
}

void PluginPaneConfigs::drop_track(int proc_id) {
    PaneCfgTable table = *snapshot();
    std::erase_if(table, [proc_id](const auto& item) { return std::get<0>(item.first) == proc_id; });
    publish(std::move(table));
}

processors::SourceFactory _wrap_plugin_factory(const processors::SourceFactory& fac,
                                               std::shared_ptr<const PluginPaneConfigs> configs, int proc_id,
                                               const std::string& kit_id, const std::string& mode) {
    if (!fac) return {};
    processors::SourceFactory wrapped;
    wrapped.output_channels = fac.output_channels;
    wrapped.output_sample_rate = fac.output_sample_rate;
    wrapped.make = [inner = fac.make, configs = std::move(configs), key = PaneCfgKey{proc_id, kit_id, mode}] {
        std::unique_ptr<processors::SourceStream> source = inner();
        if (source && source->has_set_config()) {
            const auto entry = configs->lookup(key);
            source->set_config(entry ? std::optional<plugin_params::ParamConfig>(*entry) : std::nullopt);
        }
        return source;
    };
    return wrapped;
}

ProcCacheKey proc_cache_key(const kit_registry::Registry& registry, const PluginPaneConfigs& configs, int proc_id,
                            const std::string& path, const std::optional<std::string>& hw_id,
                            const std::string& source_label, int section_idx, double sample_rate) {
    const std::string kit = hw_id.value_or("");
    std::optional<CfgSignature> cfg_sig;
    if (registry.config_iface_for_kit(hw_id)) {
        const auto stored = configs.lookup({proc_id, kit, source_label});
        // A std::map iterates its parameters sorted by name already.
        if (stored && !stored->empty()) cfg_sig = CfgSignature(stored->begin(), stored->end());
    }
    return ProcCacheKey{path, kit, source_label, section_idx, std::move(cfg_sig), static_cast<int>(sample_rate)};
}

}  // namespace kvr::gui
