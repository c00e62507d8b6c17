#pragma once
// The kit registry: the live table of kits (hardware entries) that every window, the console program and the
// source pipeline consult. Built once from vantrel_config.json with the shipped kit module's interfaces bound
// to the configured kits; runtime plugin builds are registered (through the template kits' passes:
// Generalized Beamformer calibrations, DoA Array modes; template_kits.h) and unregistered later; answers the
// questions about families, labels, capabilities, row visibility and DoA profiles. Also the names and rules
// every consumer shares: the "External" choice, the level separator, the plugin algorithm, the Generalized
// Beamformer family, the representative interface and case folding.
// Ownership: the registry owns the shipped module's interfaces and refers to runtime plugin interfaces until
// their build is unregistered; it never closes an interface (reload and unregister hand them back).
// Thread rules: every method may be called from any thread. The tables are one immutable snapshot behind a
// short lock: a reader takes the current snapshot (a shared_ptr) and answers from it, a writer (registration,
// unregistration, reload; serialised by a second lock) builds a new snapshot and publishes it whole, so a
// reader never sees a half-made change and a failed change publishes nothing. The calibration state of the
// run (ZizKits) changes only under the writers' lock. Hardware entries are immutable
// records inside a snapshot; a change makes new records, and an entry a caller kept stays as it was.
// Binding the shipped kit module may wait for first use (ShippedKitBinding): it is then the first change of
// the tables, made once under the writers' lock by whichever call needs it first; every writer and every
// query that can see an interface binds before it acts, so none sees the tables without the shipped kits.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "plugins/plugin_api.h"

namespace kvr::kit_registry {

using Json = nlohmann::ordered_json;
using PluginPtr = std::shared_ptr<plugin::Plugin>;

// The "External" choice: raw-channel passthrough, no kit. Its kit id (HARDWARE_NONE) is absent.
inline constexpr std::string_view EXTERNAL_LABEL = "External";
// Separates the levels of a hierarchical ABI group name or display label: a blank, U+00B7, a blank.
inline constexpr std::string_view GROUP_LEVEL_SEP = " \xC2\xB7 ";
// The name of an output without one, also the label of such a polyphonic plugin row, is plugin::OUTPUT_NAME:
// it lives with the loaders, which name unnamed outputs after it.
// The `algorithm` of every runtime plugin kit entry.
inline constexpr std::string_view PLUGIN_ALGORITHM = "plugin";
// The first level of a Generalized Beamformer calibration kit's group (and its family).
inline constexpr std::string_view ZIZ_FAMILY = "Generalized Beamformer";
// Loopback (far-end reference) channels the application plays.
inline constexpr int MAX_LOOPBACK_CHANNELS = 1;

// Full Unicode case folding (Python's str.casefold): the key rows of versioned plugins and plugin variants
// sort by. UTF-8 byte order of the results is their code point order.
std::string casefold(std::string_view text);

// Interface names -> interfaces, in insertion order (a later equal name replaces the value in place).
class InterfaceMap {
public:
    void insert(const std::string& name, PluginPtr iface);
    PluginPtr find(std::string_view name) const;  // null when absent
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    const std::vector<std::pair<std::string, PluginPtr>>& items() const { return items_; }

private:
    std::vector<std::pair<std::string, PluginPtr>> items_;
};

// One kit. `fields` holds the configuration file's keys as loaded (configured kits), or the JSON fields of a
// runtime plugin kit entry (label, display_label, algorithm, required_channels, required_sample_rate,
// record_channels, default_panes); the members below are the registry's own fields, absent when null/empty.
struct HardwareEntry {
    Json fields = Json::object();
    std::shared_ptr<const InterfaceMap> bundled_ifaces;  // every interface of the kit's ABI group (its modes)
    PluginPtr bundled_iface;                             // the interface named by `abi_name`
    PluginPtr plugin;                                    // a runtime plugin kit's interface
    std::optional<std::string> plugin_version;           // the plugin build the entry came from
    std::optional<Json> doa_profile;                     // DoA data of the plugin's folder
    std::optional<std::vector<int>> wav_channels;        // the interface's WAV channel map
    std::optional<std::vector<int>> audiodev_channels;   // the interface's audio-device channel map
    std::optional<bool> audiodev_supported;

