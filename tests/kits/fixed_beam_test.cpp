// Linear beams reproduce their analytic polar patterns on plane waves over the ideal capsule models:
// first-order patterns on W/G pairs, steered patterns on the Pellavine and Orv capsules, delay-and-sum on
// the spaced camera boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/fixed_beam.h"
#include "dsp/postfilter.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;
constexpr double kPi = 3.14159265358979323846;

// Gain of a beam toward one plane-wave source: the least-squares factor between the output and the source.
template <typename Run>
double gain_toward(const std::vector<Capsule>& caps, const Vec3& dir, Run run) {
    const double fs = 48000;
    const std::vector<float> src = white_noise(fs, 0.05, 3);
    const auto chans = render(caps, {Source{src, dir, 1.0}}, fs, src.size());
    const std::vector<float> in = interleave(chans);
    std::vector<float> out(src.size());
    run(in, static_cast<int>(caps.size()), out);
    return regress_gain(out, src, 0, src.size());
}

TEST(FixedBeam, PairPatternsFollowTheirFirstOrderFormulas) {
    struct Case {
        const char* name;
        int pattern;  // -1 = anti-cardioid
        double a;
    } cases[] = {{"omni", KVDSP_PAT_OMNI, 1.0},
                 {"cardioid", KVDSP_PAT_CARDIOID, 0.5},
                 {"supercardioid", KVDSP_PAT_SUPERCARDIOID, 0.366},
                 {"hypercardioid", KVDSP_PAT_HYPERCARDIOID, 0.25},
                 {"figure-eight", KVDSP_PAT_FIGURE8, 0.0},
                 {"anti-cardioid", -1, 0.5}};
    const Vec3 look{0, 0, 1};
    for (const Case& c : cases) {
        for (int deg = 0; deg < 360; deg += 30) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(deg) + " deg");
            const double th = deg * kPi / 180.0;
            const Vec3 dir{std::sin(th), 0.0, std::cos(th)};
            kvdsp_pair_beam_t b;
            if (c.pattern < 0)
                kvdsp_pair_beam_init_anti(&b, 0, 1);
            else
                kvdsp_pair_beam_init(&b, 0, 1, kvdsp_pattern_omni_weight(c.pattern));
            const double g =
                gain_toward(wg_pair(look), dir, [&](const std::vector<float>& in, int ch, std::vector<float>& out) {
                    kvdsp_pair_beam_process(&b, in.data(), kvdsp_interleaved(ch), out.data(), 1,
                                            static_cast<int>(out.size()));
                });
            const double expected = c.pattern < 0 ? 0.5 * (1.0 - std::cos(th)) : c.a + (1.0 - c.a) * std::cos(th);
            EXPECT_NEAR(g, expected, 2e-3);
        }
    }
}

TEST(FixedBeam, OutOfRangePatternIsTheCardioid) {
    EXPECT_FLOAT_EQ(kvdsp_pattern_omni_weight(7), 0.5f);
    EXPECT_FLOAT_EQ(kvdsp_pattern_omni_weight(-1), 0.5f);
}

