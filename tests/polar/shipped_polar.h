#pragma once
// The shipped kit module and polar data as the polar tests drive them: a shipped measurement thinned to every
// `step`-th angle (quicker kit runs), a request for one kit mode of the module with its index entry, and the first
// 2.5 s of the shipped speech clip. Needs KVR_TEST_POLAR_DATA_DIR, KVR_TEST_KIT_MODULE and KVR_TEST_SOURCE_DIR.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "clip_file.h"
#include "plugins/plugin_wasm.h"
#include "polar/measurement_file.h"
#include "polar/polar_index.h"
#include "polar/polar_records.h"
#include "polar/stimuli.h"
#include "support/temp_dir.h"

namespace kvr::polar_pattern {

inline const std::filesystem::path DATA = KVR_TEST_POLAR_DATA_DIR;

// A shipped measurement keeping every `step`-th angle.
inline Measurement shipped(int id, std::size_t step = 3) {
    const Measurement full = load_measurement(DATA / (std::to_string(id) + ".npz"));
    Measurement m = full;
    m.angles.clear();
    m.ir.data.clear();
    const std::size_t per = full.ir.shape[1] * full.ir.shape[2];
    for (std::size_t a = 0; a < full.angles.size(); a += step) {
        m.angles.push_back(full.angles[a]);
        m.ir.data.insert(m.ir.data.end(), full.ir.data.begin() + a * per, full.ir.data.begin() + (a + 1) * per);
    }
    m.ir.shape[0] = m.angles.size();
    return m;
}

inline PolarRequest request_for(const std::string& group, const std::string& mode, plugin_params::ParamConfig config,
                                int out_sr = 48000, const std::string& stimulus = "sweep") {
    static const auto all = plugin_wasm::load_plugins(KVR_TEST_KIT_MODULE);
    static const auto index = load_index(DATA / "index.json");
    PolarRequest r;
    for (const auto& p : all)
        if (p->info().category == group && p->info().name == mode) r.iface = p;
    EXPECT_TRUE(r.iface) << mode;
    r.vantrel = group;
    r.mode = mode;
    r.cols = r.iface->info().wav_channels;
    r.config = std::move(config);
    r.out_sr = out_sr;
    const auto entry = entry_for(index, group, mode, DATA);
    EXPECT_TRUE(entry && entry->runs()) << mode;
    r.entry = *entry;
    r.stimulus = stimulus;
    return r;
}

// The first 2.5 s of the shipped clip, as a short speech stimulus.
inline std::filesystem::path short_clip(const test::TempDir& dir) {
    auto [x, rate] = load_speech(std::filesystem::path(KVR_TEST_SOURCE_DIR) / "assets/polar/speech.flac");
    x.resize(static_cast<std::size_t>(rate) * 5 / 2);
    return write_clip(dir / "short.wav", rate, 1, x);
}

}  // namespace kvr::polar_pattern
