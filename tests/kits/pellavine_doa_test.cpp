// The Pellavine direction estimators through their named exports, called as the host calls them: readings
// within ten degrees of a talker at 10 dB SNR (azimuth counter-clockwise from the front, elevation positive
// down), intensity that follows speech, the create refusals, empty batches, and the planar engine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "doa_exports_internal.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;
constexpr double kFs = 48000;

double az_error(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// Capsule signals of a talker at (az, el) (Pellavine convention, el up) with diffuse noise 10 dB down.
std::vector<std::vector<float>> pellavine_scene(double az, double el_up, double seconds, std::uint32_t seed,
                                                std::vector<std::uint8_t>* active = nullptr) {
    const std::vector<float> talk = speech_like(kFs, seconds, seed, 0.05, active);
    auto ch = render(pellavine_capsules(), {Source{talk, pellavine_direction(az, el_up), 1.0}}, kFs, talk.size());
    // Diffuse noise: independent per capsule, dipoles at 1/sqrt(3) of the omni (isotropic field).
    const double snr_rms = 0.05 / std::sqrt(10.0);
    for (std::size_t c = 0; c < 4; ++c)
        ch[c] = add(ch[c], white_noise(kFs, seconds, seed * 10 + static_cast<std::uint32_t>(c),
                                       c == 0 ? snr_rms : snr_rms / std::sqrt(3.0)));
    return ch;
}

struct Reading {
    float az, el, intensity;
};

class Gorvith : public ::testing::Test {
protected:
    void SetUp() override {
        state_ = kvblock_malloc(static_cast<std::uint32_t>(kvblock_rnnoise_heavy_4ch_gorvith_struct_size()));
        ASSERT_NE(state_, nullptr);
    }
    void TearDown() override {
        kvblock_rnnoise_heavy_4ch_gorvith_destroy(state_);
        kvblock_free(state_);
    }
    void open(bool three_d) {
        ASSERT_EQ(kvblock_rnnoise_heavy_4ch_gorvith_create(state_, 2), 0);
        kvblock_rnnoise_heavy_4ch_gorvith_init_parameters(state_);
        kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off(state_);
        kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off(state_);
        kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode(state_);
        kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off(state_);
        kvblock_vantrel_kits_doa_configure(state_, 2, 1, 1, three_d ? 1 : 0, 3, 0, 1, 0);
    }
    std::vector<Reading> feed(const std::vector<std::vector<float>>& ch, std::size_t chunk) {
        std::vector<Reading> out;
        for (std::size_t f = 0; f + chunk <= ch[0].size(); f += chunk) {
            kvblock_vantrel_kits_doa_process_batch_no_output(state_, ch[0].data() + f, ch[1].data() + f,
                                                             ch[2].data() + f, ch[3].data() + f,
                                                             static_cast<std::int32_t>(chunk), 40.0f, 10.0f);
            Reading r{};
            kvblock_vantrel_kits_doa_get_doa(state_, &r.az, &r.el, &r.intensity);
            out.push_back(r);
        }
        return out;
    }
    void* state_ = nullptr;
};

TEST_F(Gorvith, ReadingsFollowTheTalkerWithinTenDegrees) {
    struct Case {
        double az, el_up;
        std::size_t chunk;
    } cases[] = {{0, 0, 480}, {90, 0, 480}, {200, 20, 480}, {315, -30, 128}, {135, 45, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE("az " + std::to_string(c.az) + " el " + std::to_string(c.el_up) + " chunk " +
                     std::to_string(c.chunk));
        open(true);
        const auto readings = feed(pellavine_scene(c.az, c.el_up, 2.0, 5), c.chunk);
        const Reading& r = readings.back();
        EXPECT_LE(az_error(r.az, c.az), 10.0) << r.az;
        EXPECT_NEAR(r.el, -c.el_up, 10.0);  // positive down
        EXPECT_GE(r.az, 0.0f);
        EXPECT_LT(r.az, 360.0f);
    }
}

TEST_F(Gorvith, IntensityFollowsSpeechAndElevationIsZeroIn2D) {
    open(false);
    auto ch = pellavine_scene(60, 30, 3.0, 7);
    // The talker and the room noise stop at 1.5 s; a quiet floor on the omni remains.
    const auto floor = white_noise(kFs, 3.0, 9, 0.005);
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t t = static_cast<std::size_t>(1.5 * kFs); t < ch[k].size(); ++t)
            ch[k][t] = k == 0 ? floor[t] : 0.0f;
    const auto readings = feed(ch, 480);
    float peak = 0.0f;
    for (std::size_t k = 0; k < readings.size() / 2; ++k) peak = std::max(peak, readings[k].intensity);
    EXPECT_GE(peak, 0.6f);
    EXPECT_LE(readings.back().intensity, 0.2f);
    for (const Reading& r : readings) EXPECT_EQ(r.el, 0.0f);
    EXPECT_LE(az_error(readings.back().az, 60.0), 10.0);  // the direction holds through the silence
}

TEST_F(Gorvith, CreateRefusalsEmptyBatchesAndTheStartReading) {
    EXPECT_EQ(kvblock_rnnoise_heavy_4ch_gorvith_create(state_, 3), -2);
    kvblock_rnnoise_heavy_4ch_gorvith_destroy(state_);  // must accept a failed create
    EXPECT_EQ(kvblock_rnnoise_heavy_4ch_gorvith_create(nullptr, 2), -1);
    open(true);
    kvblock_vantrel_kits_doa_process_batch_no_output(state_, nullptr, nullptr, nullptr, nullptr, 0, 40.0f, 10.0f);
    Reading r{1, 1, 1};
    kvblock_vantrel_kits_doa_get_doa(state_, &r.az, &r.el, &r.intensity);
    EXPECT_EQ(r.az, 0.0f);
    EXPECT_EQ(r.el, 0.0f);
    EXPECT_EQ(r.intensity, 0.0f);
}

TEST(PellavineLight, PlanarReadingsAndVoiceActivity) {
    struct Case {
        double az;
    } cases[] = {{0}, {45}, {170}, {260}};
    for (const Case& c : cases) {
        SCOPED_TRACE("az " + std::to_string(c.az));
        void* state = kvblock_malloc(static_cast<std::uint32_t>(kvblock_vantrel_kits_doa_light_struct_size()));
        ASSERT_EQ(kvblock_vantrel_kits_doa_light_create(state), 0);
        kvblock_vantrel_kits_doa_light_process_batch_no_output(state, nullptr, nullptr, nullptr, 0, 10.0f);
        std::vector<std::uint8_t> active;
        const auto ch = pellavine_scene(c.az, 0, 2.0, 11, &active);
        float max_vad = 0.0f, min_vad = 1.0f;
        double sx = 0, sy = 0;
        for (std::size_t f = 0; f + 480 <= ch[0].size(); f += 480) {
            kvblock_vantrel_kits_doa_light_process_batch_no_output(state, ch[0].data() + f, ch[1].data() + f,
                                                                   ch[2].data() + f, 480, 10.0f);
            float az = 0, el = 1, vad = -1;
            kvblock_vantrel_kits_doa_light_get_doa(state, &az, &el, &vad);
            EXPECT_EQ(el, 0.0f);
            ASSERT_GE(vad, 0.0f);
            ASSERT_LE(vad, 1.0f);
            max_vad = std::max(max_vad, vad);
            if (f > kFs / 2) min_vad = std::min(min_vad, vad);
            if (vad >= 0.8f) {  // the host's smoothing weights speech readings; average the confident ones
                sx += std::cos(az * 3.14159265358979 / 180.0);
                sy += std::sin(az * 3.14159265358979 / 180.0);
            }
        }
        EXPECT_GE(max_vad, 0.9f);
        EXPECT_LE(min_vad, 0.1f);  // pauses between syllables
        EXPECT_LE(az_error(std::atan2(sy, sx) * 180.0 / 3.14159265358979, c.az), 10.0);
        kvblock_free(state);
    }
}

}  // namespace

