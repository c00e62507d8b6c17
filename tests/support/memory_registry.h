#pragma once
// An in-memory kit registry for tests: a real kit_registry::Registry over a snapshot made by hand (kits with
// their modes, variant and plugin families, the shipped interfaces, built-in ABI groups), with row rules
// (hidden rows, configured order) and calibration folders the test sets. Plugin builds register through the
// registry itself (template passes included). Changing the hand-made kits, interfaces or folders rebuilds
// the registry from its current snapshot (set them up before registering builds).
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "registry/kit_registry.h"
#include "registry/kit_registry_internal.h"

namespace kvr::registry_test {

namespace kr = kit_registry;
using kr::PluginPtr;

// The fields of one hand-made kit; absent fields stay absent in the entry.
struct KitSpec {
    std::string label;  // the hw_id
    std::optional<long long> required_channels;
    std::optional<long long> required_sample_rate;
    std::string algorithm;  // kr::PLUGIN_ALGORITHM for a runtime plugin kit
    std::optional<std::string> abi_group_name;
    PluginPtr plugin;
    PluginPtr bundled_iface;
    std::optional<std::vector<std::pair<std::string, PluginPtr>>> bundled_ifaces;  // mode -> interface
    std::optional<std::vector<int>> record_channels;
    std::optional<std::vector<int>> wav_channels;
    std::optional<std::vector<int>> audiodev_channels;

    kr::EntryPtr to_entry() const {
        auto e = std::make_shared<kr::HardwareEntry>();
        e->fields["label"] = label;
        if (!algorithm.empty()) e->fields["algorithm"] = algorithm;
        if (required_channels) e->fields["required_channels"] = *required_channels;
        if (required_sample_rate) e->fields["required_sample_rate"] = *required_sample_rate;
        if (abi_group_name) e->fields["abi_group_name"] = *abi_group_name;
        if (record_channels) e->fields["record_channels"] = *record_channels;
        e->plugin = plugin;
        e->bundled_iface = bundled_iface;
        if (bundled_ifaces) {
            auto modes = std::make_shared<kr::InterfaceMap>();
            for (const auto& [name, iface] : *bundled_ifaces) modes->insert(name, iface);
            e->bundled_ifaces = std::move(modes);
        }
        e->wav_channels = wav_channels;
        e->audiodev_channels = audiodev_channels;
        return e;
    }
};

class MemoryRegistry {
public:
    MemoryRegistry() { rebuild(kr::detail::Tables{}); }
    MemoryRegistry(const MemoryRegistry&) = delete;
    MemoryRegistry& operator=(const MemoryRegistry&) = delete;

    // (mode, ABI group or "") rows hidden on the release channel, and the configured order of rows.
    std::set<std::pair<std::string, std::string>> hidden;
    std::map<std::pair<std::string, std::string>, long long> order;

    // Adds a kit to `family`: a kit id that is its own family, a variant family's "<family> <variant>", or
    // (any other id, or `plugin_family`) a category family's (family, variant) pair, the registry's one way
    // to file an arbitrary kit id under a family. A kit with an ABI group names a built-in group.
    void add_kit(const KitSpec& kit, const std::string& family, std::optional<std::string> variant = std::nullopt,
                 bool plugin_family = false) {
        kr::detail::Tables t = *registry_->tables();
        const bool own = family == kit.label && !plugin_family;
        const bool variant_family =
            variant && t.variant_families.contains(family) && kit.label == family + " " + *variant && !plugin_family;
        std::optional<std::pair<std::string, std::string>> filed;
        if (!own && !variant_family) filed = std::make_pair(family, variant.value_or(kit.label));
        t.add(kit.to_entry(), filed);
        if (kit.abi_group_name && !filed) t.abi_group_to_builtin[*kit.abi_group_name] = kit.label;
        rebuild(std::move(t));
    }
    // Marks an ABI group as a built-in kit's (for the DoA Array pass; no kit is added).
    void add_builtin_group(const std::string& group) {
        kr::detail::Tables t = *registry_->tables();
        t.abi_group_to_builtin[group] = group;
        rebuild(std::move(t));
    }
    // The shipped module's interfaces.
    void set_bundled(std::vector<PluginPtr> interfaces) {
        kr::detail::Tables t = *registry_->tables();
        t.bundled_plugin_ifaces = std::move(interfaces);
        rebuild(std::move(t));
    }
    // The calibration folders (none until set).
    void set_ziz_dirs(std::function<std::vector<std::filesystem::path>()> bundled,
                      std::function<std::filesystem::path()> user) {
        ziz_bundled_ = std::move(bundled);
        ziz_user_ = std::move(user);
        rebuild(kr::detail::Tables(*registry_->tables()));
    }

    kr::Registry& operator*() { return *registry_; }
    kr::Registry* operator->() { return registry_.get(); }
    operator const kr::Registry&() const { return *registry_; }
    operator kr::Registry&() { return *registry_; }
    std::vector<kr::EntryPtr> register_plugin_kit(const std::vector<PluginPtr>& interfaces) {
        return registry_->register_plugin_kit(interfaces);
    }
    std::vector<std::string> plugin_kit_labels() const { return registry_->plugin_kit_labels(); }

private:
    void rebuild(kr::detail::Tables tables) {
        kr::RegistrySources s;
        s.load_hardware_config = [] { return std::vector<kr::Json>{}; };
        s.load_bundled_interfaces = [bundled = tables.bundled_plugin_ifaces](bool) { return bundled; };
        s.is_visible = [this](std::string_view mode, std::optional<std::string_view> group) {
            return !hidden.contains({std::string(mode), std::string(group.value_or(""))});
        };
        s.order_index = [this](std::string_view mode, std::optional<std::string_view> group) {
            const auto it = order.find({std::string(mode), std::string(group.value_or(""))});
            return it == order.end() ? 1000000000LL : it->second;
        };
        s.ziz_bundled_dirs = ziz_bundled_ ? ziz_bundled_ : [] { return std::vector<std::filesystem::path>{}; };
        s.user_ziz_dir = ziz_user_ ? ziz_user_ : [] { return std::filesystem::path(); };
        registry_ = std::make_unique<kr::Registry>(std::move(s), std::move(tables));
    }

    std::function<std::vector<std::filesystem::path>()> ziz_bundled_;
    std::function<std::filesystem::path()> ziz_user_;
    std::unique_ptr<kr::Registry> registry_;
};

}  // namespace kvr::registry_test
