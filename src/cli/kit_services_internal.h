#pragma once
// The bridge between the process-wide kit registry and the source pipeline, as the console program binds them:
// the pipeline reads the registry through its narrow KitRegistry interface, and the registry runs the
// pipeline's template passes (Generalized Beamformer expansion, DoA Array binding) and kit-folder reader on
// every plugin build it registers. Used on the console program's one thread.
#include "cli/cli_internal.h"
#include "pipeline/kit_registry.h"
#include "registry/kit_registry.h"

namespace kvr::cli {

// The pipeline's view of one registry entry.
processors::KitEntry to_kit_entry(const kit_registry::HardwareEntry& entry);

// processors::KitRegistry over a kit_registry::Registry (borrowed; must outlive the bridge).
class RegistryBridge final : public processors::KitRegistry {
public:
    explicit RegistryBridge(kit_registry::Registry& registry);

    std::optional<processors::KitEntry> hardware_config(const std::optional<std::string>& hw_id) const override;
    bool has_hardware(std::string_view hw_id) const override;
    std::string hardware_display_name(const std::optional<std::string>& hw_id) const override;
    std::vector<std::pair<std::optional<std::string>, std::string>> hardware_variants_of(
        std::string_view family) const override;
    bool is_plugin_family(std::string_view family) const override;
    bool is_visible(std::string_view mode, const std::optional<std::string>& abi_group) const override;
    long long order_index(std::string_view mode, const std::optional<std::string>& abi_group) const override;
    bool is_builtin_abi_group(std::string_view group) const override;
    std::vector<processors::PluginPtr> bundled_plugin_ifaces() const override;
    std::vector<processors::KitEntry> register_plugin_kit(const std::vector<processors::PluginPtr>& interfaces) override;
    std::vector<processors::PluginPtr> unregister_plugin_kit(std::string_view version) override;
    std::vector<std::string> plugin_kit_labels() const override;

private:
    kit_registry::Registry& registry_;
};

// Installs the pipeline's template passes and kit-folder reader into `registry`; `bridge` must outlive it.
void install_pipeline_hooks(kit_registry::Registry& registry, const RegistryBridge& bridge);

}  // namespace kvr::cli