#include "dsp/intensity_doa.h"

namespace {

TEST(IntensitySteer, TabletopBeamTurnsToTheTalker) {
    struct Case {
        double az;
    } cases[] = {{0}, {120}, {250}};
    for (const Case& c : cases) {
        SCOPED_TRACE("talker at " + std::to_string(c.az));
        const double seconds = 2.0;
        const std::vector<float> talk = speech_like(kFs, seconds, 241, 0.1);
        auto ch = render(orv_capsules(), {Source{talk, pellavine_direction(c.az, 0), 1.0}}, kFs, talk.size());
        for (std::size_t k = 0; k < 3; ++k) ch[k] = add(ch[k], white_noise(kFs, seconds, 242 + k, 0.005));
        const std::vector<float> in = interleave(ch);
        kvdsp_isteer_t st;
        kvdsp_isteer_init(&st, static_cast<float>(kFs), 0, 1, 2, 0.5f);
        std::vector<float> out(talk.size());
        for (std::size_t f = 0; f + 128 <= talk.size(); f += 128)
            kvdsp_isteer_process(&st, in.data() + 3 * f, kvdsp_interleaved(3), out.data() + f, 1, 128);
        EXPECT_LE(az_error(st.az_deg, c.az), 10.0);
        // The beam's own pattern now looks at the talker: unit gain toward it.
        const std::size_t from = static_cast<std::size_t>(1.5 * kFs);
        EXPECT_NEAR(regress_gain(out, talk, from, talk.size()), 1.0, 0.03);
    }
}

}  // namespace
