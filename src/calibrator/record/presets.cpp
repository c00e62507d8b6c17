#include "calibrator/record/presets.h"

#include <algorithm>

namespace kvr::calibrator {
namespace {

using V = ConfigValue;

ConfigMap make_base() {
    return {{"use_calib", V{true}},
            {"beamformer", V{std::string("mvdr")}},
            {"mode", V{std::string("offline")}},
            {"post", V{false}},
            {"calib_stat_nr", V{1.0}},
            {"calib_nr_floor_db", V{-12.0}},
            {"dereverb", V{true}},
            {"ltass_eq", V{false}},
            {"ref_eq", V{true}},
            {"wind_fallback", V{true}},
            {"agc", V{true}},
            {"agc_static", V{true}}};
}

ConfigMap merged(ConfigMap start, const ConfigMap& entries) {
    merge_overrides(start, entries);
    return start;
}

// Step 4: the entries that turn a copy of "dynamic" into "stream_live".
const ConfigMap& stream_live_start() {
    static const ConfigMap entries = {{"ref_eq", V{true}},
                                      {"ref_eq_max_boost_db", V{2.0}},
                                      {"live_noise", V{true}},
                                      {"live_kappa", V{true}},
                                      {"live_gate", V{false}},
                                      {"live_agc", V{true}},
                                      {"agc_static", V{false}},
                                      {"stream_wpe", V{false}},
                                      {"wind_live_ref", V{true}},
                                      {"live_wpe", V{true}},
                                      {"live_nulls", V{true}},
                                      {"live_steer", V{true}},
                                      {"stream_front_mask", V{true}},
                                      {"front_mask_auto", V{true}},
                                      {"front_mask_min_lobe", V{0.25}},
                                      {"dyn_post", V{1.0}}};
    return entries;
}

// Step 5: the eleven groups merged into "stream_live", group after group.
std::vector<ConfigMap> stream_live_groups() {
    return {
        {{"live_wpe", V{true}},
         {"live_wpe_auto", V{RealPair{-6.0, 0.0}}},
         {"live_wpe_init", V{1.0}},
         {"calib_stat_nr", V{0.0}},
         {"gate", V{true}},
         {"noise_guard", V{true}},
         {"live_nulls_prior", V{0.0}},
         {"front_mask_smooth_s", V{0.15}},
         {"front_mask_auto_lo", V{0.6}},
         {"front_mask_auto_hi", V{0.9}},
         {"front_gate_db", V{-18.0}},
         {"front_gate_attack_s", V{0.25}},
         {"front_gate_release_s", V{0.08}},
         {"front_gate_lo", V{0.6}},
         {"front_gate_hi", V{0.9}},
         {"live_agc_free_s", V{0.2}},
         {"dyn_post", V{0.7}}},
        {{"lf_burst", V{true}}},
        {{"gate_close_ms", V{300.0}}, {"gate_open_ms", V{10.0}}},
        {{"level_free", V{true}}, {"agc_max_gain_db", V{60.0}}},
        {{"abm", V{true}}, {"abm_tc_s", V{0.2}}, {"abm_front", V{0.5}}},
        {{"live_steer_max_dev", V{0.2}}},
        {{"gate_soft_db", V{2.0}}, {"gate_margin_db", V{7.0}}},
        {{"pause_front_max", V{0.2}}},
        {{"front_mask_up_s", V{0.02}}, {"front_mask_up_snr_db", V{10.0}}},
        {{"live_wpe_trust_dr", V{RealPair{0.5, 1.5}}}, {"live_wpe_trust_max", V{true}}},
        {{"live_agc_start_db", V{15.0}}, {"live_agc_start_peak", V{true}}},
    };
}

PresetTable make_presets() {
    const ConfigMap& base = BASE();
    PresetTable table;
    table.emplace_back("full", merged(base, {{"ai", V{0.0}}}));
    table.emplace_back("linear", merged(base, {{"ai", V{0.0}}, {"ref_eq", V{false}}}));
    table.emplace_back("ai25", merged(base, {{"ai", V{0.25}}}));
    table.emplace_back("ai50", merged(base, {{"ai", V{0.5}}}));
    table.emplace_back("blind", merged(base, {{"ai", V{0.0}}, {"calib_blind", V{true}}}));
    table.emplace_back("dynamic", merged(base, {{"ai", V{0.0}},
                                                {"lowpass_hz", V{11000.0}},
                                                {"dyn_post", V{1.8}},
                                                {"dyn_floor_db", V{-20.0}},
                                                {"gate", V{true}},
                                                {"gate_floor_db", V{-30.0}},
                                                {"gate_margin_db", V{3.0}},
                                                {"gate_attack_tc_ms", V{5.0}},
                                                {"gate_release_tc_ms", V{200.0}},
                                                {"gate_bands", V{4LL}},
                                                {"gate_votes", V{2LL}}}));
    table.emplace_back("stream_live", merged(table.back().second, stream_live_start()));
    ConfigMap& live = table.back().second;
    for (const ConfigMap& group : stream_live_groups()) merge_overrides(live, group);
    return table;
}

}  // namespace

void merge_overrides(ConfigMap& target, const ConfigMap& entries) {
    for (const auto& [key, value] : entries) {
        auto it = std::find_if(target.begin(), target.end(),
                               [&wanted = key](const auto& entry) { return entry.first == wanted; });
        if (it != target.end()) {
            it->second = value;
        } else {
            target.emplace_back(key, value);
        }
    }
}

const ConfigMap& BASE() {
    static const ConfigMap base = make_base();
    return base;
}

const PresetTable& PRESETS() {
    static const PresetTable table = make_presets();
    return table;
}

std::vector<std::string> preset_names() {
    std::vector<std::string> names;
    for (const auto& entry : PRESETS()) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

bool has_preset(std::string_view name) {
    const PresetTable& table = PRESETS();
    return std::any_of(table.begin(), table.end(), [&](const auto& entry) { return entry.first == name; });
}

ConfigMap preset(std::string_view name) {
    for (const auto& entry : PRESETS()) {
        if (entry.first == name) return entry.second;
    }
    throw PresetMissingError("no preset '" + std::string(name) + "'");
}

}  // namespace kvr::calibrator
