#pragma once
// A small valid Generalized Beamformer calibration for tests: block 32 at 48 kHz, constant weights.
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/ziz_calib.h"

namespace kvr::registry_test {

inline ziz_calib::Calibration calibration(const std::string& name, std::vector<std::int64_t> channels, int take = 0) {
    ziz_calib::Calibration c;
    c.name = name;
    c.channels = channels;
    c.block_size = 32;
    c.sample_rate = 48000;
    const std::size_t F = 33, M = channels.size();
    c.w = ziz_calib::FloatArray(std::vector<float>(F * M * 2, 0.5f), {F, M, 2});
    c.d = ziz_calib::FloatArray(std::vector<float>(F * M * 2, 1.0f), {F, M, 2});
    c.nb = ziz_calib::FloatArray(std::vector<float>(F, 0.01f), {F});
    c.nb_take_channels = take;
    return c;
}

}  // namespace kvr::registry_test
