#pragma once
// Shared pieces of the EngineSpec tests: the invariants every EngineSpec the reader produces must meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "doa/engine_block.h"
#include "support/diagnostic_lines.h"

namespace kvr::doa_engine {

using test::DiagnosticLines;

// The invariants of every EngineSpec the reader produces.
inline void expect_spec_invariants(const EngineSpec& s) {
    EXPECT_TRUE(std::find(KNOWN_ARRAYS.begin(), KNOWN_ARRAYS.end(), s.array()) != KNOWN_ARRAYS.end()) << s.array();
    EXPECT_TRUE(s.search_grid() == "halfsphere" || s.search_grid() == "ring") << s.search_grid();
    if (s.grid_points()) {
        EXPECT_GE(*s.grid_points(), 1);
    }
    EXPECT_TRUE(std::isfinite(s.hold_latency_s()));
    EXPECT_GE(s.hold_latency_s(), 0.0);
    EXPECT_LE(s.hold_latency_s(), 1.0);
    EXPECT_TRUE(std::isfinite(s.input_gain()));
    for (const auto& v : {s.h_mm(), s.v_mm(), s.tracked_source_rate()})
        if (v) {
            EXPECT_TRUE(std::isfinite(*v));
        }
    if (s.input_cols()) {
        EXPECT_EQ(s.input_cols()->size(), 4u);
        for (int c : *s.input_cols()) EXPECT_GE(c, 0);
    }
    if (s.is_generic()) {
        ASSERT_TRUE(s.mics() && s.mic_columns() && s.n_input_channels());
        EXPECT_GE(s.mics()->size(), 3u);
        EXPECT_LE(s.mics()->size(), 16u);
        EXPECT_EQ(s.mic_columns()->size(), s.mics()->size());
        for (int c : *s.mic_columns()) {
            EXPECT_GE(c, 0);
            EXPECT_LT(c, *s.n_input_channels());
        }
        EXPECT_LE(*s.n_input_channels(), 64);
        if (s.sound_speed_mps()) {
            EXPECT_TRUE(std::isfinite(*s.sound_speed_mps()));
            EXPECT_GT(*s.sound_speed_mps(), 0.0);
        }
    } else {
        EXPECT_FALSE(s.mics() || s.mic_columns() || s.n_input_channels() || s.sound_speed_mps());
    }
}

}  // namespace kvr::doa_engine
