#pragma once
// What the source pipeline needs of the kit registry, as a narrow interface: the fields of a hardware entry it
// reads (KitEntry, a snapshot) and the registry's lookups and plugin-kit registration. The kit registry
// implements KitRegistry; tests use a small in-memory one. The pipeline never keeps a registry: every call that
// needs one is handed it (borrowed for the call).
// Thread rules: whatever the implementation promises; the pipeline reads it on the caller's thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/plugin_api.h"

namespace kvr::processors {

using PluginPtr = std::shared_ptr<plugin::Plugin>;

// The `algorithm` of a hardware entry made for a runtime plugin interface.
inline constexpr std::string_view PLUGIN_ALGORITHM = "plugin";
// Joins the levels of a dropdown label: a space, U+00B7 MIDDLE DOT, a space.
inline constexpr std::string_view GROUP_LEVEL_SEP = " \xC2\xB7 ";
// The family (and label) that means "no kit".
inline constexpr std::string_view EXTERNAL_FAMILY = "External";

// The fields of one hardware entry that the pipeline reads. Absent fields are absent here too.
struct KitEntry {
    std::string label;                                    // the hw_id
    std::optional<long long> required_channels;
    std::optional<long long> required_sample_rate;
    std::string algorithm;                                // PLUGIN_ALGORITHM for a runtime plugin kit
    std::optional<std::string> abi_group_name;            // built-in kits
    PluginPtr plugin;                                     // `_plugin`: a runtime plugin kit's interface
    PluginPtr bundled_iface;                              // `_bundled_iface`
    // `_bundled_ifaces`: mode name -> interface, in the shipped module's order; absent when the kit's ABI
    // group is not in the module.
    std::optional<std::vector<std::pair<std::string, PluginPtr>>> bundled_ifaces;
    std::optional<std::vector<int>> record_channels;      // Torvu capture columns
    std::optional<std::vector<int>> wav_channels;         // `_wav_channels` (runtime plugin kits)
    std::optional<std::vector<int>> audiodev_channels;    // `_audiodev_channels` (runtime plugin kits)

    bool is_plugin_kit() const { return algorithm == PLUGIN_ALGORITHM; }
};

// A representative interface of a kit: `_plugin`, else `_bundled_iface`, else the first of `_bundled_ifaces`,
// else null. The interfaces of one kit share rates and channel maps.
PluginPtr rep_iface(const KitEntry& entry);

class KitRegistry {
public:
    virtual ~KitRegistry() = default;

    // The entry stored under hw_id; none for none, for "External" and for an id the registry does not hold.
    virtual std::optional<KitEntry> hardware_config(const std::optional<std::string>& hw_id) const = 0;
    // Whether hw_id is a key of the kit table.
    virtual bool has_hardware(std::string_view hw_id) const = 0;
    // The kit's display label when configured, else the id; "" for none or an unregistered id.
    virtual std::string hardware_display_name(const std::optional<std::string>& hw_id) const = 0;
    // Every (variant label or none, hw_id) of a family, in registry order; [(none, hw_id)] for a one-kit
    // family; empty for a name that is no family.
    virtual std::vector<std::pair<std::optional<std::string>, std::string>> hardware_variants_of(
        std::string_view family) const = 0;
    // Whether `family` is a runtime plugin's category family.
    virtual bool is_plugin_family(std::string_view family) const = 0;
    // Whether the (kit, mode) row shows on the current release channel.
    virtual bool is_visible(std::string_view mode, const std::optional<std::string>& abi_group) const = 0;
    // Position of (kit, mode) in the configured algorithm order; 1000000000 when unlisted.
    virtual long long order_index(std::string_view mode, const std::optional<std::string>& abi_group) const = 0;
    // Whether `group` is the ABI group name of a built-in kit.
    virtual bool is_builtin_abi_group(std::string_view group) const = 0;
    // The shipped kit module's interfaces (empty when the module is missing).
    virtual std::vector<PluginPtr> bundled_plugin_ifaces() const = 0;
    // Registers one plugin build (after the Generalized Beamformer expansion and DoA Array binding); returns
    // the entries made. Throws the registry's errors.
    virtual std::vector<KitEntry> register_plugin_kit(const std::vector<PluginPtr>& interfaces) = 0;
    // Removes every entry of the build `version`; returns the interfaces removed (not closed).
    virtual std::vector<PluginPtr> unregister_plugin_kit(std::string_view version) = 0;
    // The sorted toolbar family labels of every loaded plugin.
    virtual std::vector<std::string> plugin_kit_labels() const = 0;
};

}  // namespace kvr::processors
