#include "mainwindow/rules/doa_view_settings.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/json_reader.h"
#include "common/json_writer.h"
#include "common/text_forms.h"
#include "doa/engine_block.h"
#include "mainwindow/rules/doa_view_settings_internal.h"

namespace kvr::gui {

namespace {

using json_reader::truthy;

// int(value or 1) limited to 1..3; a value int() cannot read (a text that is no integer, a list, an object)
// counts as the default 1.
long long speakers_in_range(const ViewJson& v) {
    long long n = 1;
    if (!truthy(v)) {
        n = 1;
    } else if (v.is_boolean()) {
        n = 1;
    } else if (v.is_number_integer() || v.is_number_unsigned()) {
        n = v.is_number_unsigned() ? std::numeric_limits<long long>::max() : v.get<long long>();
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        n = std::isfinite(d) ? static_cast<long long>(std::clamp(std::trunc(d), -1e18, 1e18)) : 1;
    } else if (v.is_string()) {
        const std::string text = text_forms::strip(v.get<std::string>());
        long long parsed = 0;
        const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
        const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), parsed);
        n = (ec == std::errc() && end == text.data() + text.size() && begin != end) ? parsed : 1;
    }
    return std::clamp<long long>(n, 1, 3);
}

ViewJson overlay(const ViewJson& defaults, const ViewJson& stored) {
    ViewJson out = defaults;
    if (stored.is_object())
        for (auto& [key, value] : out.items())
            if (const auto it = stored.find(key); it != stored.end()) value = *it;
    return out;
}

ViewJson camera_in_range(ViewJson v) {
    v["vad"] = truthy(v["vad"]);
    v["n_speakers"] = speakers_in_range(v["n_speakers"]);
    v["show_grid"] = truthy(v["show_grid"]);
    v["three_d"] = truthy(v["three_d"]);
    v["hold_latency_s"] = doa_engine::EngineSpec::clamp_hold(v["hold_latency_s"]);
    return v;
}

ViewJson pellavine_in_range(ViewJson v) {
    const ViewJson& algo = v["algorithm"];
    const bool light = algo.is_string() && algo.get<std::string>() == "light";
    v["algorithm"] = light ? "light" : "standard";
    v["three_d"] = truthy(v["three_d"]) && !light;
    return v;
}

// Writes `merged` under `key`; a failure is one line beginning with `failure_prefix`.
void write_view(QSettings* settings, const QString& key, const ViewJson& merged, std::string_view failure_prefix) {
    if (!settings) return;
    try {
        const std::string text = json_writer::dump(merged, json_writer::one_line());
        settings->setValue(key, QString::fromStdString(text));
    } catch (const std::exception& e) {
        diagnostic(std::string(failure_prefix) + exception_type_name(e) + ": " + e.what());
    } catch (...) {
        diagnostic(std::string(failure_prefix) + "unknown: ");
    }
}

ViewJson reported_over(ViewJson current, const ViewJson& values) {
    if (values.is_object())
        for (auto& [key, value] : current.items())
            if (const auto it = values.find(key); it != values.end()) value = *it;
    return current;
}

}  // namespace

ViewJson _stored_doa_view(QSettings* settings, const QString& key) {
    if (!settings) return ViewJson::object();
    try {
        const QString text = settings->value(key, QString()).toString();
        if (text.isEmpty()) return ViewJson::object();
        ViewJson parsed = json_reader::parse(text.toStdString());
        return parsed.is_object() ? parsed : ViewJson::object();
    } catch (...) {
        return ViewJson::object();
    }
}

const ViewJson& DoaViewSettings::DOA_VIEW_DEFAULTS() {
    static const ViewJson defaults = {
        {"vad", true}, {"n_speakers", 1}, {"show_grid", false}, {"three_d", true}, {"hold_latency_s", 0.0}};
    return defaults;
}

const ViewJson& DoaViewSettings::PELLAVINE_DOA_DEFAULTS() {
    static const ViewJson defaults = {{"algorithm", "standard"}, {"three_d", false}};
    return defaults;
}

QString DoaViewSettings::key_of(std::string_view kit_id) {
    return QString::fromUtf8(DOA_VIEW_KEY.data(), static_cast<qsizetype>(DOA_VIEW_KEY.size())) + QLatin1Char('/') +
           QString::fromUtf8(kit_id.data(), static_cast<qsizetype>(kit_id.size()));
}

ViewJson DoaViewSettings::doa_view_cfg(const std::string& kit_id) const {
    return camera_in_range(overlay(DOA_VIEW_DEFAULTS(), _stored_doa_view(settings_, key_of(kit_id))));
}

void DoaViewSettings::store_doa_view_cfg(const std::string& kit_id, const ViewJson& values) {
    write_view(settings_, key_of(kit_id), reported_over(doa_view_cfg(kit_id), values),
               "[doa-cam] couldn't save view settings: ");
}

ViewJson DoaViewSettings::pellavine_doa_cfg() const {
    return pellavine_in_range(overlay(PELLAVINE_DOA_DEFAULTS(), _stored_doa_view(settings_, key_of(PELLAVINE_KEY))));
}

void DoaViewSettings::store_pellavine_doa_cfg(const ViewJson& values) {
    write_view(settings_, key_of(PELLAVINE_KEY), reported_over(pellavine_doa_cfg(), values),
               "[doa] couldn't save the Pellavine DoA settings: ");
}

ViewJson DoaViewSettings::stored_doa_settings(const std::vector<std::string>& names) const {
    std::vector<std::string> kept;
    for (const std::string& n : names)
        if (!n.empty()) kept.push_back(n);
    std::string chosen = kept.empty() ? std::string() : kept.front();
    for (const std::string& n : kept)
        if (settings_ && settings_->contains(key_of(n))) {
            chosen = n;
            break;
        }
    const ViewJson cfg = doa_view_cfg(chosen);
    ViewJson out = ViewJson::object();
    out["n_speakers"] = cfg["n_speakers"].get<long long>();
    out["vad"] = cfg["vad"].get<bool>();
    out["three_d"] = cfg["three_d"].get<bool>();
    out["hold_latency_s"] = cfg["hold_latency_s"].get<double>();
    out["_source"] = "the DoA window's last settings";
    return out;
}

}  // namespace kvr::gui
