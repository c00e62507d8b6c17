#pragma once
// The product's streaming tuning: "stream_live" at one of four noise-reduction levels, with the caller's own
// overrides on top. The calibration holds hardware facts only; the level is chosen here.
// Thread rules: NOISE_LEVELS is built once on first use (thread-safe) and never changed; product_config only
// reads it and the presets, so any thread may call it without a lock.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calibrator/presets.h"
#include "calibrator/ubf_config.h"

namespace kvr::calibrator {

// The levels in order: "Off", "Light", "Normal", "Strong", each with the fields it sets. Names are exact.
const PresetTable& NOISE_LEVELS();

// A level that NOISE_LEVELS does not hold.
class NoiseLevelError : public InvalidValueError {
public:
    explicit NoiseLevelError(const std::string& message) : InvalidValueError(message) {}
};

// A copy of "stream_live", updated with the level's overrides and then `over`, as a tuning record. Throws
// NoiseLevelError naming an unknown level and ConfigFieldError naming an override that is no field.
UBFConfig product_config(std::string_view level = "Normal", const ConfigMap& over = {});

}  // namespace kvr::calibrator
