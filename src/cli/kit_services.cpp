// The console program's binding of the process-wide kit registry and the source pipeline: KitServices over
// the registry and the pipeline's bridge to it.
#include "cli/kit_services_internal.h"

#include "config/vantrel_config.h"
#include "pipeline/template_kits.h"

namespace kvr::cli {
namespace {

namespace kr = kit_registry;
namespace pr = processors;
using pr::RegistryBridge;
using pr::install_pipeline_hooks;

std::optional<std::string> opt_text(std::optional<std::string_view> v) {
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

}  // namespace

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
