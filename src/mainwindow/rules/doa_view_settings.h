#pragma once
// What the user set in a live DoA window, stored per kit in the settings store (INI group "doa_view_settings",
// one JSON object text per kit id; the sphere window's under "Pellavine"): read with defaults filled in and
// every member brought into range, written back from what a window reports, and picked for a take that goes
// by several kit names. A plain class over the window's QSettings (no widgets). GUI thread only.
#include <QSettings>

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kvr::gui {

using ViewJson = nlohmann::ordered_json;

class DoaViewSettings {
public:
    static constexpr std::string_view DOA_VIEW_KEY = "doa_view_settings";
    static constexpr std::string_view PELLAVINE_KEY = "Pellavine";
    // {"vad": true, "n_speakers": 1, "show_grid": false, "three_d": true, "hold_latency_s": 0.0}
    static const ViewJson& DOA_VIEW_DEFAULTS();
    // {"algorithm": "standard", "three_d": false}
    static const ViewJson& PELLAVINE_DOA_DEFAULTS();

    // Borrowed; null: every read gives the defaults and writes do nothing.
    explicit DoaViewSettings(QSettings* settings) : settings_(settings) {}

    // The camera window's settings of a kit: the five members, present and in range.
    ViewJson doa_view_cfg(const std::string& kit_id) const;
    // The same: the seed of a new camera window.
    ViewJson doa_view_settings(const std::string& kit_id) const { return doa_view_cfg(kit_id); }
    // Overlays the reported members the settings have and writes them (one line, ASCII escapes). A failure is
    // one "[doa-cam] couldn't save view settings: ..." line.
    void store_doa_view_cfg(const std::string& kit_id, const ViewJson& values);
    // The sphere window's settings: "algorithm" ("light" only when stored exactly so) and "three_d" (false
    // with "light").
    ViewJson pellavine_doa_cfg() const;
    // As _store_doa_view_cfg, under the Pellavine key; a failure is "[doa] couldn't save the Pellavine DoA
    // settings: ...".
    void store_pellavine_doa_cfg(const ViewJson& values);
    // The settings of the first non-empty name that has an entry (else of the first non-empty name) in Apply
    // DoA's shape: n_speakers, vad, three_d, hold_latency_s and _source "the DoA window's last settings".
    ViewJson stored_doa_settings(const std::vector<std::string>& names) const;

    static QString key_of(std::string_view kit_id);

private:
    QSettings* settings_;
};

}  // namespace kvr::gui
