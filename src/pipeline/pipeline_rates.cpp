// Pipeline rates.
#include "pipeline/pipeline_rates.h"

#include <stdexcept>

namespace kvr::processors {

std::set<int> kit_supported_rates(const kit_registry::HardwareEntry& cfg) {
    const PluginPtr iface = kit_registry::rep_iface(cfg);
    if (iface && !iface->info().supported_rates.empty()) {
        return {iface->info().supported_rates.begin(), iface->info().supported_rates.end()};
    }
    const auto required = cfg.integer("required_sample_rate");
    if (!required) throw std::out_of_range("required_sample_rate");
    return {static_cast<int>(*required)};
}

std::optional<int> default_pipeline_rate(int input_sr, const std::set<int>& kit_rates) {
    std::optional<int> best;
    for (int r : kit_rates) {
        if (r <= input_sr && (!best || r > *best)) best = r;
    }
    return best;
}

std::vector<int> available_pipeline_rates(const kit_registry::Registry& registry,
                                          const std::optional<std::string>& hardware, int input_sr) {
    const kit_registry::EntryPtr cfg = registry.hardware_config(hardware);
    if (!cfg) return {input_sr};
    std::vector<int> out;
    const std::set<int> rates = kit_supported_rates(*cfg);
    for (auto it = rates.rbegin(); it != rates.rend(); ++it) {
        if (*it <= input_sr) out.push_back(*it);
    }
    return out;
}

}  // namespace kvr::processors