    // `label` (the kit id); "" when it is not a text.
    std::string label() const;
    // A field as text when it is a non-empty text.
    std::optional<std::string> text(std::string_view key) const;
    // A field as an integer when it is a number (a fraction truncated).
    std::optional<long long> integer(std::string_view key) const;
    // A field as integers when it is a list of integers.
    std::optional<std::vector<int>> integers(std::string_view key) const;
    // Whether the entry is a runtime plugin kit's (`algorithm` is PLUGIN_ALGORITHM).
    bool is_plugin_kit() const;
};
using EntryPtr = std::shared_ptr<const HardwareEntry>;

// The representative interface of a kit, answering kit-wide questions (rates, channel maps, capabilities):
// `plugin`, else `bundled_iface`, else the first bound mode, else null. The interfaces of one kit share
// rates and channel maps.
PluginPtr rep_iface(const HardwareEntry& entry);

// A calibration wrapper interface (a Generalized Beamformer kit) also reports the channel count of its
// calibration take; plugin interfaces that implement this are read for it at registration.
class TakeChannelsSource {
public:
    virtual ~TakeChannelsSource() = default;
    virtual std::optional<int> take_channels() const = 0;
};

// Where the registry's inputs come from (tests build in-memory registries with their own). Every member left
// empty takes its default: vantrel_config.json, the shipped kit module, the release channel's row rules
// (vantrel_config), the kit DoA folders read by plugin_sidecars (for built-in kits assets/doa/<group> of the
// first data folder holding it) and the standard calibration folders (standard_ziz_bundled_dirs,
// standard_user_ziz_dir).
// Registration calls the DoA reader and the calibration finders with the registry's write lock held: they
// must not change the registry.
struct RegistrySources {
    // The validated configured entries (throws the configuration's errors).
    std::function<std::vector<Json>()> load_hardware_config;
    // The shipped kit module's interfaces, read again from disk when the argument is true. Throws PluginError
    // when the module is missing or refused.
    std::function<std::vector<PluginPtr>(bool force_reload)> load_bundled_interfaces;
    // Whether a (mode, ABI group) row shows on the current release channel, and its sort position.
    std::function<bool(std::string_view mode, std::optional<std::string_view> group)> is_visible;
    std::function<long long(std::string_view mode, std::optional<std::string_view> group)> order_index;
    // The DoA folder of the built-in kit with ABI group `group`, and the DoA profile a folder gives a group.
    std::function<std::filesystem::path(const std::string& group)> builtin_doa_dir;
    std::function<Json(const std::optional<std::filesystem::path>& directory, const std::string& group)>
        read_doa_profile;
    // The Generalized Beamformer calibration folders: the shipped ones (in order) and the user's.
    std::function<std::vector<std::filesystem::path>()> ziz_bundled_dirs;
    std::function<std::filesystem::path()> user_ziz_dir;
};
RegistrySources default_sources();
// A shipped-module loader reading `module` (no file: PluginError "kvblock_vantrel_kits.kvp2 not found").
std::function<std::vector<PluginPtr>(bool)> bundled_loader_for(std::optional<std::filesystem::path> module);

class ZizKits;

// A build refused because a plugin of its version, or a kit of one of its names, is already loaded.
class AlreadyLoadedError : public InvalidValueError {
public:
    using InvalidValueError::InvalidValueError;
};

// When a registry loads and binds the shipped kit module: while it is built, or on the first call that needs
// an interface (a kit's modes, rates or channel maps, a registration, a reload). Loading it is most of the
// cost of building a registry; a job that uses raw channels alone never needs it.
enum class ShippedKitBinding { at_construction, on_first_use };

namespace detail {
struct State;
struct Tables;
}  // namespace detail

class Registry {
public:
    // Builds every table and binds the shipped kit module's interfaces (now or on first use, as `binding`
    // says). A configuration error passes through; any failure of loading or binding the shipped module is one
    // line on standard error, at the binding, and leaves the configured kits unbound.
    explicit Registry(RegistrySources sources, ShippedKitBinding binding = ShippedKitBinding::at_construction);
    // An in-memory registry over a prepared snapshot, published as it is (no configuration read, no module
    // bound); the sources serve everything else.
    Registry(RegistrySources sources, detail::Tables tables);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // ---- Tables and the shipped kits ----

