// The bridge between the process-wide kit registry and the source pipeline: the pipeline reads the registry
// through its narrow KitRegistry interface, and the registry runs the pipeline's template passes and kit-folder
// reader on every plugin build it registers.
#include "pipeline/registry_bridge.h"

#include "config/vantrel_config.h"
#include "pipeline/plugin_sidecars.h"
#include "pipeline/template_kits.h"

namespace kvr::processors {
namespace {

std::optional<long long> int_field(const kit_registry::Json& fields, const char* key) {
    const auto it = fields.find(key);
    if (it == fields.end() || !it->is_number()) return std::nullopt;
    return it->get<long long>();
}

std::optional<std::vector<int>> int_list_field(const kit_registry::Json& fields, const char* key) {
    const auto it = fields.find(key);
    if (it == fields.end() || !it->is_array()) return std::nullopt;
    std::vector<int> out;
    for (const auto& v : *it) {
        if (!v.is_number_integer()) return std::nullopt;
        out.push_back(v.get<int>());
    }
    return out;
}

}  // namespace

KitEntry to_kit_entry(const kit_registry::HardwareEntry& e) {
    KitEntry k;
    k.label = e.label();
    k.required_channels = int_field(e.fields, "required_channels");
    k.required_sample_rate = int_field(e.fields, "required_sample_rate");
    if (const auto a = e.fields.find("algorithm"); a != e.fields.end() && a->is_string()) k.algorithm = a->get<std::string>();
    k.abi_group_name = e.text("abi_group_name");
    k.plugin = e.plugin;
    k.bundled_iface = e.bundled_iface;
    if (e.bundled_ifaces) k.bundled_ifaces = e.bundled_ifaces->items();
    k.record_channels = int_list_field(e.fields, "record_channels");
    k.wav_channels = e.wav_channels;
    k.audiodev_channels = e.audiodev_channels;
    return k;
}

RegistryBridge::RegistryBridge(kit_registry::Registry& registry) : registry_(registry) {}

std::optional<KitEntry> RegistryBridge::hardware_config(const std::optional<std::string>& hw_id) const {
    if (!hw_id) return std::nullopt;
    const kit_registry::EntryPtr e = registry_.hardware_config(std::string_view(*hw_id));
    if (!e) return std::nullopt;
    return to_kit_entry(*e);
}
bool RegistryBridge::has_hardware(std::string_view hw_id) const {
    return registry_.hardware_config(hw_id) != nullptr;
}
std::string RegistryBridge::hardware_display_name(const std::optional<std::string>& hw_id) const {
    return registry_.hardware_display_name(hw_id ? std::optional<std::string_view>(*hw_id) : std::nullopt);
}
std::vector<std::pair<std::optional<std::string>, std::string>> RegistryBridge::hardware_variants_of(
    std::string_view family) const {
    return registry_.hardware_variants_of(family);
}
bool RegistryBridge::is_plugin_family(std::string_view family) const { return registry_.is_plugin_family(family); }
bool RegistryBridge::is_visible(std::string_view mode, const std::optional<std::string>& abi_group) const {
    return vantrel_config::is_visible(mode, abi_group ? std::optional<std::string_view>(*abi_group) : std::nullopt);
}
long long RegistryBridge::order_index(std::string_view mode, const std::optional<std::string>& abi_group) const {
    return vantrel_config::order_index(mode, abi_group ? std::optional<std::string_view>(*abi_group) : std::nullopt);
}
bool RegistryBridge::is_builtin_abi_group(std::string_view group) const { return registry_.is_builtin_abi_group(group); }
std::vector<PluginPtr> RegistryBridge::bundled_plugin_ifaces() const { return registry_.bundled_plugin_interfaces(); }
std::vector<KitEntry> RegistryBridge::register_plugin_kit(const std::vector<PluginPtr>& interfaces) {
    std::vector<KitEntry> out;
    for (const auto& e : registry_.register_plugin_kit(interfaces)) out.push_back(to_kit_entry(*e));
    return out;
}
std::vector<PluginPtr> RegistryBridge::unregister_plugin_kit(std::string_view version) {
    return registry_.unregister_plugin_kit(version);
}
std::vector<std::string> RegistryBridge::plugin_kit_labels() const { return registry_.plugin_kit_labels(); }

void install_pipeline_hooks(kit_registry::Registry& registry, const RegistryBridge& bridge) {
    kit_registry::SourcePipelineHooks hooks;
    hooks.expand_ziz_templates = [](const std::vector<kit_registry::PluginPtr>& v) {
        return ZizKits::instance().expand_ziz_templates(v);
    };
    hooks.bind_doa_arrays = [&bridge](const std::vector<kit_registry::PluginPtr>& v) { return bind_doa_arrays(bridge, v); };
    hooks.builtin_dir = [](const std::string& group) { return plugin_sidecars::builtin_dir(group); };
    hooks.doa_profile = [](const std::optional<std::filesystem::path>& dir, const std::string& group) {
        return plugin_sidecars::doa_profile(dir, group);
    };
    registry.set_source_pipeline_hooks(std::move(hooks));
}


}  // namespace kvr::processors
