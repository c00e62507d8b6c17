// Generalized Beamformer engine: a calibration is checked with the create statuses the template reports,
// identity and averaging weights reconstruct their input exactly one hop late, the STFT follows the stream
// rate, the gain bit applies, and the stationary post-filter lowers steady noise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/gb_beamformer.h"
#include "kvblock_generalized_beamformer.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;

// A calibration of m capsules at `rate`, block_size `bs`, every bin weighted by weights[i] (real).
struct Calibration {
    kvblock_generalized_beamformer_calib_t c{};
    std::vector<float> w, d, nb;
    Calibration(int m, std::uint32_t rate, int bs, const std::vector<float>& weights) {
        const int f = bs + 1;
        w.assign(static_cast<std::size_t>(2 * f * m), 0.0f);
        for (int k = 0; k < f; ++k)
            for (int i = 0; i < m; ++i)
                w[static_cast<std::size_t>(2 * (k * m + i))] = weights[static_cast<std::size_t>(i)];
        d = w;
        nb.assign(static_cast<std::size_t>(f), 0.0f);
        c.magic = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC;
        c.version = 1;
        c.nb_channels = static_cast<std::uint8_t>(m);
        c.nb_take_channels = static_cast<std::uint8_t>(m);
        c.ref_channel = 0;
        c.omni_channel = 15;
        c.block_size = static_cast<std::uint16_t>(bs);
        c.sample_rate = rate;
        c.take_to_calib_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID << (4 * m);  // columns 0..m-1
        c.w = w.data();
        c.d = d.data();
        c.nb = nb.data();
    }
};

std::vector<float> run(kvdsp_gb_t* gb, const std::vector<std::vector<float>>& ch, int hop) {
    std::vector<float> planar, out(ch[0].size(), 0.0f);
    for (std::size_t f = 0; f + static_cast<std::size_t>(hop) <= ch[0].size(); f += static_cast<std::size_t>(hop)) {
        planar.clear();
        for (const auto& c : ch)
            planar.insert(planar.end(), c.begin() + static_cast<long>(f), c.begin() + static_cast<long>(f) + hop);
        kvdsp_gb_process(gb, planar.data(), kvdsp_planar(hop), out.data() + f, 1, hop);
    }
    return out;
}