    // Binds the shipped kit module now unless it is bound already (once per registry, whatever the outcome).
    void bind_shipped_kits();
    // Whether the shipped kit module has been bound (or its binding tried); never binds.
    bool shipped_kits_bound() const;
    // These four answer from the configured entries alone and never bind the shipped module (binding changes
    // no field, label or family): what choosing the raw channels ("External") asks.
    std::vector<std::string> hardware_families() const;
    std::string hardware_display_label(std::optional<std::string_view> label) const;
    bool family_show_stable(std::optional<std::string_view> family) const;
    std::vector<std::string> plugin_kit_labels() const;
    // The current snapshot as it is, bound or not: for the answers drawn from configured fields and families
    // alone (what the window's menus list before the shipped kits are bound).
    std::shared_ptr<const detail::Tables> configured_tables() const;

    // ("External", absent) first, then (label, label) per kit in registry order.
    std::vector<std::pair<std::string, std::optional<std::string>>> hardware_options() const;
    // Every kit in registry order: configured kits in file order, then plugin kits in registration order.
    std::vector<EntryPtr> hardware_list() const;
    // Every interface of the shipped kit build in use, bound or not.
    std::vector<PluginPtr> bundled_plugin_interfaces() const;
    // Whether `group` is the abi_group_name of a configured kit.
    bool is_builtin_abi_group(std::string_view group) const;
    // Rebinds the configured kits to `interfaces` (indexed by category and name).
    void attach_bundled_kits(const std::vector<PluginPtr>& interfaces);
    // Re-reads the shipped kit module and binds it in place of the current build; returns the interfaces
    // bound before (the caller closes them). PluginError "kvblock_vantrel_kits.kvp2 is missing or exports no
    // ABI interfaces" when it is missing or refused; other failures pass through; on failure nothing changes.
    std::vector<PluginPtr> reload_bundled_kits();

    // ---- Runtime plugin kits ----

    // One kit per interface of one build, one family per ABI group, after the template passes: Generalized
    // Beamformer templates expanded to one kit per calibration file, then DoA Array templates bound to the
    // groups whose folder holds a board (bind_doa_arrays). Throws InvalidValueError (AlreadyLoadedError for a version
    // or kit name already loaded); a refused build changes nothing; a build of templates alone registers nothing.
    std::vector<EntryPtr> register_plugin_kit(const std::vector<PluginPtr>& interfaces);
    // The DoA Array pass of register_plugin_kit alone, with this registry's shipped templates, built-in groups
    // and DoA folder reader; registers nothing.
    std::vector<PluginPtr> bind_doa_arrays(const std::vector<PluginPtr>& interfaces) const;
    // Removes every kit of the build; returns their interfaces (not closed); empty when not registered.
    std::vector<PluginPtr> unregister_plugin_kit(std::string_view version);
    bool is_plugin_kit(std::optional<std::string_view> label) const;
    PluginPtr plugin_for_kit(std::optional<std::string_view> label) const;
    // These two, is_plugin_family and family_variants_in_vantrel never bind the shipped module: a plugin family
    // exists only after a registration, and every registration binds first.
    std::optional<std::string> plugin_family_version(std::optional<std::string_view> family) const;
    std::optional<std::string> plugin_family_group(std::optional<std::string_view> family) const;
    std::vector<PluginPtr> loaded_plugin_interfaces() const;

