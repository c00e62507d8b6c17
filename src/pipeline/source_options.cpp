// Source lists of kits and families.
#include "pipeline/source_options.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "common/text_forms.h"
#include "pipeline/loopback_routing.h"
#include "pipeline/pipeline_rates.h"
#include "registry/template_kits.h"

namespace kvr::processors {

namespace {

namespace kr = kit_registry;
const std::string kSep(kr::GROUP_LEVEL_SEP);

}  // namespace

std::string beam_key(std::string_view display, const std::optional<std::string>& variant) {
    if (variant && !variant->empty()) {
        if (const auto at = display.find(kr::GROUP_LEVEL_SEP); at != std::string_view::npos) {
            return std::string(display.substr(at + kr::GROUP_LEVEL_SEP.size()));
        }
    }
    return std::string(display);
}

SourceFactory channel_factory(int channel) {
    SourceFactory f;
    f.make = [channel] { return std::make_unique<ChannelPassthrough>(channel); };
    return f;
}

SourceFactory bundled_plugin_factory(PluginPtr iface, const std::vector<int>& cols, int output_channel,
                                     const std::optional<ParamConfig>& config, std::optional<int> sample_rate) {
    SourceFactory f;
    auto frozen = std::make_shared<const std::vector<int>>(cols);
    std::shared_ptr<const plugin::Plugin> p = iface;
    f.make = [p, frozen, output_channel, config, sample_rate] {
        return std::make_unique<PluginSource>(p, *frozen, output_channel, sample_rate, config);
    };
    if (iface->info().polyphonic) f.output_channels = iface->info().nb_algo_outputs;
    return f;
}

std::vector<SourceRow> build_options(const kit_registry::Registry& registry,
                                     const std::vector<std::string>& channel_labels,
                                     const std::optional<std::string>& hardware, const SlotOptions& slot) {
    const int n_channels = static_cast<int>(channel_labels.size());
    std::vector<SourceRow> rows;
    if (!hardware) {
        for (int i = 0; i < n_channels; ++i)
            rows.push_back({channel_labels[static_cast<std::size_t>(i)], channel_factory(i), nullptr, slot.sample_rate,
                            slot.sample_rate});
        return rows;
    }
    const kr::EntryPtr entry = registry.hardware_config(hardware);
    if (!entry) return rows;
    const long long required = entry->integer("required_channels").value_or(0);

    const std::set<int> kit_rates = kit_supported_rates(*entry);
    const std::optional<int> default_rate = default_pipeline_rate(slot.sample_rate, kit_rates);
    if (!default_rate) return rows;
    int rate = *default_rate;
    if (slot.preferred_sample_rate && *slot.preferred_sample_rate != 0 &&
        kit_rates.count(*slot.preferred_sample_rate) != 0 && *slot.preferred_sample_rate <= slot.sample_rate) {
        rate = *slot.preferred_sample_rate;
    }

    if (!slot.live_audiodev) {
        if (slot.is_recorder ? n_channels < required : n_channels != required) return rows;
    } else {
        const PluginPtr rep = kr::rep_iface(*entry);
        if (!rep || !rep->info().audiodev_supported) return rows;
    }
    const bool live = slot.live_audiodev || slot.is_recorder;

    if (entry->is_plugin_kit()) {
        const PluginPtr& plugin = entry->plugin;
        if (!plugin) return rows;
        const auto map = slot.live_audiodev ? entry->audiodev_channels
                         : slot.is_recorder ? entry->integers("record_channels")
                                            : entry->wav_channels;
        std::vector<int> cols = map.value_or(std::vector<int>{});
        if (cols.empty() || *std::max_element(cols.begin(), cols.end()) >= n_channels) return rows;
        if (live) cols = live_cols_with_loopback(*plugin, cols, slot.loopback_columns);
        const std::optional<ParamConfig> baked = kr::baked_config_of(*plugin);
        const plugin::PluginInfo& info = plugin->info();
        if (info.polyphonic) {
            const std::string label =
                info.output_names.empty() ? std::string(plugin::OUTPUT_NAME) : info.output_names[0];
            rows.push_back({label, bundled_plugin_factory(plugin, cols, 0, baked, rate), plugin});
        } else {
            for (std::size_t k = 0; k < info.output_names.size(); ++k) {
                SourceFactory f;
                auto frozen = std::make_shared<const std::vector<int>>(cols);
                std::shared_ptr<const plugin::Plugin> p = plugin;
                const int out = static_cast<int>(k);
                f.make = [p, frozen, out, rate, baked] {
                    return std::make_unique<PluginSource>(p, *frozen, out, rate, baked);
                };
                rows.push_back({info.output_names[k], std::move(f), plugin});
            }
        }
    } else {
        if (entry->bundled_ifaces) {
            for (const auto& [name, iface] : entry->bundled_ifaces->items()) {
                if (!iface) continue;
                const plugin::PluginInfo& info = iface->info();
                std::vector<int> cols = slot.live_audiodev ? info.audiodev_channels
                                        : slot.is_recorder ? info.torvu_channels
                                                           : info.wav_channels;
                if (cols.empty() || *std::max_element(cols.begin(), cols.end()) >= n_channels) continue;
                if (live) cols = live_cols_with_loopback(*iface, cols, slot.loopback_columns);
                rows.push_back({name, bundled_plugin_factory(iface, cols, 0, std::nullopt, rate), iface});
            }
        }
        const std::optional<std::string> group = entry->text("abi_group_name");
        std::erase_if(rows, [&](const SourceRow& r) { return !registry.is_visible(r.label, group); });
        std::stable_sort(rows.begin(), rows.end(), [&](const SourceRow& a, const SourceRow& b) {
            return registry.order_index(a.label, group) < registry.order_index(b.label, group);
        });
    }

    for (SourceRow& r : rows) {
        if (rate != slot.sample_rate) r.factory = resampled_factory(r.factory, slot.sample_rate, rate);
        r.input_rate = slot.sample_rate;
        r.output_rate = rate;
    }
    return rows;
}

std::vector<FamilyRow> build_options_for_family(const kit_registry::Registry& registry,
                                                const std::vector<std::string>& channel_labels,
                                                const std::optional<std::string>& family, const SlotOptions& slot) {
    std::vector<FamilyRow> out;
    // The row as consumers see it: its beam key and the interface whose parameters apply, found once here.
    auto add = [&](std::string display, std::optional<std::string> variant, std::optional<std::string> hw_id,
                   SourceRow& r) {
        std::string mode = beam_key(display, variant);
        PluginPtr iface = registry.config_iface_for_kit(hw_id, mode);
        out.push_back({std::move(display), std::move(variant), std::move(hw_id), std::move(r.factory), std::move(mode),
                       std::move(iface), r.input_rate, r.output_rate});
    };
    if (!family || *family == kr::EXTERNAL_LABEL) {
        for (SourceRow& r : build_options(registry, channel_labels, std::nullopt, slot))
            add(r.label, std::nullopt, std::nullopt, r);
        return out;
    }
    if (registry.hardware_config(*family)) {
        for (SourceRow& r : build_options(registry, channel_labels, family, slot))
            add(r.label, std::nullopt, family, r);
        return out;
    }
    auto variants = registry.hardware_variants_of(*family);
    const bool plugin_family = registry.is_plugin_family(*family);
    const bool multi = variants.size() > 1 || plugin_family;
    if (plugin_family) {
        std::vector<std::tuple<int, std::string, std::size_t>> keys;
        for (std::size_t i = 0; i < variants.size(); ++i)
            keys.emplace_back(kr::doa_array_rank(registry, variants[i].second),
                              kr::casefold(variants[i].first.value_or(std::string())), i);
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
            if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
            return std::get<1>(a) < std::get<1>(b);
        });
        decltype(variants) sorted;
        for (const auto& k : keys) sorted.push_back(variants[std::get<2>(k)]);
        variants = std::move(sorted);
    }
    for (const auto& [variant, hw_id] : variants) {
        std::vector<SourceRow> opts = build_options(registry, channel_labels, hw_id, slot);
        if (plugin_family && variant && opts.size() == 1) {
            add(*variant, std::nullopt, hw_id, opts[0]);
            continue;
        }
        for (SourceRow& r : opts) add((multi && variant) ? *variant + kSep + r.label : r.label, variant, hw_id, r);
    }
    return out;
}

