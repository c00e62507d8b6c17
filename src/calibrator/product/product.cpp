#include "calibrator/product/product.h"

#include <algorithm>

namespace kvr::calibrator {

const PresetTable& NOISE_LEVELS() {
    using V = ConfigValue;
    static const PresetTable levels = {
        {"Off", {{"dyn_post", V{0.0}}, {"front_mask_output", V{false}}, {"front_gate_db", V{}}, {"gate", V{false}}}},
        {"Light",
         {{"dyn_post", V{0.35}},
          {"gate", V{false}},
          {"post_speech_floor_db", V{-3.0}},
          {"speech_floor_from_cal", V{true}}}},
        {"Normal",
         {{"dyn_post", V{0.7}},
          {"post_speech_floor_db", V{-3.0}},
          {"speech_floor_from_cal", V{true}},
          {"stat_nr_from_cal", V{true}},
          {"dyn_from_cal", V{true}}}},
        {"Strong",
         {{"dyn_post", V{1.2}},
          {"post_speech_floor_db", V{-3.0}},
          {"speech_floor_from_cal", V{true}},
          {"stat_nr_from_cal", V{true}},
          {"calib_stat_nr", V{0.5}}}},
    };
    return levels;
}

UBFConfig product_config(std::string_view level, const ConfigMap& over) {
    const PresetTable& levels = NOISE_LEVELS();
    const auto entry = std::find_if(levels.begin(), levels.end(), [&](const auto& e) { return e.first == level; });
    if (entry == levels.end()) throw NoiseLevelError("unknown noise-reduction level '" + std::string(level) + "'");
    ConfigMap overrides = preset("stream_live");
    merge_overrides(overrides, entry->second);
    merge_overrides(overrides, over);
    return UBFConfig::from_map(overrides);
}

}  // namespace kvr::calibrator
