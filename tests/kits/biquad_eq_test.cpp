// Output EQ and Ebrel bands: coefficient blobs are checked and refused without disturbing the running EQ,
// a flat EQ is bit-exact, and designed sections have the gains their parameters name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/biquad_eq.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;

// Gain in dB of the EQ on one channel at freq, measured on a steady sine.
double sine_gain_db(kvdsp_eq_t& eq, double fs, double freq) {
    std::vector<float> x = sine(fs, 0.5, freq, 0.1);
    const std::vector<float> ref = x;
    kvdsp_eq_process(&eq, 0, x.data(), 1, static_cast<int>(x.size()));
    const std::size_t from = x.size() / 2;
    return power_db(x, from, x.size()) - power_db(ref, from, ref.size());
}

std::vector<float> half_gain_row() { return {0.5f, 0.0f, 0.0f, 0.0f, 0.0f}; }

TEST(BiquadEq, MalformedBlobsAreRefusedAndThePreviousEqKeepsWorking) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        const char* name;
        std::vector<float> floats;  // rows of five
        std::uint32_t size;         // bytes passed (may disagree with floats)
        bool null_data;
        int expected;
    } cases[] = {
        {"size not a multiple of 20", std::vector<float>(10, 0.0f), 19, false, KVDSP_EQ_BAD_SIZE},
        {"null data with a size", {}, 20, true, KVDSP_EQ_BAD_SIZE},
        {"eleven sections", std::vector<float>(55, 0.0f), 220, false, KVDSP_EQ_TOO_MANY},
        {"NaN coefficient", {1, nan, 0, 0, 0}, 20, false, KVDSP_EQ_UNSTABLE},
        {"infinite coefficient", {1, 0, 0, 0, inf}, 20, false, KVDSP_EQ_UNSTABLE},
        {"pole on the unit circle (a2 = 1)", {1, 0, 0, 0, 1.0f}, 20, false, KVDSP_EQ_UNSTABLE},
        {"a1 on the triangle edge", {1, 0, 0, 1.5f, 0.5f}, 20, false, KVDSP_EQ_UNSTABLE},
        {"second row unstable", {1, 0, 0, 0, 0, 1, 0, 0, -2.5f, 0.9f}, 40, false, KVDSP_EQ_UNSTABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvdsp_eq_t eq;
        kvdsp_eq_init(&eq, 1);
        const std::vector<float> row = half_gain_row();
        ASSERT_EQ(kvdsp_eq_set_blob(&eq, row.data(), 20), KVDSP_EQ_OK);
        EXPECT_EQ(kvdsp_eq_set_blob(&eq, c.null_data ? nullptr : c.floats.data(), c.size), c.expected);
        float x[4] = {1.0f, 2.0f, -4.0f, 0.0f};
        kvdsp_eq_process(&eq, 0, x, 1, 4);
        EXPECT_FLOAT_EQ(x[0], 0.5f);
        EXPECT_FLOAT_EQ(x[1], 1.0f);
        EXPECT_FLOAT_EQ(x[2], -2.0f);
    }
}

TEST(BiquadEq, AcceptsTenSectionsAndAnEmptyBlobMeansFlat) {
    kvdsp_eq_t eq;
    kvdsp_eq_init(&eq, 1);
    std::vector<float> rows;
    for (int s = 0; s < 10; ++s) rows.insert(rows.end(), {1.0f, 0.0f, 0.0f, -0.5f, 0.25f});
    EXPECT_EQ(kvdsp_eq_set_blob(&eq, rows.data(), 200), KVDSP_EQ_OK);
    EXPECT_EQ(eq.n_sections, 10);
    EXPECT_EQ(kvdsp_eq_set_blob(&eq, nullptr, 0), KVDSP_EQ_OK);
    EXPECT_EQ(eq.n_sections, 0);
}

TEST(BiquadEq, FlatEqIsBitExactAndTheBlobIsCopied) {
    kvdsp_eq_t eq;
    kvdsp_eq_init(&eq, 2);
    std::vector<float> x = white_noise(48000, 0.1, 7), ref = x;
    kvdsp_eq_process(&eq, 0, x.data(), 1, static_cast<int>(x.size()));
    EXPECT_EQ(0, std::memcmp(x.data(), ref.data(), x.size() * sizeof(float)));

    std::vector<float> row = half_gain_row();
    ASSERT_EQ(kvdsp_eq_set_blob(&eq, row.data(), 20), KVDSP_EQ_OK);
    std::fill(row.begin(), row.end(), 99.0f);  // the host frees or reuses the bytes after the call
    float y = 1.0f;
    kvdsp_eq_process(&eq, 1, &y, 1, 1);
    EXPECT_FLOAT_EQ(y, 0.5f);
}