TEST(GbBeamformer, WeightsReconstructTheirInputOneHopLate) {
    struct Case {
        const char* name;
        std::vector<float> weights;
    } cases[] = {{"reference capsule only", {1.0f, 0.0f}}, {"mean of two", {0.5f, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calibration cal(2, 48000, 256, c.weights);
        kvdsp_gb_t* gb = nullptr;
        std::uint16_t bs = 0;
        ASSERT_EQ(kvdsp_gb_create(&gb, 48000, &bs, &cal.c, sizeof cal.c, 2), KVDSP_GB_OK);
        EXPECT_EQ(bs, 256);
        const std::vector<std::vector<float>> ch = {white_noise(48000, 0.2, 1, 0.1), white_noise(48000, 0.2, 2, 0.1)};
        const std::vector<float> out = run(gb, ch, bs);
        for (std::size_t t = 512; t + 256 < out.size(); ++t) {
            const double expected = c.weights[0] * ch[0][t - 256] + c.weights[1] * ch[1][t - 256];
            ASSERT_NEAR(out[t], expected, 2e-5) << t;
        }
        kvdsp_gb_destroy(gb);
    }
}

TEST(GbBeamformer, StftFollowsTheStreamRateAndGainApplies) {
    struct Case {
        std::uint32_t cal_rate, stream_rate;
        int cal_bs;
        std::uint16_t expected_hop;
    } cases[] = {{48000, 48000, 512, 512}, {16000, 48000, 256, 1024}, {48000, 16000, 512, 128}, {48000, 16000, 32, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cal_rate) + " -> " + std::to_string(c.stream_rate));
        Calibration cal(2, c.cal_rate, c.cal_bs, {1.0f, 0.0f});
        cal.c.tuning_present = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GAIN;
        cal.c.gain_db = 6.0206f;
        kvdsp_gb_t* gb = nullptr;
        std::uint16_t bs = 0;
        ASSERT_EQ(kvdsp_gb_create(&gb, c.stream_rate, &bs, &cal.c, sizeof cal.c, 2), KVDSP_GB_OK);
        EXPECT_EQ(bs, c.expected_hop);
        const double fs = c.stream_rate;
        const std::vector<std::vector<float>> ch = {sine(fs, 0.5, 440, 0.1), sine(fs, 0.5, 440, 0.0)};
        const std::vector<float> out = run(gb, ch, bs);
        EXPECT_NEAR(power_db(out, out.size() / 2, out.size() - bs) - power_db(ch[0], out.size() / 2, out.size() - bs),
                    6.0206, 0.05);
        kvdsp_gb_destroy(gb);
    }
}

TEST(GbBeamformer, StationaryPostFilterLowersSteadyNoise) {
    // Steady noise: no change without the bit; with it, lower, and lower still with a stronger factor.
    const std::vector<std::vector<float>> ch = {pink_noise(48000, 3.0, 5, 0.05), pink_noise(48000, 3.0, 6, 0.05)};
    double previous = 1.0;
    for (float factor : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE("stat_nr " + std::to_string(factor));
        Calibration cal(2, 48000, 512, {1.0f, 0.0f});
        if (factor > 0.0f) cal.c.tuning_present = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_STAT_NR;
        cal.c.stat_nr = factor;
        kvdsp_gb_t* gb = nullptr;
        std::uint16_t bs = 0;
        ASSERT_EQ(kvdsp_gb_create(&gb, 48000, &bs, &cal.c, sizeof cal.c, 2), KVDSP_GB_OK);
        const std::vector<float> out = run(gb, ch, bs);
        const std::size_t from = 2 * 48000;
        const double change = power_db(out, from, out.size() - bs) - power_db(ch[0], from - bs, out.size() - 2 * bs);
        if (factor == 0.0f)
            EXPECT_NEAR(change, 0.0, 0.1);
        else
            EXPECT_LE(change, factor == 1.0f ? -3.0 : previous - 2.0);
        previous = change;
        kvdsp_gb_destroy(gb);
    }
}

TEST(GbBeamformer, CreateRefusesMalformedCalibrationsWithTheirStatus) {
    struct Case {
        const char* name;
        void (*spoil)(Calibration&);
        int template_m;
        int expected;
    } cases[] = {
        {"wrong magic", [](Calibration& c) { c.c.magic = 0x12345678u; }, 2, KVDSP_GB_INCONSISTENT},
        {"version 2", [](Calibration& c) { c.c.version = 2; }, 2, KVDSP_GB_INCONSISTENT},
        {"nine channels", [](Calibration& c) { c.c.nb_channels = 9; }, 2, KVDSP_GB_INCONSISTENT},
        {"no channels", [](Calibration& c) { c.c.nb_channels = 0; }, 2, KVDSP_GB_INCONSISTENT},
        {"take channel 15",
         [](Calibration& c) { c.c.take_to_calib_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID; }, 2,
         KVDSP_GB_INCONSISTENT},
        {"reference channel out of range", [](Calibration& c) { c.c.ref_channel = 2; }, 2, KVDSP_GB_INCONSISTENT},
        {"omni channel 5", [](Calibration& c) { c.c.omni_channel = 5; }, 2, KVDSP_GB_INCONSISTENT},
        {"block size not a power of two", [](Calibration& c) { c.c.block_size = 48; }, 2, KVDSP_GB_INCONSISTENT},
        {"block size 16", [](Calibration& c) { c.c.block_size = 16; }, 2, KVDSP_GB_INCONSISTENT},
        {"sample rate 0", [](Calibration& c) { c.c.sample_rate = 0; }, 2, KVDSP_GB_INCONSISTENT},
        {"no weights", [](Calibration& c) { c.c.w = nullptr; }, 2, KVDSP_GB_INCONSISTENT},
        {"no noise bins", [](Calibration& c) { c.c.nb = nullptr; }, 2, KVDSP_GB_INCONSISTENT},
        {"NaN weight", [](Calibration& c) { c.w[7] = NAN; }, 2, KVDSP_GB_INCONSISTENT},
        {"three capsules for a two-capsule template", [](Calibration&) {}, 3, KVDSP_GB_WRONG_COUNT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calibration cal(2, 48000, 256, {1.0f, 0.0f});
        c.spoil(cal);
        kvdsp_gb_t* gb = reinterpret_cast<kvdsp_gb_t*>(0x1);
        std::uint16_t bs = 7;
        EXPECT_EQ(kvdsp_gb_create(&gb, 48000, &bs, &cal.c, sizeof cal.c, c.template_m), c.expected);
        EXPECT_EQ(gb, nullptr);
        EXPECT_EQ(bs, 7);
    }
    Calibration cal(2, 48000, 256, {1.0f, 0.0f});
    kvdsp_gb_t* gb = nullptr;
    std::uint16_t bs = 0;
    EXPECT_EQ(kvdsp_gb_create(&gb, 48000, &bs, nullptr, sizeof cal.c, 2), KVDSP_GB_NO_CALIBRATION);
    EXPECT_EQ(kvdsp_gb_create(&gb, 48000, &bs, &cal.c, sizeof cal.c - 1, 2), KVDSP_GB_NO_CALIBRATION);
    // A front block with a gradient past the capsules.
    kvblock_generalized_beamformer_calib_front_t front{};
    const float sign[1] = {1.0f};
    front.omni_channel = 0;
    front.nb_gradients = 1;
    front.gradient_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID << 4 | 2u;
    front.sign = sign;
    cal.c.front = &front;
    EXPECT_EQ(kvdsp_gb_create(&gb, 48000, &bs, &cal.c, sizeof cal.c, 2), KVDSP_GB_INCONSISTENT);
    front.gradient_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID << 4 | 1u;
    ASSERT_EQ(kvdsp_gb_create(&gb, 48000, &bs, &cal.c, sizeof cal.c, 2), KVDSP_GB_OK);
    kvdsp_gb_destroy(gb);
    kvdsp_gb_destroy(nullptr);
}

}  // namespace