TEST(FixedBeam, SteeredPatternOnPellavineAndOrvCapsules) {
    struct Case {
        const char* name;
        bool planar;
        float a, steer_az, steer_el;
        double src_az, src_el;
    } cases[] = {
        {"cardioid ahead, source ahead", false, 0.5f, 0, 0, 0, 0},
        {"cardioid ahead, source left", false, 0.5f, 0, 0, 90, 0},
        {"cardioid ahead, source behind", false, 0.5f, 0, 0, 180, 0},
        {"cardioid at 90 (left), source left", false, 0.5f, 90, 0, 90, 0},
        {"cardioid at 90 (left), source right", false, 0.5f, 90, 0, 270, 0},
        {"stereo left +45, source at -45", false, 0.5f, 45, 0, -45, 0},
        {"cardioid up 30, source up 30 at 200", false, 0.5f, 200, 30, 200, 30},
        {"hypercardioid at 120, source at 60 up 20", false, 0.25f, 120, 0, 60, 20},
        {"Orv supercardioid ahead, source at 135", true, 0.366f, 0, 0, 135, 0},
        {"Orv cardioid at 300, source at 300", true, 0.5f, 300, 0, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto caps = c.planar ? orv_capsules() : pellavine_capsules();
        kvdsp_steered_t s;
        kvdsp_steered_init(&s, 0, 1, 2, c.planar ? -1 : 3);
        kvdsp_steered_set(&s, c.a, c.steer_az, c.steer_el);
        const Vec3 src = pellavine_direction(c.src_az, c.src_el);
        const Vec3 look = pellavine_direction(c.steer_az, c.planar ? 0.0 : c.steer_el);
        double cosang = src[0] * look[0] + src[1] * look[1] + (c.planar ? 0.0 : src[2] * look[2]);
        const double g = gain_toward(caps, src, [&](const std::vector<float>& in, int ch, std::vector<float>& out) {
            kvdsp_steered_process(&s, in.data(), kvdsp_interleaved(ch), out.data(), 1, static_cast<int>(out.size()));
        });
        EXPECT_NEAR(g, c.a + (1.0 - c.a) * cosang, 2e-3);
    }
}

TEST(FixedBeam, PlanarAndInterleavedBlocksGiveTheSameOutput) {
    const auto chans = render(pellavine_capsules(),
                              {Source{white_noise(48000, 0.01, 5), pellavine_direction(30, 10), 1.0}}, 48000, 128);
    std::vector<float> planar;
    for (const auto& c : chans) planar.insert(planar.end(), c.begin(), c.end());
    const std::vector<float> inter = interleave(chans);
    kvdsp_steered_t s;
    kvdsp_steered_init(&s, 0, 1, 2, 3);
    kvdsp_steered_set(&s, 0.5f, 30, 10);
    std::vector<float> a(128), b(128);
    kvdsp_steered_process(&s, planar.data(), kvdsp_planar(128), a.data(), 1, 128);
    kvdsp_steered_process(&s, inter.data(), kvdsp_interleaved(4), b.data(), 1, 128);
    EXPECT_EQ(a, b);
}

// Array factor of delay-and-sum for a sine of freq from direction src when steered to look (what an ideal
// fractional delay would give; the engine's linear interpolation stays within a fraction of a dB below 4 kHz).
double das_expected_db(const std::vector<Capsule>& caps, const Vec3& look, const Vec3& src, double freq) {
    const double fs = 48000, c = 343;
    std::vector<double> tl, w;
    double tmin = 1e30, wsum = 0;
    for (const Capsule& k : caps) {
        const double t = (look[0] * k.pos_m[0] + look[1] * k.pos_m[1] + look[2] * k.pos_m[2]) / c * fs;
        tl.push_back(t);
        tmin = std::min(tmin, t);
        double g = 1.0;
        if (k.kind == Directivity::Cardioid)
            g = std::max(0.05, 0.5 * (1 + look[0] * k.axis[0] + look[1] * k.axis[1] + look[2] * k.axis[2]));
        w.push_back(g);
        wsum += g;
    }
    std::complex<double> acc = 0;
    for (std::size_t i = 0; i < caps.size(); ++i) {
        const Capsule& k = caps[i];
        const double adv = (src[0] * k.pos_m[0] + src[1] * k.pos_m[1] + src[2] * k.pos_m[2]) / c * fs;
        double dirg = 1.0;
        if (k.kind == Directivity::Cardioid)
            dirg = 0.5 * (1 + src[0] * k.axis[0] + src[1] * k.axis[1] + src[2] * k.axis[2]);
        const double phase = 2 * kPi * freq / fs * (adv - (tl[i] - tmin));
        acc += w[i] / wsum * dirg * std::polar(1.0, phase);
    }
    return 20 * std::log10(std::abs(acc));
}

TEST(FixedBeam, DelayAndSumFollowsTheArrayFactorOnTheCameraBoards) {
    struct Case {
        const char* name;
        bool drasken;
        double look_az, look_el, src_az, src_el, freq;
    } cases[] = {
        {"Drasken on axis 1 kHz", true, 30, 10, 30, 10, 1000},
        {"Drasken on axis 3 kHz", true, -40, 0, -40, 0, 3000},
        {"Drasken 60 deg off at 3 kHz", true, 0, 0, 60, 0, 3000},
        {"Drasken 90 deg off at 2 kHz", true, -20, 0, 70, 0, 2000},
        {"Vantrel board ahead, source ahead", false, 0, 0, 0, 0, 2000},
        {"Vantrel board at 40, source at -50 up 20", false, 40, 0, -50, 20, 3500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto caps = c.drasken ? drasken_board() : vantrel_board();
        float pos[4][3], dir[4][3];
        uint8_t card[4];
        int idx[4];
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 3; ++k) {
                pos[i][k] = static_cast<float>(caps[i].pos_m[k]);
                dir[i][k] = static_cast<float>(caps[i].axis[k]);
            }
            card[i] = caps[i].kind == Directivity::Cardioid;
            idx[i] = i;
        }
        kvdsp_das_t das;
        ASSERT_EQ(kvdsp_das_init(&das, 48000, 4, pos, dir, card, idx, 343.0f), 0);
        float u[3];
        kvdsp_doa_direction(static_cast<float>(c.look_az), static_cast<float>(c.look_el), u);
        kvdsp_das_steer(&das, u);
        const std::vector<float> src = sine(48000, 0.1, c.freq, 0.1);
        const auto chans = render(caps, {Source{src, doa_direction(c.src_az, c.src_el), 1.0}}, 48000, src.size());
        const std::vector<float> in = interleave(chans);
        std::vector<float> out(src.size());
        for (std::size_t f = 0; f < out.size(); f += 128)
            kvdsp_das_process(&das, in.data() + f * 4, kvdsp_interleaved(4), out.data() + f, 1,
                              static_cast<int>(std::min<std::size_t>(128, out.size() - f)));
        const double got = power_db(out, 1024, out.size()) - power_db(src, 1024, src.size());
        EXPECT_NEAR(
            got, das_expected_db(caps, doa_direction(c.look_az, c.look_el), doa_direction(c.src_az, c.src_el), c.freq),
            0.4);
    }
}