std::optional<std::pair<int, int>> hardware_requirements(const kit_registry::Registry& registry,
                                                         const std::optional<std::string>& hardware) {
    const kr::EntryPtr entry = registry.hardware_config(hardware);
    if (!entry) return std::nullopt;
    const auto channels = entry->integer("required_channels");
    const auto rate = entry->integer("required_sample_rate");
    if (!channels) throw std::out_of_range("required_channels");
    if (!rate) throw std::out_of_range("required_sample_rate");
    return std::make_pair(static_cast<int>(*channels), static_cast<int>(*rate));
}

std::optional<std::string> hardware_mismatch(const kit_registry::Registry& registry,
                                             const std::optional<std::string>& hardware, int n_channels,
                                             int sample_rate) {
    const auto req = hardware_requirements(registry, hardware);
    if (!req) return std::nullopt;
    std::vector<std::string> issues;
    if (n_channels < req->first)
        issues.push_back("at least " + std::to_string(req->first) + " channels (got " + std::to_string(n_channels) +
                         ")");
    if (sample_rate < req->second)
        issues.push_back("at least " + std::to_string(req->second) + " Hz (got " + std::to_string(sample_rate) + ")");
    if (issues.empty()) return std::nullopt;
    std::string text = registry.hardware_display_name(hardware) + " expects " + issues[0];
    for (std::size_t i = 1; i < issues.size(); ++i) text += " and " + issues[i];
    return text;
}

}  // namespace kvr::processors
