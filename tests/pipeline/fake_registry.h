#pragma once
// An in-memory kit registry for the pipeline tests: kits added by hand (built-in kits with their modes,
// variant families) and runtime plugin builds registered the way the real registry does it (Generalized
// Beamformer expansion, DoA Array binding, one kit per interface, families by category and version).
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "common/errors.h"
#include "common/text_forms.h"
#include "pipeline/kit_registry.h"
#include "pipeline/template_kits.h"

namespace kvr::pipeline_test {

using processors::KitEntry;
using processors::PluginPtr;

class FakeRegistry final : public processors::KitRegistry {
public:
    struct Family {
        std::string name;
        std::vector<std::pair<std::optional<std::string>, std::string>> variants;
        bool plugin = false;
        std::optional<std::string> version;
    };

    std::vector<KitEntry> entries;
    std::vector<Family> families;
    std::set<std::pair<std::string, std::string>> hidden;  // (mode, group) rows hidden on this channel
    std::map<std::pair<std::string, std::string>, long long> order;
    std::set<std::string> builtin_groups;
    std::vector<PluginPtr> bundled;
    processors::ZizKits* ziz = nullptr;

    void add_kit(KitEntry e, const std::string& family, std::optional<std::string> variant = std::nullopt) {
        entries.push_back(e);
        auto it = std::find_if(families.begin(), families.end(), [&](const Family& f) { return f.name == family; });
        if (it == families.end()) families.push_back({family, {{variant, e.label}}, false, std::nullopt});
        else it->variants.push_back({variant, e.label});
    }

    std::optional<KitEntry> hardware_config(const std::optional<std::string>& hw_id) const override {
        if (!hw_id || *hw_id == processors::EXTERNAL_FAMILY) return std::nullopt;
        for (const KitEntry& e : entries)
            if (e.label == *hw_id) return e;
        return std::nullopt;
    }
    bool has_hardware(std::string_view hw_id) const override {
        return std::any_of(entries.begin(), entries.end(), [&](const KitEntry& e) { return e.label == hw_id; });
    }
    std::string hardware_display_name(const std::optional<std::string>& hw_id) const override {
        return hardware_config(hw_id) ? *hw_id : std::string();
    }
    std::vector<std::pair<std::optional<std::string>, std::string>> hardware_variants_of(
        std::string_view family) const override {
        for (const Family& f : families)
            if (f.name == family) return f.variants;
        return {};
    }
    bool is_plugin_family(std::string_view family) const override {
        for (const Family& f : families)
            if (f.name == family) return f.plugin;
        return false;
    }
    bool is_visible(std::string_view mode, const std::optional<std::string>& group) const override {
        return hidden.count({std::string(mode), group.value_or("")}) == 0;
    }
    long long order_index(std::string_view mode, const std::optional<std::string>& group) const override {
        auto it = order.find({std::string(mode), group.value_or("")});
        return it == order.end() ? 1000000000LL : it->second;
    }
    bool is_builtin_abi_group(std::string_view group) const override { return builtin_groups.count(std::string(group)) != 0; }
    std::vector<PluginPtr> bundled_plugin_ifaces() const override { return bundled; }

    std::vector<KitEntry> register_plugin_kit(const std::vector<PluginPtr>& input) override {
        if (input.empty()) throw InvalidValueError("no plugin interfaces to register");
        std::vector<PluginPtr> ifaces = ziz ? ziz->expand_ziz_templates(input) : input;
        ifaces = processors::bind_doa_arrays(*this, ifaces);
        if (ifaces.empty()) throw InvalidValueError("no plugin interfaces to register");
        const std::string version = ifaces.front()->info().version;
        for (const Family& f : families)
            if (f.plugin && f.version == version)
                throw InvalidValueError("a plugin version " + text_forms::quoted(version) +
                                        " is already loaded — plugin versions must be unique");
        std::vector<KitEntry> made;
        for (const PluginPtr& p : ifaces) {
            const plugin::PluginInfo& i = p->info();
            std::string group = text_forms::strip(i.category);
            if (group.empty()) group = "Plugins";
            const std::string family =
                group.starts_with("Generalized Beamformer \xC2\xB7 ") ? group : group + " (" + version + ")";
            KitEntry e;
            e.label = family + "/" + i.name;
            e.algorithm = std::string(processors::PLUGIN_ALGORITHM);
            e.plugin = p;
            e.wav_channels = i.wav_channels;
            e.audiodev_channels = i.audiodev_channels;
            int req = i.n_inputs;
            if (!i.wav_channels.empty()) req = *std::max_element(i.wav_channels.begin(), i.wav_channels.end()) + 1;
            std::vector<int> rec = i.torvu_channels;
            if (const auto* z = dynamic_cast<const processors::ZizCalibrated*>(p.get()); z && z->take_channels()) {
                req = *z->take_channels();
                rec.clear();
                for (int k = 0; k < req; ++k) rec.push_back(k);
            }
            e.required_channels = req;
            e.record_channels = rec;
            e.required_sample_rate = i.sample_rate;
            entries.push_back(e);
            auto it = std::find_if(families.begin(), families.end(), [&](const Family& f) { return f.name == family; });
            if (it == families.end()) families.push_back({family, {{i.name, e.label}}, true, version});
            else it->variants.push_back({i.name, e.label});
            made.push_back(e);
        }
        return made;
    }
    std::vector<PluginPtr> unregister_plugin_kit(std::string_view version) override {
        std::vector<PluginPtr> out;
        std::set<std::string> gone;
        for (const Family& f : families)
            if (f.plugin && f.version == version)
                for (const auto& v : f.variants) gone.insert(v.second);
        std::erase_if(families, [&](const Family& f) { return f.plugin && f.version == version; });
        for (const KitEntry& e : entries)
            if (gone.count(e.label)) out.push_back(e.plugin);
        std::erase_if(entries, [&](const KitEntry& e) { return gone.count(e.label) != 0; });
        return out;
    }
    std::vector<std::string> plugin_kit_labels() const override {
        std::vector<std::string> out;
        for (const Family& f : families)
            if (f.plugin) out.push_back(f.name);
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace kvr::pipeline_test
