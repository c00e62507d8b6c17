// Pipeline rates and the representative interface of a kit.
#include "pipeline/pipeline_rates.h"

#include <stdexcept>

namespace kvr::processors {

PluginPtr rep_iface(const KitEntry& entry) {
    if (entry.plugin) return entry.plugin;
    if (entry.bundled_iface) return entry.bundled_iface;
    if (entry.bundled_ifaces && !entry.bundled_ifaces->empty()) return entry.bundled_ifaces->front().second;
    return nullptr;
}

std::set<int> kit_supported_rates(const KitEntry& cfg) {
    const PluginPtr iface = rep_iface(cfg);
    if (iface && !iface->info().supported_rates.empty()) {
        return {iface->info().supported_rates.begin(), iface->info().supported_rates.end()};
    }
    if (!cfg.required_sample_rate) throw std::out_of_range("required_sample_rate");
    return {static_cast<int>(*cfg.required_sample_rate)};
}

std::optional<int> default_pipeline_rate(int input_sr, const std::set<int>& kit_rates) {
    std::optional<int> best;
    for (int r : kit_rates) {
        if (r <= input_sr && (!best || r > *best)) best = r;
    }
    return best;
}

std::vector<int> available_pipeline_rates(const KitRegistry& registry, const std::optional<std::string>& hardware,
                                          int input_sr) {
    const std::optional<KitEntry> cfg = registry.hardware_config(hardware);
    if (!cfg) return {input_sr};
    std::vector<int> out;
    const std::set<int> rates = kit_supported_rates(*cfg);
    for (auto it = rates.rbegin(); it != rates.rend(); ++it) {
        if (*it <= input_sr) out.push_back(*it);
    }
    return out;
}

}  // namespace kvr::processors
