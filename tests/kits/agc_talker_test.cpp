// AGC (speech level to the target within the gain limits, peak limiter, bit-exact off) and the smart
// glasses' talker detector (the wearer's mouth below the array raises "Wearer", a talker at ear height
// raises "Others", silence leaves both at 0).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/agc.h"
#include "dsp/talker_detector.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;
constexpr double kFs = 48000;

std::vector<float> run_agc(kvdsp_agc_t& agc, const std::vector<float>& x) {
    std::vector<float> out(x.size());
    for (std::size_t f = 0; f < x.size(); f += 128)
        kvdsp_agc_process(&agc, x.data() + f, 1, out.data() + f, 1,
                          static_cast<int>(std::min<std::size_t>(128, x.size() - f)));
    return out;
}

TEST(Agc, BringsSpeechToTheTargetWithinItsGainLimits) {
    struct Case {
        const char* name;
        double speech_rms, target_db, expected_db;
    } cases[] = {
        {"quiet talker raised to -26", 0.01, -26, -26},
        {"loud talker lowered by at most 12 dB", 0.5, -30, 20 * std::log10(0.5) - 12},
        {"very quiet talker raised by at most 24 dB", 0.001, -6, -60 + 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> active;
        const std::vector<float> talk = speech_like(kFs, 8.0, 141, c.speech_rms, &active);
        const std::vector<float> x = add(talk, white_noise(kFs, 8.0, 142, c.speech_rms * 0.003));
        kvdsp_agc_t agc;
        kvdsp_agc_init(&agc, static_cast<float>(kFs));
        kvdsp_agc_set_on(&agc, 1);
        kvdsp_agc_set_target(&agc, static_cast<float>(c.target_db));
        const std::vector<float> out = run_agc(agc, x);
        const std::size_t from = static_cast<std::size_t>(6.0 * kFs);
        EXPECT_NEAR(db(masked_power(out, active, true, from, out.size())), c.expected_db, 2.0);
    }
}

TEST(Agc, LimiterHoldsPeaksBelowMinusOneDbfs) {
    kvdsp_agc_t agc;
    kvdsp_agc_init(&agc, static_cast<float>(kFs));
    kvdsp_agc_set_on(&agc, 1);
    kvdsp_agc_set_target(&agc, -6.0f);
    const std::vector<float> out = run_agc(agc, sine(kFs, 2.0, 440, 2.0));
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, std::pow(10.0f, -1.0f / 20.0f) + 1e-6f);
    EXPECT_GT(peak, 0.8f);
}

TEST(Agc, OffIsBitExactAndSettersValidate) {
    const std::vector<float> x = speech_like(kFs, 0.5, 151, 0.3);
    for (int on : {0, 2, -1}) {
        SCOPED_TRACE("AGC value " + std::to_string(on));
        kvdsp_agc_t agc;
        kvdsp_agc_init(&agc, static_cast<float>(kFs));
        kvdsp_agc_set_on(&agc, on);
        const std::vector<float> out = run_agc(agc, x);
        EXPECT_EQ(0, std::memcmp(out.data(), x.data(), x.size() * sizeof(float)));
    }
    kvdsp_agc_t agc;
    kvdsp_agc_init(&agc, static_cast<float>(kFs));
    struct Case {
        float in, expected;
    } cases[] = {{-100.0f, -40.0f}, {0.0f, -6.0f}, {-20.0f, -20.0f}, {NAN, -26.0f}, {INFINITY, -26.0f}};
    for (const Case& c : cases) {
        kvdsp_agc_set_target(&agc, c.in);
        EXPECT_EQ(agc.target_db, c.expected) << c.in;
    }
}

// Glasses: pairs (W, Z) on columns (0, 1), (2, 4), (5, 7); Z is the gradient toward the mouth (below, -y).
std::vector<std::vector<float>> glasses(const std::vector<Source>& sources, std::size_t frames) {
    const Vec3 mouth{0, -1, 0};
    const auto pair = render(wg_pair(mouth), sources, kFs, frames);
    std::vector<std::vector<float>> ch(8, std::vector<float>(frames, 0.0f));
    const int w_cols[3] = {0, 2, 5}, z_cols[3] = {1, 4, 7};
    for (int p = 0; p < 3; ++p) {
        const auto noise_w = white_noise(kFs, static_cast<double>(frames) / kFs, 160 + p, 0.0005);
        const auto noise_z = white_noise(kFs, static_cast<double>(frames) / kFs, 170 + p, 0.0005);
        ch[static_cast<std::size_t>(w_cols[p])] = add(pair[0], noise_w);
        ch[static_cast<std::size_t>(z_cols[p])] = add(pair[1], noise_z);
    }
    return ch;
}

TEST(TalkerDetector, WearerAndOthersFollowWhoIsTalking) {
    struct Case {
        const char* name;
        Vec3 dir;
        double rms;
        bool wearer, others;
    } cases[] = {
        {"the wearer (mouth below the array)", {0, -1, 0}, 0.1, true, false},
        {"someone ahead at ear height", {0, 0, 1}, 0.03, false, true},
        {"someone to the side at ear height", {1, 0, 0}, 0.03, false, true},
        {"silence", {0, 0, 1}, 0.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> active;
        const std::vector<float> talk = speech_like(kFs, 3.0, 181, c.rms > 0 ? c.rms : 1.0, &active);
        std::vector<Source> src;
        if (c.rms > 0) src.push_back(Source{talk, c.dir, 1.0});
        const auto ch = glasses(src, talk.size());
        const std::vector<float> in = interleave(ch);
        kvdsp_talker_t td;
        const int iw[3] = {0, 2, 5}, iz[3] = {1, 4, 7};
        ASSERT_EQ(kvdsp_td_init(&td, static_cast<float>(kFs), 3, iw, iz), 0);
        float max_w = 0, max_o = 0;
        std::vector<float> w(128), o(128);
        for (std::size_t f = 0; f + 128 <= talk.size(); f += 128) {
            kvdsp_td_process(&td, in.data() + 8 * f, kvdsp_interleaved(8), w.data(), o.data(), 1, 128);
            EXPECT_EQ(w[0], w[127]);  // constant within a block
            if (f > kFs / 2) {
                max_w = std::max(max_w, w[0]);
                max_o = std::max(max_o, o[0]);
            }
        }
        if (c.wearer)
            EXPECT_GE(max_w, 0.9f);
        else
            EXPECT_LE(max_w, 0.1f);
        if (c.others)
            EXPECT_GE(max_o, 0.9f);
        else
            EXPECT_LE(max_o, 0.1f);
    }
    kvdsp_talker_t td;
    const int iw[4] = {0, 0, 0, 0};
    EXPECT_EQ(kvdsp_td_init(&td, 48000.0f, 4, iw, iw), -1);
}

}  // namespace