    // ---- Generalized Beamformer calibrations ----

    // Registers the shipped module's Generalized Beamformer interfaces unless a loaded plugin brings one.
    std::vector<EntryPtr> register_bundled_ziz();
    // Re-registers the Generalized Beamformer build against the calibration files now on disk.
    std::vector<EntryPtr> refresh_ziz_calibrations();
    // Adds one calibration file for this run; returns its dropdown label "Generalized Beamformer · {label}".
    // Throws the reader's ZizError or ZizLoadError (template_kits.h: the system's message; "the Generalized
    // Beamformer is not available in this build"; "no Generalized Beamformer takes a {n}-microphone calibration").
    std::string load_ziz_calibration(const std::filesystem::path& path);
    // A copy of the calibration state of this run (files loaded, the build last expanded, labels).
    ZizKits ziz_kits() const;

    // ---- Families, labels and capabilities ----

    std::vector<std::pair<std::optional<std::string>, std::string>> hardware_variants_of(std::string_view family) const;
    std::optional<std::string> hardware_family_of(std::optional<std::string_view> hardware) const;
    EntryPtr hardware_config(std::optional<std::string_view> hardware) const;
    std::string hardware_display_name(std::optional<std::string_view> hardware) const;
    PluginPtr config_iface_for_kit(std::optional<std::string_view> label,
                                   std::optional<std::string_view> mode = std::nullopt) const;
    std::string mode_description(std::optional<std::string_view> hardware, std::string_view mode) const;
    bool kit_supports_audiodev(std::optional<std::string_view> label) const;
    bool kit_supports_torvu(std::optional<std::string_view> label) const;
    bool family_supports_audiodev(std::optional<std::string_view> family) const;
    bool family_supports_torvu(std::optional<std::string_view> family) const;
    bool is_plugin_family(std::optional<std::string_view> family) const;
    bool family_variants_in_vantrel(std::optional<std::string_view> family) const;

    // Whether a mode row of the kit with ABI group `group` shows on the release channel, and its position.
    bool is_visible(std::string_view mode, std::optional<std::string_view> group) const;
    long long order_index(std::string_view mode, std::optional<std::string_view> group) const;

    // ---- Default tracks and recorder columns ----

    // The pane records a fresh recorder slot of `family` starts with (filtered by row visibility).
    std::vector<Json> default_recording_panes_for_family(std::string_view family) const;
    // Column i of a saved take is raw recorder channel result[i].
    static std::vector<int> recorder_channel_indices(const HardwareEntry& cfg);

    // ---- DoA profiles ----

    Json doa_profile(std::optional<std::string_view> hardware) const;
    Json doa_profile_for_group(std::optional<std::string_view> group) const;
    std::optional<Json> doa_camera_config(std::optional<std::string_view> hardware) const;
    // The ABI group name (`category`) of the interface bound to the kit's entry, or to its family's first
    // variant: what a runtime plugin kit without `abi_group_name` exports; none without such an interface.
    std::optional<std::string> representative_hw_id_for_group(std::optional<std::string_view> hardware) const;

    // The current snapshot, with the shipped kits bound (its layout is in kit_registry_internal.h).
    std::shared_ptr<const detail::Tables> tables() const;

private:
    std::unique_ptr<detail::State> state_;
};

// The process-wide registry, built with default_sources() on the first call (the "first load" of the kit
// registry), binding the shipped kit module then, or on first use once bind_shipped_kits_on_first_use() was
// called. A configuration error passes through and the next call tries again.
Registry& registry();
// Makes the process-wide registry bind the shipped kit module on first use (ShippedKitBinding::on_first_use):
// the console program's start asks this, since a job on raw channels never needs the module. Takes effect
// only when called before the first registry() call.
void bind_shipped_kits_on_first_use();

}  // namespace kvr::kit_registry