// The delay-and-sum as its definition reads, sample by sample on an unbounded history: each input delayed by
// d_int + d_frac (linear interpolation), weighted, summed in input order.
std::vector<float> das_reference(const kvdsp_das_t& das, const std::vector<float>& in, int n_ch, std::size_t frames) {
    std::vector<float> out(frames);
    auto x = [&](int i, long t) { return t < 0 ? 0.0f : in[static_cast<std::size_t>(t) * n_ch + das.idx[i]]; };
    for (std::size_t f = 0; f < frames; ++f) {
        float acc = 0.0f;
        for (int i = 0; i < das.n; ++i) {
            const float c0 = das.w[i] * (1.0f - das.d_frac[i]), c1 = das.w[i] * das.d_frac[i];
            const long t = static_cast<long>(f) - das.d_int[i];
            acc += c0 * x(i, t) + c1 * x(i, t - 1);
        }
        out[f] = acc;
    }
    return out;
}

TEST(FixedBeam, DelayAndSumMatchesItsDefinitionExactly) {
    // Input counts odd and even, delays shorter and longer than a block, blocks of several sizes (shorter
    // than the longest delay, longer than one chunk), interleaved and planar blocks, strided output.
    struct Case {
        const char* name;
        int n, n_ch;
        double spacing_m;
        float az, el;
        std::vector<int> blocks;
        bool planar;
        int out_stride;
    } cases[] = {
        {"1 input", 1, 1, 0.0, 0, 0, {128, 128}, false, 1},
        {"2 inputs 1 m apart, short blocks", 2, 3, 1.0, 70, 0, {7, 30, 128, 200, 5, 64}, false, 1},
        {"3 inputs, planar", 3, 3, 0.05, -40, 20, {128, 128, 128}, true, 1},
        {"5 of 8 channels, strided output", 5, 8, 0.03, 25, -10, {128, 77, 300, 128}, false, 2},
        {"8 inputs, 0.8 m line", 8, 8, 0.1, 89, 0, {40, 128, 256, 3}, false, 1},
        {"7 inputs, planar, short blocks", 7, 7, 0.04, -60, 10, {100, 28, 128, 9}, true, 1},
        {"16 inputs, every channel", 16, 16, 0.02, 35, 30, {128, 50, 128}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float pos[16][3] = {}, dir[16][3] = {};
        uint8_t card[16] = {};
        int idx[16];
        for (int i = 0; i < c.n; ++i) {
            pos[i][0] = static_cast<float>(c.spacing_m * i);
            pos[i][1] = static_cast<float>(0.01 * (i % 3));
            dir[i][2] = 1.0f;
            card[i] = i % 2;
            idx[i] = (c.n_ch - 1 - 2 * i + 4 * c.n_ch) % c.n_ch;  // scattered channels
        }
        kvdsp_das_t das;
        ASSERT_EQ(kvdsp_das_init(&das, 48000, c.n, pos, dir, card, idx, 343.0f), 0);
        float u[3];
        kvdsp_doa_direction(c.az, c.el, u);
        kvdsp_das_steer(&das, u);
        std::size_t frames = 0;
        for (int b : c.blocks) frames += static_cast<std::size_t>(b);
        std::vector<float> in(frames * c.n_ch);
        const std::vector<float> noise = white_noise(48000, static_cast<double>(frames) / 48000 + 0.01, 17, 0.3);
        for (std::size_t k = 0; k < in.size(); ++k)
            in[k] = noise[k % noise.size()] * (1.0f + 0.01f * static_cast<float>(k % 7));
        std::vector<float> out(frames * c.out_stride, -99.0f);
        std::size_t at = 0;
        for (int b : c.blocks) {
            std::vector<float> block(static_cast<std::size_t>(b) * c.n_ch);
            for (int f = 0; f < b; ++f)
                for (int ch = 0; ch < c.n_ch; ++ch) {
                    const float v = in[(at + f) * c.n_ch + ch];
                    if (c.planar)
                        block[static_cast<std::size_t>(ch) * b + f] = v;
                    else
                        block[static_cast<std::size_t>(f) * c.n_ch + ch] = v;
                }
            kvdsp_das_process(&das, block.data(), c.planar ? kvdsp_planar(b) : kvdsp_interleaved(c.n_ch),
                              out.data() + at * c.out_stride, c.out_stride, b);
            at += static_cast<std::size_t>(b);
        }
        const std::vector<float> ref = das_reference(das, in, c.n_ch, frames);
        int max_delay = 0;
        for (int i = 0; i < c.n; ++i) max_delay = std::max(max_delay, das.d_int[i]);
        if (c.spacing_m >= 0.1) {
            EXPECT_GT(max_delay, 64 / 2);  // the long-delay cases really reach back
        }
        for (std::size_t f = 0; f < frames; ++f) {
            ASSERT_EQ(out[f * c.out_stride], ref[f]) << "frame " << f;
            if (c.out_stride > 1) {
                ASSERT_EQ(out[f * c.out_stride + 1], -99.0f);  // gaps untouched
            }
        }
    }
}

// The shotgun kernel (cardioids formed from six interleaved channels, delay-and-sum, post-filter in one pass)
// gives exactly what forming the cardioids and running the generic delay-and-sum and post-filter gives: at
// each rate (48 kHz takes the kernel with the delays built in), with blocks on and off the post-filter's
// sub-block grid (the kernel hands those to the generic route and must pick the state up again after them).
TEST(FixedBeam, ShotgunKernelEqualsTheDelayAndSumOfItsCardioids) {
    struct Case {
        const char* name;
        float fs;
        bool post_filter, side_chain;
        std::vector<int> blocks;
    } cases[] = {
        {"48 kHz, beam only", 48000, false, false, {128, 128, 128, 128}},
        {"48 kHz, post-filter", 48000, true, false, {128, 128, 128, 128, 128, 128}},
        {"48 kHz, side-chain post-filter, blocks off the grid", 48000, true, true, {128, 45, 128, 19, 64, 128, 96, 3}},
        {"32 kHz, beam only, short blocks", 32000, false, false, {128, 7, 128, 32, 128}},
        {"16 kHz, post-filter", 16000, true, false, {128, 128, 33, 31, 128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The barrel: three cardioids 25 mm apart along the look axis, pair 1 in front.
        const float pos[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.025f}, {0.0f, 0.0f, -0.050f}};
        const int idx[3] = {0, 1, 2};
        kvdsp_das_t fused, ref;
        ASSERT_EQ(kvdsp_das_init(&fused, c.fs, 3, pos, nullptr, nullptr, idx, 343.0f), 0);
        ASSERT_EQ(kvdsp_das_init(&ref, c.fs, 3, pos, nullptr, nullptr, idx, 343.0f), 0);
        if (c.fs == 48000) {
            EXPECT_EQ(fused.d_int[0], 6);
            EXPECT_EQ(fused.d_int[1], 3);
        }
        kvdsp_postfilter_t pf_fused, pf_ref;
        kvdsp_pf_init(&pf_fused, c.fs, 1.2f, c.side_chain);
        kvdsp_pf_init(&pf_ref, c.fs, 1.2f, c.side_chain);
        std::size_t frames = 0;
        for (int b : c.blocks) frames += static_cast<std::size_t>(b);
        // W and G of each pair: a common talker plus noise of its own on each channel.
        const double seconds = static_cast<double>(frames) / c.fs + 0.01;
        const std::vector<float> talk = speech_like(c.fs, seconds, 61, 0.1);
        std::vector<float> in(frames * 6);
        for (int ch = 0; ch < 6; ++ch) {
            const std::vector<float> noise = white_noise(c.fs, seconds, 62 + static_cast<std::uint32_t>(ch), 0.05);
            for (std::size_t f = 0; f < frames; ++f) in[f * 6 + static_cast<std::size_t>(ch)] = talk[f] + noise[f];
        }
        std::vector<float> out(frames), want(frames), beam(frames);
        std::size_t at = 0;
        for (int b : c.blocks) {
            const float* block = in.data() + at * 6;
            kvdsp_das_shotgun_process(&fused, c.post_filter ? &pf_fused : nullptr, block, out.data() + at, b);
            std::vector<float> planar(static_cast<std::size_t>(3 * b)), back(static_cast<std::size_t>(b));
            for (int f = 0; f < b; ++f) {
                const float* p = block + 6 * f;
                for (int i = 0; i < 3; ++i)
                    planar[static_cast<std::size_t>(i * b + f)] = 0.5f * (p[2 * i] + p[2 * i + 1]);
                back[static_cast<std::size_t>(f)] = 0.5f * (p[0] - p[1]);
            }
            kvdsp_das_process(&ref, planar.data(), kvdsp_planar(b), want.data() + at, 1, b);
            std::copy_n(want.data() + at, b, beam.data() + at);
            if (c.post_filter) kvdsp_pf_process(&pf_ref, want.data() + at, 1, back.data(), 1, want.data() + at, 1, b);
            at += static_cast<std::size_t>(b);
        }
        double changed = 0.0;
        for (std::size_t f = 0; f < frames; ++f) {
            ASSERT_EQ(out[f], want[f]) << "frame " << f;
            changed = std::max(changed, static_cast<double>(std::fabs(want[f] - beam[f])));
        }
        if (c.post_filter) {
            EXPECT_GT(changed, 1e-3);  // the post-filter acted
        }
    }
}

TEST(FixedBeam, DelayAndSumRefusesBadGeometry) {
    float pos[2][3] = {{0, 0, 0}, {NAN, 0, 0}};
    int idx[2] = {0, 1};
    kvdsp_das_t das;
    EXPECT_EQ(kvdsp_das_init(&das, 48000, 2, pos, nullptr, nullptr, idx, 343.0f), -1);
    EXPECT_EQ(kvdsp_das_init(&das, 48000, 0, pos, nullptr, nullptr, idx, 343.0f), -1);
    EXPECT_EQ(kvdsp_das_init(&das, 48000, 17, pos, nullptr, nullptr, idx, 343.0f), -1);
}

}  // namespace
