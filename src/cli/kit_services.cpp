// The console program's binding of the process-wide kit registry and the source pipeline: KitServices over
// the registry.
#include "cli/kit_services_internal.h"

#include "config/vantrel_config.h"

namespace kvr::cli {
namespace {

namespace kr = kit_registry;
namespace pr = processors;

class SystemKitServices final : public KitServices {
public:
    SystemKitServices() : registry_(kr::registry()) {}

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
        return pr::build_options_for_family(registry_, channel_labels, family, slot);
    }
    void register_plugin_kit(const std::vector<PluginPtr>& interfaces) override {
        registry_.register_plugin_kit(interfaces);
    }
    void register_bundled_ziz() override { registry_.register_bundled_ziz(); }
    void bind_shipped_kits() override { registry_.bind_shipped_kits(); }

private:
    kr::Registry& registry_;
};

}  // namespace

std::unique_ptr<KitServices> make_system_kit_services() { return std::make_unique<SystemKitServices>(); }

}  // namespace kvr::cli
