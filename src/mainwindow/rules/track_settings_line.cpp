#include "mainwindow/rules/doa_kits.h"
#include "mainwindow/rules/track_settings_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QCoreApplication>
#include <QStringList>

#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "mainwindow/base/gui_constants.h"
#include "plugins/eq_design.h"
#include "registry/kit_registry.h"

namespace kvr::gui {
namespace {

using plugin_params::ParamConfig;
using plugin_params::ParamDesc;
using plugin_params::ParamKind;
using plugin_params::ParamValue;

const ParamValue* configured(const ParamConfig* config, const std::string& name) {
    if (!config) return nullptr;
    const auto it = config->find(name);
    return it == config->end() ? nullptr : &it->second;
}

// The parameter's value as a number: the configured one, else the description's default; none when neither
// is a number.
std::optional<double> number_of(const ParamDesc& p, const ParamConfig* config) {
    if (const ParamValue* v = configured(config, p.name)) {
        if (const auto* d = std::get_if<double>(v)) return *d;
        if (const auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
        return std::nullopt;
    }
    return p.default_value;
}

std::string integer_text(double v) {
    if (!std::isfinite(v)) return text_forms::format_g(v);
    return std::to_string(static_cast<long long>(std::trunc(v)));
}

// The text of a value, by the parameter's kind: an enumeration's option label, "%g" for a float, the integer
// (cut toward zero) otherwise. A value that is no number shows as the empty text.
std::string value_text(const ParamDesc& p, const ParamConfig* config) {
    const std::optional<double> v = number_of(p, config);
    if (!v) return "";
    if (p.kind == ParamKind::Enum) {
        if (std::isfinite(*v)) {
            const long long as_int = static_cast<long long>(std::trunc(*v));
            for (const auto& option : p.options) {
                if (option.value == as_int) return option.label;
            }
        }
        return integer_text(*v);
    }
    if (p.kind == ParamKind::Float) return text_forms::format_g(*v);
    return integer_text(*v);
}

bool is_eq_band(const std::string& name) { return name.starts_with("EQ ") && name.ends_with("(dB)"); }

// "{name}: {value}" translated around a name and a value the kit gives.
std::string item(const std::string& name, const QString& value) {
    return placeholders::fill(QCoreApplication::translate("TrackSettingsLine", "{name}: {value}"),
                              {{"name", QString::fromStdString(name)}, {"value", value}})
        .toStdString();
}

// An output EQ in a few words: "Off", "2 stages", "+3 dB", "2 stages, +3 dB" (translated).
QString eq_summary(const eq_design::Eq* eq) {
    if (!eq || eq->is_flat()) return QCoreApplication::translate("TrackSettingsLine", "Off");
    QStringList parts;
    if (eq->n_active != 0)
        parts << (eq->n_active == 1 ? QCoreApplication::translate("TrackSettingsLine", "1 stage")
                                    : placeholders::fill(QCoreApplication::translate("TrackSettingsLine", "{n} stages"),
                                                         {{"n", QString::number(eq->n_active)}}));
    if (eq->master_db != 0.0)
        parts << placeholders::fill(
            QCoreApplication::translate("TrackSettingsLine", "{db} dB"),
            {{"db", (eq->master_db > 0 ? QStringLiteral("+") : QString()) + placeholders::number_g(eq->master_db)}});
    return parts.join(QStringLiteral(", "));
}

// A value as the line shows it: a kit's on/off option label in the interface language, a float as "%g" writes it
// in the interface language's number form ("0,5"), any other text as the kit gives it.
QString shown_value(const ParamDesc& p, const ParamConfig* config) {
    if (p.kind == ParamKind::Float) {
        const std::optional<double> v = number_of(p, config);
        if (v) return placeholders::number_g(*v);
    }
    const std::string text = value_text(p, config);
    if (text == "Off") return QCoreApplication::translate("TrackSettingsLine", "Off");
    if (text == "On") return QCoreApplication::translate("TrackSettingsLine", "On");
    return QString::fromStdString(text);
}

// The host's own output EQ is named in the interface language; a kit's other names are shown as the kit gives
// them.
std::string shown_eq_name(const std::string& name) {
    if (name == "Output EQ") return QCoreApplication::translate("TrackSettingsLine", "Output EQ").toStdString();
    return name;
}

}  // namespace

std::optional<std::vector<ParamDesc>> RegistryKitLookup::iface_params(const std::optional<std::string>& hw_id,
                                                                      const std::optional<std::string>& mode) const {
    std::optional<std::string_view> label, mode_view;
    if (hw_id) label = *hw_id;
    if (mode) mode_view = *mode;
    const kit_registry::PluginPtr iface = registry_.config_iface_for_kit(label, mode_view);
    if (!iface) return std::nullopt;
    return iface->info().params;
}

bool RegistryKitLookup::kit_has_doa_camera(const std::optional<std::string>& hw_id) const {
    if (!hw_id) return false;
    return gui::kit_has_doa_camera(*hw_id, &registry_);
}

std::optional<std::string> RegistryKitLookup::abi_group_name(const std::optional<std::string>& hw_id) const {
    if (!hw_id || hw_id->empty()) return std::nullopt;
    const kit_registry::EntryPtr entry = registry_.hardware_config(*hw_id);
    if (!entry) return std::nullopt;
    return entry->text("abi_group_name");
}

benchmarks::Params pane_param_labels(const TrackKitLookup& kits, const std::optional<std::string>& hw_id,
                                     const std::optional<std::string>& mode, const ParamConfig* config) {
    benchmarks::Params labels;
    const auto params = kits.iface_params(hw_id, mode);
    if (!params) return labels;
    for (const ParamDesc& p : *params) {
        if (p.kind != ParamKind::Blob) labels.emplace_back(p.name, value_text(p, config));
    }
    return labels;
}

std::string sample_rate_item(int sample_rate) {
    return placeholders::fill(QCoreApplication::translate("TrackSettingsLine", "Sample Rate: {rate}"),
                              {{"rate", QString::number(sample_rate)}})
        .toStdString();
}

std::string settings_summary(const TrackKitLookup& kits, const std::optional<std::string>& hw_id,
                             const std::optional<std::string>& mode, int sample_rate, const ParamConfig* config) {
    const bool omit_doa_params = kits.kit_has_doa_camera(hw_id);
    std::vector<std::string> items;
    if (sample_rate != 0) items.push_back(sample_rate_item(sample_rate));
    const auto params = kits.iface_params(hw_id, mode);
    if (params) {
        bool eq_on = false;
        for (const ParamDesc& p : *params) {
            const std::optional<double> v = is_eq_band(p.name) ? number_of(p, config) : std::nullopt;
            if (v && std::fabs(*v) > 1e-6) eq_on = true;
        }
        bool eq_done = false;
        for (const ParamDesc& p : *params) {
            const bool omitted = omit_doa_params && std::find(DOA_WINDOW_PARAMS.begin(), DOA_WINDOW_PARAMS.end(),
                                                              p.name) != DOA_WINDOW_PARAMS.end();
            if (!p.visible || omitted) continue;
            if (p.kind == ParamKind::Blob && p.blob_type == eq_design::BLOB_TYPE_BIQUADS) {
                const ParamValue* v = configured(config, p.name);
                const auto* eq = v ? std::get_if<eq_design::Eq>(v) : nullptr;
                items.push_back(item(shown_eq_name(p.name), eq_summary(eq)));
                continue;
            }
            if (p.kind == ParamKind::Blob || p.name.ends_with("target (dBFS)")) continue;
            if (is_eq_band(p.name)) {
                if (!eq_done)
                    items.push_back(eq_on ? QCoreApplication::translate("TrackSettingsLine", "EQ: On").toStdString()
                                          : QCoreApplication::translate("TrackSettingsLine", "EQ: Off").toStdString());
                eq_done = true;
                continue;
            }
            items.push_back(item(p.name, shown_value(p, config)));
        }
    }
    std::string line;
    for (const std::string& item : items) {
        if (!line.empty()) line += " \u00b7 ";
        line += item;
    }
    return line;
}

}  // namespace kvr::gui
