#pragma once
// Internals of the kit registry, reachable from tests: the snapshot of every table, the registry's state
// (locks, sources, DoA cache, calibration state) and the private lookups (kit-id split, built-in DoA profile,
// a kit's exported ABI group).
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "registry/kit_registry.h"
#include "registry/template_kits.h"

namespace kvr::kit_registry::detail {

// The family of a plugin interface whose ABI group name is blank.
inline constexpr std::string_view PLUGIN_DEFAULT_CATEGORY = "Plugins";

// One immutable state of every registry table.
struct Tables {
    std::vector<EntryPtr> hardware_list;             // every kit, registry order
    std::map<std::string, EntryPtr> hardware_by_id;  // label -> the same records
    std::vector<std::pair<std::string, std::optional<std::string>>> hardware_options;
    std::set<std::string> variant_families{"Tembrel"};  // families whose variants are toolbar rows
    std::set<std::string> plugin_category_families;
    // hw_id -> (family, mode) of each plugin kit, in registration order.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> plugin_kit_family_variant;
    std::set<std::string> plugin_loaded_versions;
    std::map<std::string, std::string> family_display;        // family -> shown text; the first text stays
    std::map<std::string, std::string> abi_group_to_builtin;  // ABI group -> label of the configured kit
    std::vector<PluginPtr> bundled_plugin_ifaces;             // the shipped build in use

    EntryPtr find(std::string_view hw_id) const;
    // Appends a kit (in-memory registries): to the list, the id table and the options, and, when
    // `plugin_family` names a (family, variant) pair, to that plugin category family.
    void add(EntryPtr entry, std::optional<std::pair<std::string, std::string>> plugin_family = std::nullopt);
    const std::pair<std::string, std::string>* family_variant_of(std::string_view hw_id) const;
};

struct State {
    explicit State(RegistrySources s);

    const RegistrySources sources;      // every member set (defaults filled in)
    mutable std::mutex snapshot_mutex;  // guards `tables` (the pointer, not the snapshot)
    std::shared_ptr<const Tables> tables;
    mutable std::mutex write_mutex;  // serialises every change of the tables and of `ziz`
    // Whether the shipped kit module has been bound (or its binding tried): set once, under write_mutex, after
    // the bound snapshot is published; read without a lock by the queries that need it bound.
    std::atomic<bool> shipped_bound{false};
    ZizKits ziz;                                      // the calibration state of this run (under write_mutex)
    mutable std::mutex doa_mutex;                     // guards builtin_doa
    mutable std::map<std::string, Json> builtin_doa;  // ABI group -> profile its DoA folder gives (cache)

    std::shared_ptr<const Tables> snapshot() const;
    void publish(std::shared_ptr<const Tables> fresh);
    // Loads and binds the shipped kit module into the tables unless that was done; the caller holds
    // write_mutex. Every writer calls it first, so it is the first change of the tables.
    void bind_shipped_locked();
    // The snapshot with the shipped kits bound (binding them now when needed); takes write_mutex only to bind,
    // so never call it with write_mutex held.
    std::shared_ptr<const Tables> bound_snapshot();
};

// Splits a kit id into (family, variant): a plugin kit's registered pair, a variant family's "<F> <variant>",
// else (id, absent).
std::pair<std::string, std::optional<std::string>> split_family_variant(const Tables& t, std::string_view label);
// Binds `interfaces` into the configured entries of `t` (new entry records where a field changes).
void attach(Tables& t, const std::vector<PluginPtr>& interfaces);
// A built-in kit's entry overlaid with its DoA folder's profile (the bare entry without one).
Json builtin_doa_profile(const State& state, const HardwareEntry& cfg);
// The ABI group name a kit's (or a family's first kit's) interfaces export.
std::optional<std::string> representative_hw_id_for_group(const Registry& registry,
                                                          std::optional<std::string_view> hardware);
// A JSON number (or a list of them) as integers, truncating fractions as int() does; InvalidValueError
// for anything else (a list skips nothing: a non-number in it throws).
long long to_int(const Json& v);
std::vector<int> to_ints(const Json& v);
// The build version of a runtime plugin's category family, and its trimmed ABI group (none for another
// family, a Generalized Beamformer family or a blank group).
std::optional<std::string> family_version_in(const Tables& t, std::optional<std::string_view> family);
std::optional<std::string> family_group_in(const Tables& t, std::optional<std::string_view> family);
// The name of an exception's type, without namespaces ("PluginError").
std::string type_name_of(const std::exception& e);

}  // namespace kvr::kit_registry::detail
