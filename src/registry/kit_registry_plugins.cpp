// The kit registry's runtime plugin kits: registration of a plugin build through the template passes
// (Generalized Beamformer expansion, DoA Array binding), unregistration, the plugin lookups and the
// Generalized Beamformer calibration operations.
#include <algorithm>
#include <set>

#include "common/errors.h"
#include "common/text_forms.h"
#include "config/vantrel_config_internal.h"
#include "registry/kit_registry.h"
#include "registry/kit_registry_internal.h"
#include "registry/template_kits.h"

namespace kvr::kit_registry {

namespace {

using vantrel_config::detail::truthy;
namespace fs = std::filesystem;

std::string q(std::string_view text) { return text_forms::quoted(text); }

bool nonempty(std::optional<std::string_view> s) { return s && !s->empty(); }

std::string ziz_prefix() { return std::string(ZIZ_FAMILY) + std::string(GROUP_LEVEL_SEP); }

std::optional<int> take_channels_of(const plugin::Plugin& iface) {
    const auto* wrapper = dynamic_cast<const TakeChannelsSource*>(&iface);
    return wrapper ? wrapper->take_channels() : std::nullopt;
}

// The DoA profile of each (folder, group) of one registration, read once: the DoA Array pass and the
// entries share it.
class ProfileCache {
public:
    explicit ProfileCache(const DoaProfileReader& reader) : reader_(reader) {}

