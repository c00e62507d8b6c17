#pragma once
// The bridge between a kit registry and the source pipeline: the pipeline reads the registry through its narrow
// KitRegistry interface, and the registry runs the pipeline's template passes (Generalized Beamformer
// expansion, DoA Array binding) and kit-folder reader on every plugin build it registers. Both programs bind
// their process-wide registry this way. The bridge borrows the registry; callers keep it on the thread that
// changes the registry (the registry's own lock guards its tables).
#include "pipeline/kit_registry.h"
#include "registry/kit_registry.h"

namespace kvr::processors {

// The pipeline's view of one registry entry.
KitEntry to_kit_entry(const kit_registry::HardwareEntry& entry);

// KitRegistry over a kit_registry::Registry (borrowed; must outlive the bridge).
class RegistryBridge final : public KitRegistry {
public:
    explicit RegistryBridge(kit_registry::Registry& registry);

    std::optional<KitEntry> hardware_config(const std::optional<std::string>& hw_id) const override;
    bool has_hardware(std::string_view hw_id) const override;
    std::string hardware_display_name(const std::optional<std::string>& hw_id) const override;
    std::vector<std::pair<std::optional<std::string>, std::string>> hardware_variants_of(
        std::string_view family) const override;
    bool is_plugin_family(std::string_view family) const override;
    bool is_visible(std::string_view mode, const std::optional<std::string>& abi_group) const override;
    long long order_index(std::string_view mode, const std::optional<std::string>& abi_group) const override;
    bool is_builtin_abi_group(std::string_view group) const override;
    std::vector<PluginPtr> bundled_plugin_ifaces() const override;
    std::vector<KitEntry> register_plugin_kit(const std::vector<PluginPtr>& interfaces) override;
    std::vector<PluginPtr> unregister_plugin_kit(std::string_view version) override;
    std::vector<std::string> plugin_kit_labels() const override;

private:
    kit_registry::Registry& registry_;
};

// Installs the pipeline's template passes and kit-folder reader into `registry`; `bridge` must outlive it.
void install_pipeline_hooks(kit_registry::Registry& registry, const RegistryBridge& bridge);

}  // namespace kvr::processors
