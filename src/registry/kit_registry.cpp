#include "registry/kit_registry.h"

#include <algorithm>
#include <typeinfo>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "config/vantrel_config.h"
#include "config/vantrel_config_internal.h"
#include "plugins/plugin_wasm.h"
#include "registry/kit_registry_internal.h"
#include "registry/plugin_sidecars.h"
#include "registry/template_kits.h"

namespace kvr::kit_registry {

namespace {

using vantrel_config::detail::truthy;
namespace fs = std::filesystem;

constexpr std::string_view BUNDLED_MODULE_NAME = "kvblock_vantrel_kits.kvp2";

std::string q(std::string_view text) { return text_forms::quoted(text); }

bool nonempty(std::optional<std::string_view> s) { return s && !s->empty(); }

}  // namespace

std::string casefold(std::string_view text) { return unicode::casefold(text); }

PluginPtr rep_iface(const HardwareEntry& entry) {
    if (entry.plugin) return entry.plugin;
    if (entry.bundled_iface) return entry.bundled_iface;
    if (entry.bundled_ifaces && !entry.bundled_ifaces->empty()) return entry.bundled_ifaces->items().front().second;
    return nullptr;
}

// ---- InterfaceMap and HardwareEntry ----

void InterfaceMap::insert(const std::string& name, PluginPtr iface) {
    for (auto& item : items_)
        if (item.first == name) {
            item.second = std::move(iface);
            return;
        }
    items_.emplace_back(name, std::move(iface));
}

PluginPtr InterfaceMap::find(std::string_view name) const {
    for (const auto& item : items_)
        if (item.first == name) return item.second;
    return nullptr;
}

std::string HardwareEntry::label() const {
    const auto it = fields.find("label");
    return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> HardwareEntry::text(std::string_view key) const {
    const auto it = fields.find(std::string(key));
    if (it == fields.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<long long> HardwareEntry::integer(std::string_view key) const {
    const auto it = fields.find(std::string(key));
    if (it == fields.end() || !it->is_number()) return std::nullopt;
    return it->get<long long>();
}

std::optional<std::vector<int>> HardwareEntry::integers(std::string_view key) const {
    const auto it = fields.find(std::string(key));
    if (it == fields.end() || !it->is_array()) return std::nullopt;
    std::vector<int> out;
    for (const auto& v : *it) {
        if (!v.is_number_integer()) return std::nullopt;
        out.push_back(v.get<int>());
    }
    return out;
}

bool HardwareEntry::is_plugin_kit() const {
    const auto it = fields.find("algorithm");
    return it != fields.end() && it->is_string() && it->get_ref<const std::string&>() == PLUGIN_ALGORITHM;
}

// ---- Sources ----

namespace {

// `sources` with every empty member replaced by its default.
RegistrySources completed(RegistrySources s) {
    if (!s.load_hardware_config) s.load_hardware_config = [] { return vantrel_config::load_hardware_config(); };
    if (!s.load_bundled_interfaces)
        s.load_bundled_interfaces = [](bool force_reload) {
            return bundled_loader_for(plugin_wasm::bundled_kvblock_wasm())(force_reload);
        };
    if (!s.is_visible)
        s.is_visible = [](std::string_view mode, std::optional<std::string_view> group) {
            return vantrel_config::is_visible(mode, group);
        };
    if (!s.order_index)
        s.order_index = [](std::string_view mode, std::optional<std::string_view> group) {
            return vantrel_config::order_index(mode, group);
        };
    if (!s.builtin_doa_dir)
        s.builtin_doa_dir = [](const std::string& group) { return plugin_sidecars::builtin_dir(group); };
    if (!s.read_doa_profile)
        s.read_doa_profile = [](const std::optional<fs::path>& directory, const std::string& group) {
            return plugin_sidecars::doa_profile(directory, group);
        };
    if (!s.ziz_bundled_dirs) s.ziz_bundled_dirs = standard_ziz_bundled_dirs;
    if (!s.user_ziz_dir) s.user_ziz_dir = standard_user_ziz_dir;
    return s;
}

}  // namespace

std::function<std::vector<PluginPtr>(bool)> bundled_loader_for(std::optional<fs::path> module) {
    return [module](bool force_reload) {
        if (!module)
            throw plugin::PluginError(std::string(BUNDLED_MODULE_NAME) + " not found",
                                      plugin::PluginFailure::Unreadable);
        auto loaded = plugin_wasm::load_plugins(*module, force_reload);
        return std::vector<PluginPtr>(loaded.begin(), loaded.end());
    };
}

RegistrySources default_sources() { return completed({}); }

namespace detail {

long long to_int(const Json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) return static_cast<long long>(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    throw InvalidValueError("not an integer: " + vantrel_config::detail::py_repr(v));
}

std::vector<int> to_ints(const Json& v) {
    std::vector<int> out;
    if (!v.is_array()) return out;
    for (const auto& x : v) out.push_back(static_cast<int>(to_int(x)));
    return out;
}

EntryPtr Tables::find(std::string_view hw_id) const {
    const auto it = hardware_by_id.find(std::string(hw_id));
    return it == hardware_by_id.end() ? nullptr : it->second;
}

void Tables::add(EntryPtr entry, std::optional<std::pair<std::string, std::string>> plugin_family) {
    const std::string label = entry->label();
    hardware_list.push_back(entry);
    hardware_by_id[label] = entry;
    hardware_options.emplace_back(label, label);
    if (entry->plugin_version) plugin_loaded_versions.insert(*entry->plugin_version);
    if (!plugin_family) return;
    plugin_kit_family_variant.emplace_back(label, *plugin_family);
    plugin_category_families.insert(plugin_family->first);
    family_display.emplace(plugin_family->first, plugin_family->first);
}

const std::pair<std::string, std::string>* Tables::family_variant_of(std::string_view hw_id) const {
    for (const auto& [id, fv] : plugin_kit_family_variant)
        if (id == hw_id) return &fv;
    return nullptr;
}

std::shared_ptr<const Tables> State::snapshot() const {
    std::lock_guard lock(snapshot_mutex);
    return tables;
}

void State::publish(std::shared_ptr<const Tables> fresh) {
    std::lock_guard lock(snapshot_mutex);
    tables = std::move(fresh);
}

void State::bind_shipped_locked() {
    if (shipped_bound.load(std::memory_order_relaxed)) return;
    auto t = std::make_shared<Tables>(*snapshot());
    // The shipped kits: a failure here never stops the registry; the configured kits stay unbound.
    try {
        t->bundled_plugin_ifaces = sources.load_bundled_interfaces(false);
        attach(*t, t->bundled_plugin_ifaces);
    } catch (const std::exception& e) {
        diagnostic("[vantrel_kit] bundled kit attach skipped: " + type_name_of(e) + ": " + e.what());
    } catch (...) {
        diagnostic("[vantrel_kit] bundled kit attach skipped: unknown error");
    }
    publish(std::move(t));
    shipped_bound.store(true, std::memory_order_release);
}

std::shared_ptr<const Tables> State::bound_snapshot() {
    if (!shipped_bound.load(std::memory_order_acquire)) {
        std::lock_guard write(write_mutex);
        bind_shipped_locked();
    }
    return snapshot();
}

State::State(RegistrySources s)
    : sources(completed(std::move(s))), ziz(sources.ziz_bundled_dirs, sources.user_ziz_dir) {}

std::pair<std::string, std::optional<std::string>> split_family_variant(const Tables& t, std::string_view label) {
    if (const auto* fv = t.family_variant_of(label)) return {fv->first, fv->second};
    for (const auto& family : t.variant_families) {
        const std::string prefix = family + " ";
        if (label.starts_with(prefix)) return {family, std::string(label.substr(prefix.size()))};
    }
    return {std::string(label), std::nullopt};
}

void attach(Tables& t, const std::vector<PluginPtr>& interfaces) {
    std::vector<std::pair<std::string, std::shared_ptr<InterfaceMap>>> by_group;
    for (const auto& iface : interfaces) {
        const auto& info = iface->info();
        auto it =
            std::find_if(by_group.begin(), by_group.end(), [&](const auto& g) { return g.first == info.category; });
        if (it == by_group.end()) {
            by_group.emplace_back(info.category, std::make_shared<InterfaceMap>());
            it = std::prev(by_group.end());
        }
        it->second->insert(info.name, iface);
    }
    for (auto& entry : t.hardware_list) {
        const auto gn = entry->text("abi_group_name");
        if (!gn) continue;
        auto updated = std::make_shared<HardwareEntry>(*entry);
        const auto group =
            std::find_if(by_group.begin(), by_group.end(), [&](const auto& g) { return g.first == *gn; });
        if (group == by_group.end()) {
            updated->bundled_ifaces.reset();
            updated->bundled_iface.reset();
            if (!by_group.empty())
                diagnostic("[vantrel_kit] " + q(entry->label()) + ": no bundled ABI group " + q(*gn) +
                           "; using Tessik fallback");
        } else {
            updated->bundled_ifaces = group->second;
            if (const auto nm = entry->text("abi_name")) {
                if (auto iface = group->second->find(*nm)) {
                    updated->bundled_iface = std::move(iface);
                } else {
                    updated->bundled_iface.reset();
                    diagnostic("[vantrel_kit] " + q(entry->label()) + ": ABI group " + q(*gn) + " has no interface " +
                               q(*nm) + "; using Tessik fallback");
                }
            }
        }
        entry = updated;
        t.hardware_by_id[updated->label()] = updated;
    }
}

Json builtin_doa_profile(const State& state, const HardwareEntry& cfg) {
    const auto group = cfg.text("abi_group_name");
    if (!group) return cfg.fields;
    Json profile;
    bool cached = false;
    {
        std::lock_guard lock(state.doa_mutex);
        if (const auto it = state.builtin_doa.find(*group); it != state.builtin_doa.end()) {
            profile = it->second;
            cached = true;
        }
    }
    if (!cached) {
        // Read without the lock (the reader may take its time); two first requests for one group may both
        // read the folder, and the first stored result stays.
        Json read = state.sources.read_doa_profile(state.sources.builtin_doa_dir(*group), *group);
        if (!read.is_object()) read = Json::object();
        std::lock_guard lock(state.doa_mutex);
        profile = state.builtin_doa.emplace(*group, std::move(read)).first->second;
    }
    if (profile.empty()) return cfg.fields;
    Json merged = cfg.fields;
    for (const auto& [key, value] : profile.items()) merged[key] = value;
    return merged;
}

std::optional<std::string> representative_hw_id_for_group(const Registry& registry,
                                                          std::optional<std::string_view> hardware) {
    EntryPtr entry = registry.hardware_config(hardware);
    if (!entry && nonempty(hardware)) {
        const auto variants = registry.hardware_variants_of(*hardware);
        if (!variants.empty()) entry = registry.hardware_config(variants.front().second);
    }
    if (!entry) return std::nullopt;
    const auto iface = kit_registry::rep_iface(*entry);
    if (!iface || iface->info().category.empty()) return std::nullopt;
    return iface->info().category;
}

std::string type_name_of(const std::exception& e) { return exception_type_name(e); }

}  // namespace detail

// ---- Loading ----

Registry::Registry(RegistrySources sources, ShippedKitBinding binding)
    : state_(std::make_unique<detail::State>(std::move(sources))) {
    auto t = std::make_shared<detail::Tables>();
    for (auto& fields : state_->sources.load_hardware_config()) {
        auto entry = std::make_shared<HardwareEntry>();
        entry->fields = std::move(fields);
        t->hardware_list.push_back(entry);
    }
    t->hardware_options.emplace_back(std::string(EXTERNAL_LABEL), std::nullopt);
    for (const auto& entry : t->hardware_list) {
        t->hardware_by_id[entry->label()] = entry;
        t->hardware_options.emplace_back(entry->label(), entry->label());
    }
    for (const auto& entry : t->hardware_list) {
        const auto [family, variant] = detail::split_family_variant(*t, entry->label());
        if (!variant) continue;
        const std::string group = entry->text("abi_group_name").value_or("");
        const auto sep = group.find(GROUP_LEVEL_SEP);
        if (sep == std::string::npos) continue;
        t->family_display.emplace(family, group.substr(0, sep));
    }
    for (const auto& entry : t->hardware_list)
        if (const auto group = entry->text("abi_group_name")) t->abi_group_to_builtin[*group] = entry->label();
    state_->tables = std::move(t);
    if (binding == ShippedKitBinding::at_construction) bind_shipped_kits();
}

Registry::Registry(RegistrySources sources, detail::Tables tables)
    : state_(std::make_unique<detail::State>(std::move(sources))) {
    state_->tables = std::make_shared<const detail::Tables>(std::move(tables));
    state_->shipped_bound = true;  // nothing to bind: the snapshot is the whole registry
}

Registry::~Registry() = default;

void Registry::bind_shipped_kits() { state_->bound_snapshot(); }

bool Registry::shipped_kits_bound() const { return state_->shipped_bound.load(std::memory_order_acquire); }

std::shared_ptr<const detail::Tables> Registry::tables() const { return state_->bound_snapshot(); }

std::shared_ptr<const detail::Tables> Registry::configured_tables() const { return state_->snapshot(); }

std::vector<std::pair<std::string, std::optional<std::string>>> Registry::hardware_options() const {
    return tables()->hardware_options;
}

std::vector<EntryPtr> Registry::hardware_list() const { return tables()->hardware_list; }

std::vector<PluginPtr> Registry::bundled_plugin_interfaces() const { return tables()->bundled_plugin_ifaces; }

bool Registry::is_builtin_abi_group(std::string_view group) const {
    return tables()->abi_group_to_builtin.contains(std::string(group));
}

void Registry::attach_bundled_kits(const std::vector<PluginPtr>& interfaces) {
    std::lock_guard write(state_->write_mutex);
    state_->bind_shipped_locked();
    auto t = std::make_shared<detail::Tables>(*state_->snapshot());
    detail::attach(*t, interfaces);
    state_->publish(std::move(t));
}

std::vector<PluginPtr> Registry::reload_bundled_kits() {
    std::lock_guard write(state_->write_mutex);
    state_->bind_shipped_locked();  // the build first bound is the one handed back
    std::vector<PluginPtr> fresh;
    plugin::PluginFailure failure = plugin::PluginFailure::NoInterface;  // read, but no interface in it
    try {
        fresh = state_->sources.load_bundled_interfaces(true);
    } catch (const plugin::PluginError& e) {
        fresh.clear();
        failure = e.kind();
    }
    if (fresh.empty())
        throw plugin::PluginError(std::string(BUNDLED_MODULE_NAME) + " is missing or exports no ABI interfaces",
                                  failure);
    auto t = std::make_shared<detail::Tables>(*state_->snapshot());
    std::vector<PluginPtr> old = t->bundled_plugin_ifaces;
    detail::attach(*t, fresh);
    t->bundled_plugin_ifaces = std::move(fresh);
    state_->publish(std::move(t));
    return old;
}

// ---- Families, labels and capabilities ----

std::vector<std::string> Registry::hardware_families() const {
    const auto t = configured_tables();
    std::vector<std::string> rows{std::string(EXTERNAL_LABEL)};
    std::set<std::string> seen_families;
    for (const auto& entry : t->hardware_list) {
        const auto [family, variant] = detail::split_family_variant(*t, entry->label());
        if (t->plugin_category_families.contains(family)) {
            if (seen_families.insert(family).second) rows.push_back(family);
        } else {
            rows.push_back(entry->label());
        }
    }
    struct Versioned {
        std::string version, group, row;
    };
    std::vector<std::string> others;
    std::vector<Versioned> versioned;
    for (const auto& row : rows) {
        if (const auto version = detail::family_version_in(*t, row))
            versioned.push_back({*version, casefold(detail::family_group_in(*t, row).value_or(row)), row});
        else
            others.push_back(row);
    }
    if (versioned.empty()) return rows;
    std::stable_sort(versioned.begin(), versioned.end(), [](const Versioned& a, const Versioned& b) {
        return std::tie(a.version, a.group) < std::tie(b.version, b.group);
    });
    for (auto& v : versioned) others.push_back(std::move(v.row));
    return others;
}

std::vector<std::pair<std::optional<std::string>, std::string>> Registry::hardware_variants_of(
    std::string_view family) const {
    const auto t = tables();
    std::vector<std::pair<std::optional<std::string>, std::string>> out;
    for (const auto& entry : t->hardware_list) {
        const std::string label = entry->label();
        auto [fam, variant] = detail::split_family_variant(*t, label);
        if (fam == family) out.emplace_back(std::move(variant), label);
    }
    return out;
}

std::optional<std::string> Registry::hardware_family_of(std::optional<std::string_view> hardware) const {
    if (!hardware) return std::nullopt;
    const auto t = tables();
    auto [family, variant] = detail::split_family_variant(*t, *hardware);
    if (t->hardware_by_id.contains(family) || t->variant_families.contains(family) ||
        t->plugin_category_families.contains(family))
        return family;
    return std::nullopt;
}

EntryPtr Registry::hardware_config(std::optional<std::string_view> hardware) const {
    if (!hardware) return nullptr;
    return tables()->find(*hardware);
}

std::string Registry::hardware_display_label(std::optional<std::string_view> label) const {
    if (!nonempty(label)) return "";
    const auto t = configured_tables();
    if (const auto entry = t->find(*label)) {
        if (auto group = entry->text("abi_group_name")) return *group;
        if (auto display = entry->text("display_label")) return *display;
        return std::string(*label);
    }
    const auto it = t->family_display.find(std::string(*label));
    return it != t->family_display.end() ? it->second : std::string(*label);
}

std::string Registry::hardware_display_name(std::optional<std::string_view> hardware) const {
    if (!hardware_config(hardware)) return "";
    return hardware_display_label(hardware);
}

PluginPtr Registry::config_iface_for_kit(std::optional<std::string_view> label,
                                         std::optional<std::string_view> mode) const {
    if (!nonempty(label)) return nullptr;
    const auto entry = tables()->find(*label);
    if (!entry) return nullptr;
    if (entry->plugin) return entry->plugin;
    const InterfaceMap empty;
    const InterfaceMap& modes = entry->bundled_ifaces ? *entry->bundled_ifaces : empty;
    if (mode)
        if (auto iface = modes.find(*mode)) return iface;
    if (entry->bundled_iface) return entry->bundled_iface;
    for (const auto& [name, iface] : modes.items())
        if (!iface->info().params.empty()) return iface;
    return modes.empty() ? nullptr : modes.items().front().second;
}

std::string Registry::mode_description(std::optional<std::string_view> hardware, std::string_view mode) const {
    if (!nonempty(hardware)) return "";
    const auto entry = tables()->find(*hardware);
    if (!entry) return "";
    PluginPtr iface = entry->bundled_ifaces ? entry->bundled_ifaces->find(mode) : nullptr;
    if (!iface) iface = entry->plugin;
    if (!iface) return "";
    const auto& info = iface->info();
    const auto& names = info.output_names;
    if (names.size() > 1 && !info.polyphonic) {
        const auto it = std::find(names.begin(), names.end(), mode);
        if (it != names.end()) {
            const auto i = static_cast<std::size_t>(it - names.begin());
            if (i < info.output_descriptions.size() && !info.output_descriptions[i].empty())
                return info.output_descriptions[i];
        }
    }
    return info.mode_description;
}

bool Registry::kit_supports_audiodev(std::optional<std::string_view> label) const {
    const auto entry = hardware_config(label);
    if (!entry) return false;
    const auto iface = rep_iface(*entry);
    return iface ? iface->info().audiodev_supported : false;
}

bool Registry::kit_supports_torvu(std::optional<std::string_view> label) const {
    const auto entry = hardware_config(label);
    if (!entry) return false;
    const auto iface = rep_iface(*entry);
    return iface ? iface->info().torvu_supported : true;
}

bool Registry::family_supports_audiodev(std::optional<std::string_view> family) const {
    if (!family || family->empty() || *family == EXTERNAL_LABEL) return true;
    if (hardware_config(family)) return kit_supports_audiodev(family);
    for (const auto& [variant, id] : hardware_variants_of(*family))
        if (kit_supports_audiodev(id)) return true;
    return false;
}

bool Registry::family_supports_torvu(std::optional<std::string_view> family) const {
    if (!family) return true;
    if (*family == EXTERNAL_LABEL) return false;
    if (hardware_config(family)) return kit_supports_torvu(family);
    for (const auto& [variant, id] : hardware_variants_of(*family))
        if (kit_supports_torvu(id)) return true;
    return false;
}

bool Registry::family_show_stable(std::optional<std::string_view> family) const {
    if (!family || family->empty() || *family == EXTERNAL_LABEL) return true;
    auto shows = [](const EntryPtr& e) {
        const auto it = e->fields.find("show_stable");
        return it != e->fields.end() && truthy(*it);
    };
    const auto t = configured_tables();
    if (const auto entry = t->find(*family)) return shows(entry);
    for (const auto& variant : t->hardware_list) {
        if (detail::split_family_variant(*t, variant->label()).first != *family) continue;
        if (const auto entry = t->find(variant->label()); entry && shows(entry)) return true;
    }
    return false;
}

bool Registry::is_plugin_family(std::optional<std::string_view> family) const {
    return family && configured_tables()->plugin_category_families.contains(std::string(*family));
}

bool Registry::family_variants_in_vantrel(std::optional<std::string_view> family) const {
    return family && configured_tables()->variant_families.contains(std::string(*family));
}

bool Registry::is_visible(std::string_view mode, std::optional<std::string_view> group) const {
    return state_->sources.is_visible(mode, group);
}

long long Registry::order_index(std::string_view mode, std::optional<std::string_view> group) const {
    return state_->sources.order_index(mode, group);
}

// ---- Default tracks and recorder columns ----

std::vector<Json> Registry::default_recording_panes_for_family(std::string_view family) const {
    EntryPtr entry = hardware_config(family);
    if (!entry) {
        const auto variants = hardware_variants_of(family);
        if (!variants.empty()) entry = hardware_config(variants.front().second);
    }
    if (!entry) return {};
    const auto it = entry->fields.find("default_panes");
    const auto panes = vantrel_config::detail::normalise_panes(it != entry->fields.end() ? *it : Json());
    const auto group = entry->text("abi_group_name");
    std::vector<Json> out;
    for (const auto& pane : panes) {
        const std::string source = pane.contains("source") ? vantrel_config::detail::py_str(pane["source"]) : "";
        if (is_visible(source, group ? std::optional<std::string_view>(*group) : std::nullopt)) out.push_back(pane);
    }
    return out;
}

std::vector<int> Registry::recorder_channel_indices(const HardwareEntry& cfg) {
    const auto it = cfg.fields.find("record_channels");
    if (it != cfg.fields.end() && !it->is_null()) return detail::to_ints(*it);
    if (cfg.bundled_ifaces && !cfg.bundled_ifaces->empty())
        return cfg.bundled_ifaces->items().front().second->info().torvu_channels;
    return {};
}

// ---- DoA profiles ----

Json Registry::doa_profile(std::optional<std::string_view> hardware) const {
    EntryPtr entry = hardware_config(hardware);
    if (!entry && nonempty(hardware)) {
        const auto variants = hardware_variants_of(*hardware);
        if (!variants.empty()) entry = hardware_config(variants.front().second);
    }
    if (!entry) return doa_profile_for_group(hardware);
    if (entry->plugin) return entry->doa_profile && !entry->doa_profile->empty() ? *entry->doa_profile : Json::object();
    return detail::builtin_doa_profile(*state_, *entry);
}

Json Registry::doa_profile_for_group(std::optional<std::string_view> group) const {
    if (!nonempty(group)) return Json::object();
    const auto t = tables();
    for (const auto& entry : t->hardware_list) {
        if (entry->plugin || entry->text("abi_group_name") != std::optional<std::string>(std::string(*group))) continue;
        Json profile = detail::builtin_doa_profile(*state_, *entry);
        const auto cam = profile.find("doa_camera");
        if (cam != profile.end() && cam->is_object()) return profile;
    }
    for (const auto& entry : t->hardware_list) {
        if (!entry->plugin || !entry->doa_profile || entry->doa_profile->empty()) continue;
        if (text_forms::strip(entry->plugin->info().category) == *group) return *entry->doa_profile;
    }
    return Json::object();
}

std::optional<Json> Registry::doa_camera_config(std::optional<std::string_view> hardware) const {
    const Json profile = doa_profile(hardware);
    const auto cam = profile.find("doa_camera");
    if (cam != profile.end() && cam->is_object()) return *cam;
    return std::nullopt;
}

std::optional<std::string> Registry::representative_hw_id_for_group(std::optional<std::string_view> hardware) const {
    return detail::representative_hw_id_for_group(*this, hardware);
}

namespace {

std::atomic<bool> g_shipped_on_first_use{false};  // read once, when the process-wide registry is built

}  // namespace

void bind_shipped_kits_on_first_use() { g_shipped_on_first_use = true; }

Registry& registry() {
    static Registry instance(default_sources(), g_shipped_on_first_use ? ShippedKitBinding::on_first_use
                                                                       : ShippedKitBinding::at_construction);
    return instance;
}

}  // namespace kvr::kit_registry