TEST(BiquadEq, DesignedSectionsHaveTheirGains) {
    const double fs = 48000;
    struct Case {
        const char* name;
        int kind;  // 0 peak, 1 low shelf, 2 high shelf
        double f0, gain_db, probe_hz, expected_db;
    } cases[] = {
        {"peak +6 dB at its centre", 0, 1000, 6, 1000, 6},         {"peak far below its centre", 0, 1000, 6, 60, 0},
        {"low shelf -9 dB deep in the shelf", 1, 200, -9, 30, -9}, {"low shelf above the corner", 1, 200, -9, 5000, 0},
        {"high shelf +4 dB in the shelf", 2, 4000, 4, 16000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float row[1][5];
        if (c.kind == 0) kvdsp_rbj_peak(row[0], fs, c.f0, c.gain_db, 1.0);
        if (c.kind == 1) kvdsp_rbj_low_shelf(row[0], fs, c.f0, c.gain_db, 1.0);
        if (c.kind == 2) kvdsp_rbj_high_shelf(row[0], fs, c.f0, c.gain_db, 1.0);
        kvdsp_eq_t eq;
        kvdsp_eq_init(&eq, 1);
        ASSERT_EQ(kvdsp_eq_set_sections(&eq, row, 1), KVDSP_EQ_OK);
        EXPECT_NEAR(sine_gain_db(eq, fs, c.probe_hz), c.expected_db, 0.3);
    }
}

TEST(BiquadEq, EbrelBandsAddTheProximityShelfAndTheirOwnGains) {
    const double fs = 16000;
    kvdsp_eq_t eq;
    kvdsp_eq_init(&eq, 1);
    kvdsp_eq_design_ebrel(&eq, fs, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(eq.n_sections, 1);  // 0 dB bands are left out
    EXPECT_NEAR(sine_gain_db(eq, fs, 25), -4.0, 0.4);
    kvdsp_eq_reset(&eq);
    EXPECT_NEAR(sine_gain_db(eq, fs, 2000), 0.0, 0.2);

    kvdsp_eq_design_ebrel(&eq, fs, 0.0f, 40.0f /* clamped to 12 */, std::nanf("") /* treated as 0 */);
    EXPECT_EQ(eq.n_sections, 2);
    EXPECT_NEAR(sine_gain_db(eq, fs, 1000), 12.0, 0.3);
}

TEST(BiquadEq, ChannelsKeepSeparateStateAndResetClearsIt) {
    float row[1][5];
    kvdsp_butter2_lowpass(row[0], 48000, 1000);
    kvdsp_eq_t eq;
    kvdsp_eq_init(&eq, 2);
    ASSERT_EQ(kvdsp_eq_set_sections(&eq, row, 1), KVDSP_EQ_OK);
    // Interleaved stereo: an impulse on the left only must leave the right silent.
    std::vector<float> block(2 * 64, 0.0f);
    block[0] = 1.0f;
    kvdsp_eq_process(&eq, 0, block.data(), 2, 64);
    kvdsp_eq_process(&eq, 1, block.data() + 1, 2, 64);
    for (int f = 0; f < 64; ++f) EXPECT_EQ(block[2 * f + 1], 0.0f) << f;
    EXPECT_GT(block[2], 0.0f);

    kvdsp_eq_reset(&eq);
    float fresh[8] = {1, 0, 0, 0, 0, 0, 0, 0}, again[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    kvdsp_eq_t other;
    kvdsp_eq_init(&other, 2);
    ASSERT_EQ(kvdsp_eq_set_sections(&other, row, 1), KVDSP_EQ_OK);
    kvdsp_eq_process(&eq, 0, again, 1, 8);
    kvdsp_eq_process(&other, 0, fresh, 1, 8);
    EXPECT_EQ(0, std::memcmp(fresh, again, sizeof fresh));
}

}  // namespace
