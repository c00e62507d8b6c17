#include "mainwindow/rules/track_settings.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

#include "mainwindow/rules/track_settings_internal.h"
#include "plugins/plugin_api.h"
#include "polar/polar_index.h"
#include "registry/kit_registry.h"

namespace kvr::gui {
namespace {

using plugin_params::ParamConfig;

std::string stripped(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\n\r\f\v");
    return text.substr(first, last - first + 1);
}

}  // namespace

int _azimuth_start(const ParamConfig& config) {
    const auto it = config.find("Azimuth");
    double value = 0.0;
    if (it != config.end()) {
        if (const auto* d = std::get_if<double>(&it->second)) value = *d;
        if (const auto* i = std::get_if<std::int64_t>(&it->second)) value = static_cast<double>(*i);
    }
    // The default rounding mode rounds halves to even; a value beyond int's range (or not finite) has no
    // sensible slider position and starts at the nearest end, 0 for NaN.
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);
    const double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(rounded, lo, hi));
}

std::optional<std::vector<plugin_params::AngleParam>> angle_params_for(const std::string& mode,
                                                                       const ParamConfig& config) {
    if (std::find(PELLAVINE_FIXED_BEAM_SOURCES.begin(), PELLAVINE_FIXED_BEAM_SOURCES.end(), mode) ==
        PELLAVINE_FIXED_BEAM_SOURCES.end())
        return std::nullopt;
    plugin_params::AngleParam azimuth;
    azimuth.name = "Azimuth";
    azimuth.label = QCoreApplication::translate("MainWindow", "Horizontal angle (°)").toStdString();
    azimuth.min = 0;
    azimuth.max = 359;
    azimuth.cur = _azimuth_start(config);
    return std::vector<plugin_params::AngleParam>{azimuth};
}

ParamConfig overlay_config(ParamConfig current, const plugin_params::OrderedParamConfig& result) {
    for (const auto& [name, value] : result) current[name] = value;
    return current;
}

int rate_row_for(const std::vector<int>& rates, int rate) {
    if (rate == 0) return -1;
    const auto it = std::find(rates.begin(), rates.end(), rate);
    return it == rates.end() ? -1 : static_cast<int>(it - rates.begin());
}

std::optional<polar_pattern::PolarRequest> polar_request(const kit_registry::HardwareEntry* cfg,
                                                         const std::optional<nlohmann::ordered_json>& polar_index,
                                                         const std::optional<std::string>& hw_id,
                                                         const std::optional<std::string>& source, int pane_rate,
                                                         const ParamConfig* config, const PolarEntryLookup& entry_for) {
    if (!hw_id || hw_id->empty() || !source || source->empty() || !polar_index) return std::nullopt;
    if (!cfg || (cfg->fields.empty() && !cfg->plugin && !cfg->bundled_ifaces)) return std::nullopt;

    std::string vantrel;
    std::shared_ptr<plugin::Plugin> iface;
    std::string title;
    if (cfg->plugin) {
        iface = cfg->plugin;
        vantrel = stripped(iface->info().category);
        const bool versioned = cfg->plugin_version && !cfg->plugin_version->empty();
        title = versioned ? vantrel + " (" + *cfg->plugin_version + ") | " + *source : vantrel + " | " + *source;
    } else {
        const auto group = cfg->fields.find("abi_group_name");
        if (group != cfg->fields.end() && group->is_string()) vantrel = group->get<std::string>();
        if (cfg->bundled_ifaces) iface = cfg->bundled_ifaces->find(*source);
        title = vantrel + " | " + *source;
    }
    if (vantrel.empty() || !iface) return std::nullopt;

    const std::optional<polar_pattern::PolarEntry> entry =
        entry_for ? entry_for(polar_index, vantrel, source) : polar_pattern::entry_for(polar_index, vantrel, source);
    if (!entry) return std::nullopt;

    const plugin::PluginInfo& info = iface->info();
    polar_pattern::PolarRequest request;
    request.vantrel = vantrel;
    request.mode = *source;
    request.iface = iface;
    request.cols.assign(info.wav_channels.begin(), info.wav_channels.end());
    request.config = config && !config->empty() ? *config : info.param_defaults;
    request.out_sr = pane_rate != 0 ? pane_rate : info.sample_rate;
    request.entry = *entry;
    request.title = title;
    return request;
}

}  // namespace kvr::gui
