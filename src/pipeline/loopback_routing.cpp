// Loopback routing.
#include "pipeline/loopback_routing.h"

#include <map>
#include <set>

#include "common/errors.h"

namespace kvr::processors {

namespace {

bool no_family(const std::optional<std::string>& family) {
    return !family || family->empty() || *family == kit_registry::EXTERNAL_LABEL;
}

}  // namespace

bool iface_has_loopback(const plugin::Plugin& iface) { return iface.info().n_loopback != 0; }

std::vector<PluginPtr> loopback_ifaces(const kit_registry::Registry& registry, const kit_registry::EntryPtr& cfg) {
    std::vector<PluginPtr> out;
    if (!cfg) return out;
    const PluginPtr single = cfg->plugin ? cfg->plugin : cfg->bundled_iface;
    if (single) {
        if (iface_has_loopback(*single)) out.push_back(single);
        return out;
    }
    if (!cfg->bundled_ifaces) return out;
    const std::optional<std::string> group = cfg->text("abi_group_name");
    for (const auto& [mode, iface] : cfg->bundled_ifaces->items()) {
        if (iface && iface_has_loopback(*iface) && registry.is_visible(mode, group)) out.push_back(iface);
    }
    return out;
}

bool kit_has_loopback(const kit_registry::Registry& registry, const std::optional<std::string>& label) {
    return !loopback_ifaces(registry, registry.hardware_config(label)).empty();
}

bool family_has_loopback(const kit_registry::Registry& registry, const std::optional<std::string>& family) {
    if (no_family(family)) return false;
    if (registry.hardware_config(*family)) return kit_has_loopback(registry, family);
    for (const auto& [variant, hw_id] : registry.hardware_variants_of(*family)) {
        if (kit_has_loopback(registry, hw_id)) return true;
    }
    return false;
}

std::vector<int> loopback_mic_columns(const kit_registry::Registry& registry, const std::optional<std::string>& family,
                                      bool live_audiodev) {
    std::vector<std::string> kits;
    if (!no_family(family)) {
        if (registry.hardware_config(*family)) {
            kits.push_back(*family);
        } else {
            for (const auto& [variant, hw_id] : registry.hardware_variants_of(*family)) kits.push_back(hw_id);
        }
    }
    std::set<int> cols;
    for (const std::string& hw_id : kits) {
        const kit_registry::EntryPtr cfg = registry.hardware_config(hw_id);
        const std::vector<PluginPtr> ifaces = loopback_ifaces(registry, cfg);
        if (ifaces.empty()) continue;
        std::vector<int> channels;
        if (cfg->plugin) {
            const auto list = live_audiodev ? cfg->audiodev_channels : cfg->integers("record_channels");
            if (list) channels = *list;
        } else {
            for (const PluginPtr& iface : ifaces) {
                const auto& list = live_audiodev ? iface->info().audiodev_channels : iface->info().torvu_channels;
                channels.insert(channels.end(), list.begin(), list.end());
            }
        }
        for (int c : channels)
            if (c != NO_CHANNEL) cols.insert(c);
    }
    return {cols.begin(), cols.end()};
}

std::vector<int> iface_loopback_wav_columns(const plugin::Plugin& iface) {
    const plugin::PluginInfo& info = iface.info();
    std::map<int, int> by_channel;
    for (std::size_t i = 0; i < info.loopback_channels.size(); ++i) {
        const int c = info.loopback_channels[i];
        if (c == NO_CHANNEL || by_channel.count(c) != 0) continue;
        if (i < info.wav_channels.size()) by_channel[c] = info.wav_channels[i];
    }
    std::vector<int> out;
    for (const auto& [channel, column] : by_channel) out.push_back(column);
    return out;
}

std::vector<int> loopback_wav_columns(const kit_registry::Registry& registry, const std::optional<std::string>& label) {
    const kit_registry::EntryPtr cfg = registry.hardware_config(label);
    std::vector<PluginPtr> candidates;
    if (cfg) {
        candidates = loopback_ifaces(registry, cfg);
    } else if (label && !label->empty() && *label != kit_registry::EXTERNAL_LABEL) {
        for (const auto& [variant, hw_id] : registry.hardware_variants_of(*label)) {
            const std::vector<PluginPtr> more = loopback_ifaces(registry, registry.hardware_config(hw_id));
            candidates.insert(candidates.end(), more.begin(), more.end());
        }
    }
    if (candidates.empty()) return {};
    return iface_loopback_wav_columns(*candidates.front());
}

std::vector<int> live_cols_with_loopback(const plugin::Plugin& iface, const std::vector<int>& mic_cols,
                                         const std::optional<std::vector<int>>& loopback_columns) {
    if (!iface_has_loopback(iface)) return mic_cols;
    const std::vector<int> none;
    const std::vector<int>& loop = loopback_columns ? *loopback_columns : none;
    std::vector<int> out;
    std::size_t next_mic = 0;
    for (int c : iface.info().loopback_channels) {
        if (c == NO_CHANNEL) {
            if (next_mic >= mic_cols.size()) {
                throw InvalidValueError(iface.info().version + ": " + std::to_string(mic_cols.size()) +
                                        " microphone column(s) for more microphone inputs");
            }
            out.push_back(mic_cols[next_mic++]);
        } else if (c >= 0 && static_cast<std::size_t>(c) < loop.size()) {
            out.push_back(loop[static_cast<std::size_t>(c)]);
        } else {
            out.push_back(LOOPBACK_ZEROS);
        }
    }
    return out;
}

}  // namespace kvr::processors
