// Geometry-driven array modes: the "Mic Array" blob is read strictly with the templates' create status
// codes, and the autosteered beam turns toward a talker (with the gate on, not toward steady noise) and holds him
// through a burst from elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/doa_array.h"
#include "room_doa.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;
constexpr double kFs = 48000;

std::vector<unsigned char> blob_of(const std::vector<Capsule>& caps) {
    std::vector<unsigned char> b(4 + 28 * caps.size());
    const std::uint32_t n = static_cast<std::uint32_t>(caps.size());
    std::memcpy(b.data(), &n, 4);
    for (std::size_t i = 0; i < caps.size(); ++i) {
        const float v[7] = {float(caps[i].pos_m[0]),
                            float(caps[i].pos_m[1]),
                            float(caps[i].pos_m[2]),
                            float(caps[i].axis[0]),
                            float(caps[i].axis[1]),
                            float(caps[i].axis[2]),
                            caps[i].kind == Directivity::Cardioid ? 1.0f : 0.0f};
        std::memcpy(b.data() + 4 + 28 * i, v, sizeof v);
    }
    return b;
}

void put_float(std::vector<unsigned char>& b, std::size_t offset, float v) { std::memcpy(b.data() + offset, &v, 4); }

TEST(DoaArrayBlob, ReadsTheGeometryAndRefusesMalformedBlobs) {
    std::vector<Capsule> caps = drasken_board();
    caps[0] = Capsule{{0.010, -0.020, 0.0}, {0, 0, 1}, Directivity::Cardioid};
    const std::vector<unsigned char> good = blob_of(caps);
    ASSERT_EQ(good.size(), 116u);
    kvdsp_geometry_t g;
    ASSERT_EQ(kvdsp_doa_array_parse(good.data(), 116, 4, &g), KVDSP_DOA_ARRAY_OK);
    EXPECT_EQ(g.n, 4);
    EXPECT_FLOAT_EQ(g.pos[0][0], 0.01f);
    EXPECT_FLOAT_EQ(g.pos[0][1], -0.02f);
    EXPECT_EQ(g.cardioid[0], 1);
    EXPECT_EQ(g.cardioid[1], 0);

    struct Case {
        const char* name;
        std::size_t offset;  // float to overwrite (0 = none)
        float value;
        std::uint32_t size;
        int n_inputs;
        std::uint32_t stored_n;
        bool null_blob;
        int expected;
    } cases[] = {
        {"no blob", 0, 0, 116, 4, 4, true, KVDSP_DOA_ARRAY_NO_BLOB},
        {"one byte short", 0, 0, 115, 4, 4, false, KVDSP_DOA_ARRAY_MALFORMED},
        {"stored count disagrees", 0, 0, 116, 4, 5, false, KVDSP_DOA_ARRAY_MALFORMED},
        {"template of another count", 0, 0, 116, 3, 4, false, KVDSP_DOA_ARRAY_MALFORMED},
        {"NaN position", 4 + 28 * 2 + 4, NAN, 116, 4, 4, false, KVDSP_DOA_ARRAY_MALFORMED},
        {"infinite facing", 4 + 28 * 1 + 20, INFINITY, 116, 4, 4, false, KVDSP_DOA_ARRAY_MALFORMED},
        {"pattern 2", 4 + 28 * 3 + 24, 2.0f, 116, 4, 4, false, KVDSP_DOA_ARRAY_MALFORMED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> b = good;
        std::memcpy(b.data(), &c.stored_n, 4);
        if (c.offset) put_float(b, c.offset, c.value);
        kvdsp_geometry_t out;
        out.n = -7;
        EXPECT_EQ(kvdsp_doa_array_parse(c.null_blob ? nullptr : b.data(), c.size, c.n_inputs, &out), c.expected);
        EXPECT_EQ(out.n, -7);  // untouched
    }
    std::vector<unsigned char> zero = good;
    for (int k = 0; k < 3; ++k) put_float(zero, 4 + 16 + 4 * k, 0.0f);
    EXPECT_EQ(kvdsp_doa_array_parse(zero.data(), 116, 4, &g), KVDSP_DOA_ARRAY_MALFORMED);
}

double angle_to(const float* u, const Vec3& v) {
    return std::acos(std::max(-1.0, std::min(1.0, u[0] * v[0] + u[1] * v[1] + u[2] * v[2]))) * 180.0 / 3.14159265358979;
}

// A beam over the four capsules of `caps` (their geometry parsed from the kit's blob), at kFs.
void init_autosteer(kvdsp_autosteer_t& as, const std::vector<Capsule>& caps) {
    const std::vector<unsigned char> blob = blob_of(caps);
    kvdsp_geometry_t g;
    ASSERT_EQ(kvdsp_doa_array_parse(blob.data(), static_cast<std::uint32_t>(blob.size()), 4, &g), 0);
    const int idx[4] = {0, 1, 2, 3};
    ASSERT_EQ(kvdsp_autosteer_init(&as, static_cast<float>(kFs), &g, idx, 343.0f), 0);
}

TEST(Autosteer, TurnsTowardATalkerAndIgnoresSteadyNoiseWithTheGateOn) {
    struct Case {
        const char* name;
        bool drasken, talker;
        int vad;
        double az, el, max_error_deg;
    } cases[] = {
        {"Drasken, talker at 40 up 10", true, true, 1, 40, 10, 12},
        {"Vantrel board, talker at -35", false, true, 1, -35, 0, 12},
        {"Drasken, steady noise, gate on", true, false, 1, -50, 0, -1},
        {"Drasken, steady noise, gate off", true, false, 0, -50, 0, 12},
        {"Vantrel board, steady noise, gate on", false, false, 1, 50, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto caps = c.drasken ? drasken_board() : vantrel_board();
        static kvdsp_autosteer_t as;  // large: keep it off the stack
        ASSERT_NO_FATAL_FAILURE(init_autosteer(as, caps));
        kvdsp_autosteer_set_vad(&as, c.vad);
        const Vec3 truth = doa_direction(c.az, c.el);
        const double seconds = 2.0;
        const std::vector<float> src =
            c.talker ? speech_like(kFs, seconds, 191, 0.05) : pink_noise(kFs, seconds, 192, 0.05);
        auto ch = render(caps, {Source{src, truth, 1.0}}, kFs, src.size());
        for (std::size_t k = 0; k < 4; ++k) ch[k] = add(ch[k], white_noise(kFs, seconds, 193 + k, 0.0005));
        const std::vector<float> in = interleave(ch);
        std::vector<float> out(src.size());
        for (std::size_t f = 0; f + 128 <= src.size(); f += 128)
            kvdsp_autosteer_process(&as, in.data() + 4 * f, kvdsp_interleaved(4), out.data() + f, 1, 128);
        if (c.max_error_deg > 0) {
            EXPECT_LE(angle_to(as.steer, truth), c.max_error_deg);
        } else {
            EXPECT_LE(angle_to(as.steer, {0, 0, 1}), 1.0);  // still straight ahead
        }
    }
}

// The talker's power over the tone's through the beam steered to u (a copy of the mode's, so the same delays),
// over the last `seconds` of the parts, dB.
double beam_snr_db(const kvdsp_autosteer_t& as, const float* u, const std::vector<float>& talk_in,
                   const std::vector<float>& tone_in, std::size_t from) {
    double p[2] = {0.0, 0.0};
    const std::vector<float>* parts[2] = {&talk_in, &tone_in};
    for (int k = 0; k < 2; ++k) {
        kvdsp_das_t das = as.das;
        kvdsp_das_reset(&das);
        kvdsp_das_steer(&das, u);
        const std::size_t frames = parts[k]->size() / 4;
        std::vector<float> out(frames);
        kvdsp_das_process(&das, parts[k]->data(), kvdsp_interleaved(4), out.data(), 1, static_cast<int>(frames));
        for (std::size_t f = from; f < frames; ++f) p[k] += static_cast<double>(out[f]) * out[f];
    }
    return 10.0 * std::log10(p[0] / p[1]);
}

// The 48 mm square of cardioids reads its map in the high band: a steady tone as loud as the talker near or in
// that band (a projector's, a fan's) holds the map's peaks and the level of the speech gate. The beam still turns
// to where the talker stands out most: its beam swings with his syllables, the tone's stays level. The mode's
// final beam gives at least the talker-to-tone ratio of the beam held on him, less 1 dB; before, it stayed
// ahead or went to the tone, 4 - 16 dB under.
TEST(Autosteer, TurnsToTheTalkerBesideASteadyToneOnTheSquare) {
    struct Case {
        const char* name;
        double tone_hz, talker_az, tone_az;
    } cases[] = {
        {"2.2 kHz", 2200, 40, -40},
        {"2.6 kHz", 2600, -50, 30},
        {"3 kHz", 3000, 30, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto caps = vantrel_board();
        static kvdsp_autosteer_t as;  // large: keep it off the stack
        ASSERT_NO_FATAL_FAILURE(init_autosteer(as, caps));
        const double seconds = 4.0;
        const Vec3 truth = doa_direction(c.talker_az, 0);
        const std::vector<float> talk = speech_like(kFs, seconds, 195, 0.05);
        const std::vector<float> tone = sine(kFs, seconds, c.tone_hz, 0.05 * std::sqrt(2.0));
        auto talk_ch = render(caps, {Source{talk, truth, 1.0}}, kFs, talk.size());
        auto tone_ch = render(caps, {Source{tone, doa_direction(c.tone_az, 0), 1.0}}, kFs, talk.size());
        for (std::size_t k = 0; k < 4; ++k) tone_ch[k] = add(tone_ch[k], white_noise(kFs, seconds, 196 + k, 0.0005));
        std::vector<std::vector<float>> ch(4);
        for (std::size_t k = 0; k < 4; ++k) ch[k] = add(talk_ch[k], tone_ch[k]);
        const std::vector<float> in = interleave(ch);
        std::vector<float> out(talk.size());
        for (std::size_t f = 0; f + 128 <= talk.size(); f += 128)
            kvdsp_autosteer_process(&as, in.data() + 4 * f, kvdsp_interleaved(4), out.data() + f, 1, 128);
        const float on_talker[3] = {static_cast<float>(truth[0]), static_cast<float>(truth[1]),
                                    static_cast<float>(truth[2])};
        const std::vector<float> talk_in = interleave(talk_ch), tone_in = interleave(tone_ch);
        const std::size_t from = talk.size() / 2;
        EXPECT_GE(beam_snr_db(as, as.steer, talk_in, tone_in, from),
                  beam_snr_db(as, on_talker, talk_in, tone_in, from) - 1.0);
    }
}

// With no steady band at all, a talker beside a hiss: the square's beams stay on the observations' hops (no spread
// reads, see KVDSP_AUTOSTEER_SPREAD_HOLD). The high band's envelope correlations start from their first read, which
// correlates in full: taken at once, that read passed for a band at the second refresh; and a hiss over the high
// band's corner reads as correlated at times. Either held the spread reads, whose probes win on any swing, for two
// seconds (243 and 384 of the 562 hops).
TEST(Autosteer, TheSquareReadsNoSteadyBandInNoiseWithoutOne) {
    struct Case {
        const char* name;
        double lo_hz, hi_hz, talker_az, noise_az;
    } cases[] = {
        {"4 - 8 kHz hiss at +40", 4000, 8000, -30, 40},
        {"2 - 6 kHz hiss at -50", 2000, 6000, 20, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto caps = vantrel_board();
        static kvdsp_autosteer_t as;  // large: keep it off the stack
        ASSERT_NO_FATAL_FAILURE(init_autosteer(as, caps));
        kvdsp_autosteer_set_vad(&as, 1);
        const double seconds = 1.5;
        const std::vector<float> talk = speech_like(kFs, seconds, 197, 0.05);
        const std::vector<float> noise = kvr::kit_room::band_noise(seconds, c.lo_hz, c.hi_hz, 198, 0.03);
        auto ch = render(
            caps, {Source{talk, doa_direction(c.talker_az, 0), 1.0}, Source{noise, doa_direction(c.noise_az, 0), 1.0}},
            kFs, talk.size());
        const std::vector<float> in = interleave(ch);
        std::vector<float> out(talk.size());
        int spread_hops = 0;
        for (std::size_t f = 0; f + 128 <= talk.size(); f += 128) {
            kvdsp_autosteer_process(&as, in.data() + 4 * f, kvdsp_interleaved(4), out.data() + f, 1, 128);
            spread_hops += as.spread;
        }
        EXPECT_EQ(spread_hops, 0);
    }
}

// A talker and, once he is held, a burst from elsewhere (a door, a cough: 120 ms of noise 6 dB over his syllables),
// on the Drasken board: the beam stays on him through it and after. While the beam moved toward each refresh's
// strongest peak it swung 60 degrees toward the burst.
TEST(Autosteer, HoldsTheTalkerThroughABurstFromElsewhere) {
    const auto caps = drasken_board();
    static kvdsp_autosteer_t as;  // large: keep it off the stack
    ASSERT_NO_FATAL_FAILURE(init_autosteer(as, caps));
    const double seconds = 3.0, burst_at = 2.0;
    const Vec3 truth = doa_direction(35, 0), elsewhere = doa_direction(-45, 0);
    const std::vector<float> talk = speech_like(kFs, seconds, 191, 0.05);
    std::vector<float> burst(static_cast<std::size_t>(seconds * kFs), 0.0f);
    const std::vector<float> noise = pink_noise(kFs, 0.12, 194, 0.1);
    std::copy(noise.begin(), noise.end(), burst.begin() + static_cast<std::ptrdiff_t>(burst_at * kFs));
    auto ch = render(caps, {Source{talk, truth, 1.0}, Source{burst, elsewhere, 1.0}}, kFs, talk.size());
    for (std::size_t k = 0; k < 4; ++k) ch[k] = add(ch[k], white_noise(kFs, seconds, 193 + k, 0.0005));
    const std::vector<float> in = interleave(ch);
    std::vector<float> out(talk.size());
    double worst = 0.0;
    const auto burst_frame = static_cast<std::size_t>(burst_at * kFs);
    for (std::size_t f = 0; f + 128 <= talk.size(); f += 128) {
        kvdsp_autosteer_process(&as, in.data() + 4 * f, kvdsp_interleaved(4), out.data() + f, 1, 128);
        if (f == burst_frame / 128 * 128) {
            ASSERT_LE(angle_to(as.steer, truth), 12.0);  // held before the burst
        }
        if (f >= burst_frame) worst = std::max(worst, angle_to(as.steer, truth));
    }
    EXPECT_LE(worst, 15.0);
}

}  // namespace

#include "dsp/autosteer_lite.h"

namespace {

TEST(AutosteerLite, SwitchesToTheTalkersBeamWithoutAJump) {
    struct Case {
        double az;
        int beam;
    } cases[] = {{0, 0}, {92, 2}, {178, 4}, {-50, 7}, {130, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("talker at " + std::to_string(c.az));
        const std::vector<float> talk = speech_like(kFs, 1.5, 211, 0.1);
        auto ch = render(orv_capsules(), {Source{talk, pellavine_direction(c.az, 0), 1.0}}, kFs, talk.size());
        for (std::size_t k = 0; k < 3; ++k) ch[k] = add(ch[k], white_noise(kFs, 1.5, 212 + k, 0.001));
        const std::vector<float> in = interleave(ch);
        kvdsp_autosteer_lite_t asl;
        kvdsp_asl_init(&asl, static_cast<float>(kFs), 0, 1, 2);
        std::vector<float> out(talk.size());
        float max_step = 0.0f;
        for (std::size_t f = 0; f + 128 <= talk.size(); f += 128) {
            kvdsp_asl_process(&asl, in.data() + 3 * f, kvdsp_interleaved(3), out.data() + f, 1, 128);
            if (f > 0) max_step = std::max(max_step, std::fabs(out[f] - out[f - 1]));
        }
        EXPECT_EQ(asl.current, c.beam);
        EXPECT_LT(max_step, 0.2f);  // cross-faded: no step at a block edge larger than the signal's own slope
    }
}

}  // namespace
