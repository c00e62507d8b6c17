// The console program's binding of the process-wide kit registry and the source pipeline: a bridge that lets
// the pipeline's row builder and template passes read the registry, the pipeline's hooks installed into the
// registry, and KitServices over both.
#include "cli/kit_services_internal.h"

#include "config/vantrel_config.h"
#include "pipeline/plugin_sidecars.h"
#include "pipeline/template_kits.h"

namespace kvr::cli {
namespace {

namespace kr = kit_registry;
namespace pr = processors;

std::optional<long long> int_field(const kr::Json& fields, const char* key) {
    const auto it = fields.find(key);
    if (it == fields.end() || !it->is_number()) return std::nullopt;
    return it->get<long long>();
}

std::optional<std::vector<int>> int_list_field(const kr::Json& fields, const char* key) {
    const auto it = fields.find(key);
    if (it == fields.end() || !it->is_array()) return std::nullopt;
    std::vector<int> out;
    for (const auto& v : *it) {
        if (!v.is_number_integer()) return std::nullopt;
        out.push_back(v.get<int>());
    }
    return out;
}

std::optional<std::string> opt_text(std::optional<std::string_view> v) {
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

}  // namespace

pr::KitEntry to_kit_entry(const kr::HardwareEntry& e) {
    pr::KitEntry k;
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

RegistryBridge::RegistryBridge(kr::Registry& registry) : registry_(registry) {}

std::optional<pr::KitEntry> RegistryBridge::hardware_config(const std::optional<std::string>& hw_id) const {
    if (!hw_id) return std::nullopt;
    const kr::EntryPtr e = registry_.hardware_config(std::string_view(*hw_id));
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
std::vector<pr::PluginPtr> RegistryBridge::bundled_plugin_ifaces() const { return registry_.bundled_plugin_interfaces(); }
std::vector<pr::KitEntry> RegistryBridge::register_plugin_kit(const std::vector<pr::PluginPtr>& interfaces) {
    std::vector<pr::KitEntry> out;
    for (const auto& e : registry_.register_plugin_kit(interfaces)) out.push_back(to_kit_entry(*e));
    return out;
}
std::vector<pr::PluginPtr> RegistryBridge::unregister_plugin_kit(std::string_view version) {
    return registry_.unregister_plugin_kit(version);
}
std::vector<std::string> RegistryBridge::plugin_kit_labels() const { return registry_.plugin_kit_labels(); }

void install_pipeline_hooks(kr::Registry& registry, const RegistryBridge& bridge) {
    kr::SourcePipelineHooks hooks;
    hooks.expand_ziz_templates = [](const std::vector<kr::PluginPtr>& v) {
        return pr::ZizKits::instance().expand_ziz_templates(v);
    };
    hooks.bind_doa_arrays = [&bridge](const std::vector<kr::PluginPtr>& v) { return pr::bind_doa_arrays(bridge, v); };
    hooks.builtin_dir = [](const std::string& group) { return plugin_sidecars::builtin_dir(group); };
    hooks.doa_profile = [](const std::optional<std::filesystem::path>& dir, const std::string& group) {
        return plugin_sidecars::doa_profile(dir, group);
    };
    registry.set_source_pipeline_hooks(std::move(hooks));
}

namespace {

class SystemKitServices final : public KitServices {
public:
    SystemKitServices() : registry_(kr::registry()), bridge_(registry_) { install_pipeline_hooks(registry_, bridge_); }
    // The hooks borrow the bridge: hand the registry its own defaults back before the bridge goes.
    ~SystemKitServices() override { registry_.set_source_pipeline_hooks(kr::default_source_pipeline_hooks()); }
    SystemKitServices(const SystemKitServices&) = delete;
    SystemKitServices& operator=(const SystemKitServices&) = delete;

    bool dev_channel() const override { return vantrel_config::dev_channel(); }
    void set_stable_only(bool stable_only) override { vantrel_config::set_stable_only(stable_only); }
    std::vector<std::string> hardware_families() const override { return registry_.hardware_families(); }
    std::string hardware_display_label(const std::string& family) const override {
        return registry_.hardware_display_label(std::string_view(family));
    }
    bool family_show_stable(const std::string& family) const override {
        return registry_.family_show_stable(std::string_view(family));
    }
    std::vector<std::string> plugin_kit_labels() const override { return registry_.plugin_kit_labels(); }
    std::vector<pr::FamilyRow> build_options_for_family(const std::vector<std::string>& channel_labels,
                                                        const std::optional<std::string>& family,
                                                        int sample_rate) const override {
        pr::SlotOptions slot;
        slot.sample_rate = sample_rate;
        return pr::build_options_for_family(bridge_, channel_labels, family, slot);
    }
    PluginPtr config_iface_for_kit(const std::optional<std::string>& hw_id,
                                   const std::optional<std::string>& mode) const override {
        return registry_.config_iface_for_kit(opt_text(hw_id ? std::optional<std::string_view>(*hw_id) : std::nullopt),
                                              mode ? std::optional<std::string_view>(*mode) : std::nullopt);
    }
    void register_plugin_kit(const std::vector<PluginPtr>& interfaces) override {
        registry_.register_plugin_kit(interfaces);
    }
    void register_bundled_ziz() override { pr::ZizKits::instance().register_bundled_ziz(bridge_); }

private:
    kr::Registry& registry_;
    RegistryBridge bridge_;
};

}  // namespace

std::unique_ptr<KitServices> make_system_kit_services() { return std::make_unique<SystemKitServices>(); }

}  // namespace kvr::cli