    Json read(const std::optional<fs::path>& folder, const std::string& group) {
        const Key key{folder.has_value(), folder ? folder->string() : std::string(), group};
        auto it = std::find_if(read_.begin(), read_.end(), [&](const auto& p) { return p.first == key; });
        if (it != read_.end()) return it->second;
        Json profile = reader_(folder, group);
        if (!profile.is_object()) profile = Json::object();
        read_.emplace_back(key, profile);
        return profile;
    }
    DoaProfileReader reader() {
        return [this](const std::optional<fs::path>& folder, const std::string& group) { return read(folder, group); };
    }

private:
    using Key = std::tuple<bool, std::string, std::string>;
    const DoaProfileReader& reader_;
    std::vector<std::pair<Key, Json>> read_;
};

bool builtin_group_in(const detail::Tables& t, std::string_view group) {
    return t.abi_group_to_builtin.contains(std::string(group));
}

// The family, channel count and recorder columns of a plugin kit of `group`: a configured kit's group takes
// the configured count and columns; a calibration kit shares one family across builds and takes its take's
// layout; any other takes the interface's own.
struct PluginKitLayout {
    std::string family;
    long long required_channels = 0;
    std::vector<int> record_channels;
};

PluginKitLayout plugin_kit_layout(const detail::Tables& t, const plugin::Plugin& iface, const std::string& group,
                                  const std::string& version) {
    const auto& info = iface.info();
    const std::vector<int>& torvu = info.torvu_channels;
    const std::vector<int>& wav = info.wav_channels;
    PluginKitLayout k;
    const auto builtin = t.abi_group_to_builtin.find(group);
    if (builtin != t.abi_group_to_builtin.end()) {
        const EntryPtr cfg = t.find(builtin->second);
        k.family = group + " (" + version + ")";
        k.required_channels = detail::to_int(cfg->fields["required_channels"]);
        const auto rc = cfg->fields.find("record_channels");
        k.record_channels = rc != cfg->fields.end() && truthy(*rc) ? detail::to_ints(*rc) : torvu;
        return k;
    }
    k.family = group.starts_with(ziz_prefix()) ? group : group + " (" + version + ")";
    k.required_channels = wav.empty() ? info.n_inputs : *std::max_element(wav.begin(), wav.end()) + 1;
    k.record_channels = torvu;
    if (const auto take = take_channels_of(iface); take && *take != 0) {
        k.required_channels = *take;
        k.record_channels.clear();
        for (int c = 0; c < *take; ++c) k.record_channels.push_back(c);
    }
    return k;
}

// register_plugin_kit with the write lock held.
std::vector<EntryPtr> register_build(detail::State& state, const std::vector<PluginPtr>& input) {
    const auto current = state.snapshot();
    ProfileCache profiles(state.sources.read_doa_profile);
    const std::vector<PluginPtr> interfaces = bind_doa_arrays(
        state.ziz.expand_ziz_templates(input), current->bundled_plugin_ifaces,
        [&](std::string_view g) { return builtin_group_in(*current, g); }, profiles.reader());
    // Only templates and nothing they apply to: an empty registration.
    if (interfaces.empty()) return {};

    auto t = std::make_shared<detail::Tables>(*current);
    const std::string version = interfaces.front()->info().version;
    if (t->plugin_loaded_versions.contains(version))
        throw AlreadyLoadedError("a plugin version " + q(version) +
                                 " is already loaded \xE2\x80\x94 plugin versions must be unique");

    std::vector<EntryPtr> result;
    for (const auto& iface : interfaces) {
        const auto& info = iface->info();
        std::string group = text_forms::strip(info.category);
        if (group.empty()) group = std::string(detail::PLUGIN_DEFAULT_CATEGORY);
        const std::optional<fs::path> folder =
            info.directory.empty() ? std::nullopt : std::optional<fs::path>(info.directory);
        Json profile = profiles.read(folder, group);

        std::string name = text_forms::strip(info.name);
        if (name.empty()) name = "Unnamed";

        const auto [family, required_channels, record_channels] = plugin_kit_layout(*t, *iface, group, version);
        std::set<std::string> taken;
        for (const auto& [id, fv] : t->plugin_kit_family_variant)
            if (fv.first == family) taken.insert(fv.second);
        std::string mode = name;
        for (int k = 2; taken.contains(mode); ++k) mode = name + " (" + std::to_string(k) + ")";

        const std::string hw_id = version + std::string(GROUP_LEVEL_SEP) + group + std::string(GROUP_LEVEL_SEP) + name;
        if (t->hardware_by_id.contains(hw_id))
            throw AlreadyLoadedError("a kit named " + q(hw_id) + " is already loaded");

        auto entry = std::make_shared<HardwareEntry>();
        Json& f = entry->fields;
        f["label"] = hw_id;
        f["display_label"] = mode;
        f["algorithm"] = std::string(PLUGIN_ALGORITHM);
        f["required_channels"] = required_channels;
        f["required_sample_rate"] = info.sample_rate;
        f["record_channels"] = record_channels;
        Json pane = Json::object();
        if (info.output_names.size() > 1) {
            pane["source"] = info.output_names.front();
            pane["variant"] = mode;
        } else {
            pane["source"] = mode;
        }
        f["default_panes"] = Json::array({pane});
        entry->wav_channels = info.wav_channels;
        entry->audiodev_channels = info.audiodev_channels;
        entry->audiodev_supported = info.audiodev_supported;
        entry->plugin = iface;
        entry->doa_profile = std::move(profile);
        entry->plugin_version = version;

        t->add(entry, std::make_pair(family, mode));
        result.push_back(entry);
    }
    state.publish(std::move(t));
    return result;
}

// unregister_plugin_kit with the write lock held.
std::vector<PluginPtr> unregister_build(detail::State& state, std::string_view version) {
    const auto current = state.snapshot();
    if (!current->plugin_loaded_versions.contains(std::string(version))) return {};
    auto t = std::make_shared<detail::Tables>(*current);
    std::vector<PluginPtr> removed;
    std::set<std::string> removed_ids;
    for (const auto& entry : t->hardware_list)  // the same order as the id table's insertion order
        if (entry->plugin_version && *entry->plugin_version == version) {
            removed.push_back(entry->plugin);
            removed_ids.insert(entry->label());
        }
    std::set<std::string> families;
    std::erase_if(t->plugin_kit_family_variant, [&](const auto& item) {
        if (!removed_ids.contains(item.first)) return false;
        families.insert(item.second.first);
        return true;
    });
    for (const auto& id : removed_ids) t->hardware_by_id.erase(id);
    std::erase_if(t->hardware_list, [&](const EntryPtr& e) { return removed_ids.contains(e->label()); });
    std::erase_if(t->hardware_options, [&](const auto& o) { return removed_ids.contains(o.first); });
    for (const auto& family : families) {
        const bool still_used = std::any_of(t->plugin_kit_family_variant.begin(), t->plugin_kit_family_variant.end(),
                                            [&](const auto& item) { return item.second.first == family; });
        if (!still_used) {
            t->plugin_category_families.erase(family);
            t->family_display.erase(family);
        }
    }
    t->plugin_loaded_versions.erase(std::string(version));
    state.publish(std::move(t));
    return removed;
}

// register_bundled_ziz with the write lock held.
std::vector<EntryPtr> register_bundled_ziz_build(detail::State& state) {
    const auto t = state.snapshot();
    std::vector<PluginPtr> candidates;
    for (const PluginPtr& i : t->bundled_plugin_ifaces)
        if (i->info().category.starts_with(ZIZ_FAMILY)) candidates.push_back(i);
    if (candidates.empty()) return {};
    for (const std::string& family : t->plugin_category_families)
        if (family.starts_with(ZIZ_FAMILY)) return {};
    return register_build(state, candidates);
}

// refresh_ziz_calibrations with the write lock held.
std::vector<EntryPtr> refresh_ziz_build(detail::State& state) {
    if (!state.ziz.source_version()) return register_bundled_ziz_build(state);
    unregister_build(state, *state.ziz.source_version());  // the same interfaces are registered again at once
    const std::vector<PluginPtr> ifaces = state.ziz.source_ifaces();
    return register_build(state, ifaces);
}

}  // namespace

// ---- Runtime plugin kits ----

std::vector<EntryPtr> Registry::register_plugin_kit(const std::vector<PluginPtr>& input) {
    if (input.empty()) throw InvalidValueError("no plugin interfaces to register");
    std::lock_guard write(state_->write_mutex);
    state_->bind_shipped_locked();
    return register_build(*state_, input);
}

std::vector<PluginPtr> Registry::bind_doa_arrays(const std::vector<PluginPtr>& interfaces) const {
    const auto t = tables();
    return kit_registry::bind_doa_arrays(
        interfaces, t->bundled_plugin_ifaces, [&](std::string_view g) { return builtin_group_in(*t, g); },
        state_->sources.read_doa_profile);
}

std::vector<PluginPtr> Registry::unregister_plugin_kit(std::string_view version) {
    std::lock_guard write(state_->write_mutex);
    state_->bind_shipped_locked();
    return unregister_build(*state_, version);
}

std::vector<std::string> Registry::plugin_kit_labels() const {
    const auto t = configured_tables();
    return {t->plugin_category_families.begin(), t->plugin_category_families.end()};
}

bool Registry::is_plugin_kit(std::optional<std::string_view> label) const {
    if (!nonempty(label)) return false;
    const auto t = tables();
    if (t->plugin_category_families.contains(std::string(*label))) return true;
    const auto entry = t->find(*label);
    return entry && entry->plugin;
}

PluginPtr Registry::plugin_for_kit(std::optional<std::string_view> label) const {
    if (!nonempty(label)) return nullptr;
    const auto entry = tables()->find(*label);
    return entry ? entry->plugin : nullptr;
}

namespace detail {

std::optional<std::string> family_version_in(const detail::Tables& t, std::optional<std::string_view> family) {
    if (!nonempty(family) || family->starts_with(ziz_prefix())) return std::nullopt;
    if (!t.plugin_category_families.contains(std::string(*family))) return std::nullopt;
    for (const auto& [id, fv] : t.plugin_kit_family_variant) {
        if (fv.first != *family) continue;
        const auto entry = t.find(id);
        if (!entry) continue;
        if (!entry->plugin_version || entry->plugin_version->empty()) return std::nullopt;
        return *entry->plugin_version;
    }
    return std::nullopt;
}

std::optional<std::string> family_group_in(const detail::Tables& t, std::optional<std::string_view> family) {
    if (!family_version_in(t, family)) return std::nullopt;
    for (const auto& [id, fv] : t.plugin_kit_family_variant) {
        if (fv.first != *family) continue;
        const auto entry = t.find(id);
        if (!entry || !entry->plugin) continue;
        std::string group = text_forms::strip(entry->plugin->info().category);
        if (group.empty()) return std::nullopt;
        return group;
    }
    return std::nullopt;
}

}  // namespace detail

std::optional<std::string> Registry::plugin_family_version(std::optional<std::string_view> family) const {
    return detail::family_version_in(*configured_tables(), family);
}

std::optional<std::string> Registry::plugin_family_group(std::optional<std::string_view> family) const {
    return detail::family_group_in(*configured_tables(), family);
}

std::vector<PluginPtr> Registry::loaded_plugin_interfaces() const {
    std::vector<PluginPtr> out;
    for (const auto& entry : tables()->hardware_list)
        if (entry->plugin && std::find(out.begin(), out.end(), entry->plugin) == out.end())
            out.push_back(entry->plugin);
    return out;
}

// ---- Generalized Beamformer calibrations ----

std::vector<EntryPtr> Registry::register_bundled_ziz() {
    std::lock_guard write(state_->write_mutex);
    state_->bind_shipped_locked();
    return register_bundled_ziz_build(*state_);
}

std::vector<EntryPtr> Registry::refresh_ziz_calibrations() {
    std::lock_guard write(state_->write_mutex);
    state_->bind_shipped_locked();
    return refresh_ziz_build(*state_);
}

std::string Registry::load_ziz_calibration(const fs::path& path) {
    const ziz_calib::Calibration cal = read_ziz_calibration(path);
    std::lock_guard write(state_->write_mutex);
    state_->bind_shipped_locked();
    ZizKits& ziz = state_->ziz;
    if (!ziz.source_version() && register_bundled_ziz_build(*state_).empty())
        throw ZizLoadError("the Generalized Beamformer is not available in this build",
                           ZizLoadError::Kind::NotAvailable);
    if (!ziz.label_of(path)) {
        ziz.add_session_file(path);
        refresh_ziz_build(*state_);
    }
    if (auto label = ziz.label_of(path)) return *label;
    ziz.drop_session_file(path);
    throw ZizLoadError(
        "no Generalized Beamformer takes a " + std::to_string(cal.nb_channels()) + "-microphone calibration",
        ZizLoadError::Kind::NoTemplate, static_cast<int>(cal.nb_channels()));
}

ZizKits Registry::ziz_kits() const {
    std::lock_guard write(state_->write_mutex);
    return state_->ziz;
}

}  // namespace kvr::kit_registry
