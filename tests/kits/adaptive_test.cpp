// Adaptive and nonlinear beams on a W/G pair: a rear interferer at least 10 dB lower than in the omni while
// the front talker's level changes by less than 1 dB; the denoiser lowers steady noise in speech pauses by its
// level's depth and is a bit-exact bypass when off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/adaptive_beam.h"
#include "dsp/denoiser.h"
#include "dsp/fixed_beam.h"
#include "dsp/own_voice.h"
#include "dsp/postfilter.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;
constexpr double kFs = 48000;
constexpr double kPi = 3.14159265358979323846;

enum class Mode { Adaptive, AdaptiveSpeechFocus, AdaptiveAntiPlosive, CardioidPostFilter, CardioidPostFilterSideChain };

bool is_post_filter(Mode m) { return m == Mode::CardioidPostFilter || m == Mode::CardioidPostFilterSideChain; }

// Runs a mode on a W/G pair. For the post-filter modes, `parts` (each a W/G pair of one source alone) come
// back through the same gain the mixture received: out = g(t) y(t) sample by sample.
std::vector<float> run_mode(Mode mode, const std::vector<std::vector<float>>& wg,
                            std::vector<std::vector<std::vector<float>>>* parts = nullptr,
                            std::vector<std::vector<float>>* part_out = nullptr) {
    const std::vector<float> in = interleave(wg);
    const int n = static_cast<int>(wg[0].size());
    std::vector<float> out(static_cast<std::size_t>(n));
    if (is_post_filter(mode)) {
        kvdsp_pair_beam_t front, back;
        kvdsp_pair_beam_init(&front, 0, 1, 0.5f);
        kvdsp_pair_beam_init_anti(&back, 0, 1);
        kvdsp_postfilter_t pf;
        kvdsp_pf_init(&pf, static_cast<float>(kFs), 1.0f, mode == Mode::CardioidPostFilterSideChain);
        std::vector<float> y(static_cast<std::size_t>(n)), b(128);
        for (int f = 0; f < n; f += 128) {
            const int m = std::min(128, n - f);
            kvdsp_pair_beam_process(&front, in.data() + 2 * f, kvdsp_interleaved(2), y.data() + f, 1, m);
            kvdsp_pair_beam_process(&back, in.data() + 2 * f, kvdsp_interleaved(2), b.data(), 1, m);
            kvdsp_pf_process(&pf, y.data() + f, 1, b.data(), 1, out.data() + f, 1, m);
        }
        if (parts && part_out) {
            double g = 1.0;
            for (const auto& p : *parts) {
                std::vector<float> o(static_cast<std::size_t>(n));
                for (std::size_t t = 0; t < o.size(); ++t) {
                    if (std::fabs(y[t]) > 1e-9f) g = out[t] / y[t];
                    o[t] = static_cast<float>(g * 0.5 * (p[0][t] + p[1][t]));
                }
                part_out->push_back(o);
            }
        }
        return out;
    }
    const int variant = mode == Mode::Adaptive              ? KVDSP_AB_PLAIN
                        : mode == Mode::AdaptiveSpeechFocus ? KVDSP_AB_SPEECH_FOCUS
                                                            : KVDSP_AB_ANTI_PLOSIVE;
    kvdsp_adaptive_beam_t ab;
    kvdsp_ab_init(&ab, static_cast<float>(kFs), variant, 0, 1, -1);
    for (int f = 0; f < n; f += 128)
        kvdsp_ab_process(&ab, in.data() + 2 * f, kvdsp_interleaved(2), out.data() + f, 1, std::min(128, n - f));
    return out;
}

TEST(AdaptiveAndNonlinearBeams, RearInterfererTenDbDownTalkerWithinOneDb) {
    struct Case {
        const char* name;
        Mode mode;
        double interferer_deg;
        bool noise;  // interferer: pink noise, else a second talker
    } cases[] = {
        {"adaptive, noise at 100 deg", Mode::Adaptive, 100, true},
        {"adaptive, noise at 135 deg", Mode::Adaptive, 135, true},
        {"adaptive, talker at 110 deg", Mode::Adaptive, 110, false},
        {"adaptive speech focus, talker at 95 deg", Mode::AdaptiveSpeechFocus, 95, false},
        {"adaptive anti-plosive, noise at 120 deg", Mode::AdaptiveAntiPlosive, 120, true},
        {"cardioid + post-filter, noise at 120 deg", Mode::CardioidPostFilter, 120, true},
        {"cardioid + post-filter, noise at 180 deg", Mode::CardioidPostFilter, 180, true},
        {"cardioid + side-chain post-filter, noise at 130 deg", Mode::CardioidPostFilterSideChain, 130, true},
    };
    const double seconds = 3.0;
    const std::vector<float> talk = speech_like(kFs, seconds, 81, 0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> intf =
            c.noise ? pink_noise(kFs, seconds, 82, 0.02) : speech_like(kFs, seconds, 83, 0.02);
        const double th = c.interferer_deg * kPi / 180.0;
        const Vec3 intf_dir{std::sin(th), 0, std::cos(th)};
        const auto talk_wg = render(wg_pair({0, 0, 1}), {Source{talk, {0, 0, 1}, 1.0}}, kFs, talk.size());
        const auto intf_wg = render(wg_pair({0, 0, 1}), {Source{intf, intf_dir, 1.0}}, kFs, talk.size());
        const std::vector<std::vector<float>> wg = {add(talk_wg[0], intf_wg[0]), add(talk_wg[1], intf_wg[1])};
        std::vector<std::vector<std::vector<float>>> parts = {talk_wg, intf_wg};
        std::vector<std::vector<float>> part_out;
        const std::vector<float> out = run_mode(c.mode, wg, &parts, &part_out);
        const std::size_t from = static_cast<std::size_t>(1.0 * kFs), to = talk.size();
        // The omni holds talker and interferer at gain 1: compare the output's parts with them.
        double talk_db = 0.0, intf_db = 0.0;
        if (is_post_filter(c.mode)) {
            talk_db = power_db(part_out[0], from, to) - power_db(talk, from, to);
            intf_db = power_db(part_out[1], from, to) - power_db(intf, from, to);
        } else {
            // Linear given its coefficient, and exact on the look axis: the talker passes with gain 1, so the
            // rest of the output is the interferer.
            const double g_talk = regress_gain(out, talk, from, to);
            std::vector<float> residual(out.size());
            for (std::size_t t = 0; t < out.size(); ++t) residual[t] = static_cast<float>(out[t] - g_talk * talk[t]);
            talk_db = 20.0 * std::log10(g_talk);
            intf_db = power_db(residual, from, to) - power_db(intf, from, to);
        }
        EXPECT_NEAR(talk_db, 0.0, 1.0);
        EXPECT_LE(intf_db, -10.0);
    }
}

TEST(AdaptiveBeam, LookAxisIsDistortionlessAndResetReturnsToTheCardioid) {
    const std::vector<float> talk = speech_like(kFs, 1.0, 91, 0.1);
    const auto wg = render(wg_pair({0, 0, 1}), {Source{talk, {0, 0, 1}, 1.0}}, kFs, talk.size());
    const std::vector<float> out = run_mode(Mode::Adaptive, wg);
    for (std::size_t t = 0; t < out.size(); ++t) ASSERT_NEAR(out[t], talk[t], 1e-6f) << t;

    kvdsp_adaptive_beam_t ab;
    kvdsp_ab_init(&ab, 48000.0f, 99 /* unknown variant: plain */, 0, 1, -1);
    EXPECT_EQ(ab.variant, KVDSP_AB_PLAIN);
    ab.beta = 0.7f;
    kvdsp_ab_reset(&ab);
    EXPECT_EQ(ab.beta, 0.0f);
}

TEST(AdaptiveBeam, AmbientVariantLearnsToRemoveTheWearerOnly) {
    // Wearer on the look axis (the mouth), a far talker at the side: the ambient beam keeps the far talker and
    // drops the wearer.
    const double seconds = 3.0;
    const std::vector<float> wearer = speech_like(kFs, seconds, 101, 0.1), far = speech_like(kFs, seconds, 102, 0.05);
    const auto wg =
        render(wg_pair({0, 0, 1}), {Source{wearer, {0, 0, 1}, 1.0}, Source{far, {1, 0, 0}, 1.0}}, kFs, wearer.size());
    const std::vector<float> in = interleave(wg);
    kvdsp_adaptive_beam_t ab;
    kvdsp_ab_init(&ab, static_cast<float>(kFs), KVDSP_AB_AMBIENT, 0, 1, -1);
    std::vector<float> out(wearer.size());
    for (std::size_t f = 0; f < out.size(); f += 128)
        kvdsp_ab_process(&ab, in.data() + 2 * f, kvdsp_interleaved(2), out.data() + f, 1,
                         static_cast<int>(std::min<std::size_t>(128, out.size() - f)));
    const std::size_t from = static_cast<std::size_t>(1.0 * kFs);
    EXPECT_LE(std::fabs(regress_gain(out, wearer, from, out.size())), 0.05);  // wearer < -26 dB
    EXPECT_GE(std::fabs(regress_gain(out, far, from, out.size())), 0.3);      // far talker kept (about -6 dB)
}

TEST(Denoiser, LowersSteadyNoiseInPausesByItsDepth) {
    struct Case {
        int level;
        double min_db, max_db;
    } cases[] = {{KVDSP_AI_SMALL, 4.0, 7.0}, {KVDSP_AI_MEDIUM, 9.0, 13.0}, {KVDSP_AI_LARGE, 12.0, 19.0}};
    const double seconds = 4.0;
    // At the top and the bottom rate the kits run (at a quarter of 16 kHz the parallel form's control cannot
    // hold the high band: it is measured at the full rate there).
    for (const double fs : {kFs, 16000.0}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(fs)) + " Hz");
        // Phrases of syllables with pauses between them: 1.4-2.0 s and 2.8-3.4 s are silent. The noise is measured
        // in the pauses from 0.2 s after the phrase ends (the gain's release), speech over the rest.
        std::vector<float> talk = speech_like(fs, seconds, 111, 0.1);
        std::vector<std::uint8_t> pause(talk.size(), 0);
        for (const auto& p : {std::pair<double, double>{1.4, 2.0}, {2.8, 3.4}}) {
            const std::size_t a = static_cast<std::size_t>(p.first * fs), b = static_cast<std::size_t>(p.second * fs);
            for (std::size_t t = a; t < b; ++t) {
                talk[t] = 0.0f;
                pause[t] = t >= a + static_cast<std::size_t>(0.2 * fs);
            }
        }
        const std::vector<float> noise = pink_noise(fs, seconds, 112, 0.02);
        const std::vector<float> x = add(talk, noise);
        // The post form measures the audio itself; the parallel form measures a control that is the same signal
        // (at a quarter of the rate, or at the full rate at 16 kHz), so both must reach the level's depth.
        for (const bool parallel : {false, true})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(parallel ? "parallel" : "post") + ", level " + std::to_string(c.level));
                kvdsp_denoiser_t dn;
                kvdsp_dn_init(&dn, static_cast<float>(fs), c.level);
                std::vector<float> out(x.size());
                for (std::size_t f = 0; f < x.size(); f += 128) {
                    const int m = static_cast<int>(std::min<std::size_t>(128, x.size() - f));
                    if (parallel)
                        kvdsp_dn_process_parallel(&dn, x.data() + f, 1, x.data() + f, 1, out.data() + f, 1, m);
                    else
                        kvdsp_dn_process(&dn, x.data() + f, 1, out.data() + f, 1, m);
                }
                const double drop =
                    db(masked_power(x, pause, true, 0, x.size()) / masked_power(out, pause, true, 0, x.size()));
                EXPECT_GE(drop, c.min_db);
                EXPECT_LE(drop, c.max_db);
                const std::size_t from = static_cast<std::size_t>(0.5 * fs);
                EXPECT_GE(20.0 * std::log10(regress_gain(out, talk, from, x.size())), -3.0);  // speech kept
            }
    }
}

TEST(Denoiser, OffAndUnknownLevelsAreBitExactBypass) {
    const std::vector<float> x = add(speech_like(kFs, 0.5, 121, 0.1), white_noise(kFs, 0.5, 122, 0.01));
    for (int level : {static_cast<int>(KVDSP_AI_OFF), 4, -1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        kvdsp_denoiser_t dn;
        kvdsp_dn_init(&dn, static_cast<float>(kFs), level);
        std::vector<float> out(x.size(), -1.0f), inplace = x;
        kvdsp_dn_process(&dn, x.data(), 1, out.data(), 1, static_cast<int>(x.size()));
        kvdsp_dn_process(&dn, inplace.data(), 1, inplace.data(), 1, static_cast<int>(x.size()));
        EXPECT_EQ(0, std::memcmp(out.data(), x.data(), x.size() * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(inplace.data(), x.data(), x.size() * sizeof(float)));
    }
}

TEST(Denoiser, ParallelFormAtALowRateMeasuresItsControlAsThePostFormMeasuresTheAudio) {
    // At 16 kHz the control runs through a full-rate splitter of its own, sampled where the post form samples
    // the audio's bands: with the audio itself as the control, both forms give the same samples, and finite
    // ones (a quarter-rate splitter there has its high band past the Nyquist frequency and diverges).
    const double fs = 16000;
    const std::vector<float> x = add(speech_like(fs, 2.0, 141, 0.1), pink_noise(fs, 2.0, 142, 0.02));
    kvdsp_denoiser_t post, par;
    kvdsp_dn_init(&post, static_cast<float>(fs), KVDSP_AI_MEDIUM);
    kvdsp_dn_init(&par, static_cast<float>(fs), KVDSP_AI_MEDIUM);
    std::vector<float> a(x.size()), b(x.size());
    for (std::size_t f = 0; f < x.size(); f += 128) {
        const int m = static_cast<int>(std::min<std::size_t>(128, x.size() - f));
        kvdsp_dn_process(&post, x.data() + f, 1, a.data() + f, 1, m);
        kvdsp_dn_process_parallel(&par, x.data() + f, 1, x.data() + f, 1, b.data() + f, 1, m);
    }
    for (std::size_t t = 0; t < x.size(); ++t) ASSERT_TRUE(std::isfinite(b[t])) << "sample " << t;
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    EXPECT_LT(power(b, 0, b.size()), 0.95 * power(x, 0, x.size()));  // it did reduce something
}

TEST(Denoiser, ParallelGainsComeFromTheControlSignal) {
    // Control = noisy omni, audio = the same speech without noise: the pauses of the audio are silent, and its
    // speech is shaped by gains the control's noise decides (so it is not passed untouched); at a rate whose
    // control is measured at a quarter of it and at one whose control is measured at the full rate.
    const double seconds = 2.0;
    for (const double fs : {kFs, 16000.0}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(fs)) + " Hz");
        const std::vector<float> talk = speech_like(fs, seconds, 131, 0.1);
        const std::vector<float> ctrl = add(talk, pink_noise(fs, seconds, 132, 0.05));
        kvdsp_denoiser_t dn;
        kvdsp_dn_init(&dn, static_cast<float>(fs), KVDSP_AI_MEDIUM);
        std::vector<float> out(talk.size());
        kvdsp_dn_process_parallel(&dn, ctrl.data(), 1, talk.data(), 1, out.data(), 1, static_cast<int>(talk.size()));
        const std::size_t from = static_cast<std::size_t>(1.0 * fs);
        const double g = regress_gain(out, talk, from, talk.size());
        EXPECT_LT(g, 0.97);
        EXPECT_GT(g, 0.5);
    }
}

}  // namespace

namespace {

TEST(AdaptiveBeam, ThreeMicVariantNullsAFrontTalkerAndKeepsTheMouth) {
    // Temple capsules: W, Z toward the mouth (below), Y toward the front. The far talker ahead is nulled with
    // both coefficients; the wearer's mouth is on the look axis and passes unchanged.
    const double seconds = 3.0;
    const std::vector<float> wearer = speech_like(kFs, seconds, 221, 0.1), far = pink_noise(kFs, seconds, 222, 0.02);
    const Vec3 mouth{0, -1, 0}, ahead{0.3, 0, 0.954};
    std::vector<Capsule> caps = {Capsule{{0, 0, 0}, mouth, Directivity::Omni},
                                 Capsule{{0, 0, 0}, {0, 0, 1}, Directivity::Figure8},
                                 Capsule{{0, 0, 0}, mouth, Directivity::Figure8}};
    const auto ch = render(caps, {Source{wearer, mouth, 1.0}, Source{far, ahead, 1.0}}, kFs, wearer.size());
    const std::vector<float> in = interleave(ch);  // columns W, Y, Z
    kvdsp_adaptive_beam_t ab;
    kvdsp_ab_init(&ab, static_cast<float>(kFs), KVDSP_AB_THREE_MIC, 0, 2, 1);
    ASSERT_EQ(ab.variant, KVDSP_AB_THREE_MIC);
    std::vector<float> out(wearer.size());
    for (std::size_t f = 0; f < out.size(); f += 128)
        kvdsp_ab_process(&ab, in.data() + 3 * f, kvdsp_interleaved(3), out.data() + f, 1,
                         static_cast<int>(std::min<std::size_t>(128, out.size() - f)));
    const std::size_t from = static_cast<std::size_t>(1.0 * kFs);
    const double g = regress_gain(out, wearer, from, out.size());
    std::vector<float> residual(out.size());
    for (std::size_t t = 0; t < out.size(); ++t) residual[t] = static_cast<float>(out[t] - g * wearer[t]);
    EXPECT_NEAR(20.0 * std::log10(g), 0.0, 1.0);
    EXPECT_LE(power_db(residual, from, out.size()) - power_db(far, from, out.size()), -10.0);
}

TEST(AdaptiveBeam, RobustVariantKeepsACoherentTalkerAndLowersIncoherentNoise) {
    const double seconds = 1.5;
    const std::vector<float> talk = speech_like(kFs, seconds, 231, 0.1);
    struct Case {
        const char* name;
        bool talker;
        double min_db, max_db;
    } cases[] = {{"talker on the axis", true, -1.0, 0.5}, {"incoherent noise on W and G", false, -12.0, -8.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<float>> wg;
        if (c.talker)
            wg = render(wg_pair({0, 0, 1}), {Source{talk, {0, 0, 1}, 1.0}}, kFs, talk.size());
        else
            wg = {white_noise(kFs, seconds, 232, 0.05), white_noise(kFs, seconds, 233, 0.05)};
        const std::vector<float> in = interleave(wg);
        kvdsp_adaptive_beam_t plain, robust;
        kvdsp_ab_init(&plain, static_cast<float>(kFs), KVDSP_AB_PLAIN, 0, 1, -1);
        kvdsp_ab_init(&robust, static_cast<float>(kFs), KVDSP_AB_ROBUST, 0, 1, -1);
        std::vector<float> a(talk.size()), b(talk.size());
        for (std::size_t f = 0; f < a.size(); f += 128) {
            const int m = static_cast<int>(std::min<std::size_t>(128, a.size() - f));
            kvdsp_ab_process(&plain, in.data() + 2 * f, kvdsp_interleaved(2), a.data() + f, 1, m);
            kvdsp_ab_process(&robust, in.data() + 2 * f, kvdsp_interleaved(2), b.data() + f, 1, m);
        }
        const std::size_t from = static_cast<std::size_t>(0.5 * kFs);
        const double change = power_db(b, from, b.size()) - power_db(a, from, a.size());
        EXPECT_GE(change, c.min_db);
        EXPECT_LE(change, c.max_db);
    }
}

}  // namespace

namespace {

// The engines carry their sub-block state across calls: any split of the same signal into blocks gives the
// same output as whole 128-frame blocks (up to the rounding of sums gathered in a different order).
// Odd-length and single-frame blocks cross every sub-block and pair boundary at every phase.
TEST(BlockForms, OutputDoesNotDependOnTheBlockLengths) {
    const double seconds = 1.0;
    const std::vector<float> talk = speech_like(kFs, seconds, 241, 0.1);
    const std::vector<float> noise = pink_noise(kFs, seconds, 242, 0.03);
    const auto wg =
        render(wg_pair({0, 0, 1}), {Source{talk, {0, 0, 1}, 1.0}, Source{noise, {1, 0, -1}, 1.0}}, kFs, talk.size());
    // Three columns W, G, Y (Y: a third signal for the three-mic variant).
    const std::vector<float> in = interleave({wg[0], wg[1], add(noise, talk)});
    const std::size_t n = talk.size();
    using Runner = std::function<void(const float* in3, float* out, int frames)>;
    struct Case {
        const char* name;
        std::function<Runner()> make;  // a fresh engine per run
    };
    auto adaptive = [](int variant) {
        return [variant]() -> Runner {
            auto ab = std::make_shared<kvdsp_adaptive_beam_t>();
            kvdsp_ab_init(ab.get(), static_cast<float>(kFs), variant, 0, 1, 2);
            return
                [ab](const float* p, float* o, int m) { kvdsp_ab_process(ab.get(), p, kvdsp_interleaved(3), o, 1, m); };
        };
    };
    const Case cases[] = {
        {"adaptive", adaptive(KVDSP_AB_PLAIN)},
        {"adaptive anti-plosive", adaptive(KVDSP_AB_ANTI_PLOSIVE)},
        {"adaptive ambient", adaptive(KVDSP_AB_AMBIENT)},
        {"adaptive robust", adaptive(KVDSP_AB_ROBUST)},
        {"adaptive three-mic", adaptive(KVDSP_AB_THREE_MIC)},
        {"denoiser",
         []() -> Runner {
             auto dn = std::make_shared<kvdsp_denoiser_t>();
             kvdsp_dn_init(dn.get(), static_cast<float>(kFs), KVDSP_AI_MEDIUM);
             return [dn](const float* p, float* o, int m) { kvdsp_dn_process(dn.get(), p, 3, o, 1, m); };
         }},
        {"denoiser parallel",
         []() -> Runner {
             auto dn = std::make_shared<kvdsp_denoiser_t>();
             kvdsp_dn_init(dn.get(), static_cast<float>(kFs), KVDSP_AI_LARGE);
             return [dn](const float* p, float* o, int m) {
                 kvdsp_dn_process_parallel(dn.get(), p + 2, 3, p, 3, o, 1, m);
             };
         }},
        {"denoiser parallel, full-rate control (16 kHz)",
         []() -> Runner {
             auto dn = std::make_shared<kvdsp_denoiser_t>();
             kvdsp_dn_init(dn.get(), 16000.0f, KVDSP_AI_LARGE);
             return [dn](const float* p, float* o, int m) {
                 kvdsp_dn_process_parallel(dn.get(), p + 2, 3, p, 3, o, 1, m);
             };
         }},
        {"post-filter",
         []() -> Runner {
             auto pf = std::make_shared<kvdsp_postfilter_t>();
             kvdsp_pf_init(pf.get(), static_cast<float>(kFs), 1.2f, 1);
             return [pf](const float* p, float* o, int m) { kvdsp_pf_process(pf.get(), p, 3, p + 1, 3, o, 1, m); };
         }},
    };
    const int lengths[] = {1, 3, 5, 16, 31, 64, 128, 2, 7, 33, 1, 1, 90};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> whole(n), split(n);
        Runner a = c.make(), b = c.make();
        for (std::size_t f = 0; f < n; f += 128)
            a(in.data() + 3 * f, whole.data() + f, static_cast<int>(std::min<std::size_t>(128, n - f)));
        std::size_t f = 0;
        for (int k = 0; f < n; ++k) {
            const int m = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(lengths[k % 13]), n - f));
            b(in.data() + 3 * f, split.data() + f, m);
            f += static_cast<std::size_t>(m);
        }
        double peak = 0.0, diff = 0.0;
        for (std::size_t t = 0; t < n; ++t) {
            peak = std::max(peak, static_cast<double>(std::fabs(whole[t])));
            diff = std::max(diff, static_cast<double>(std::fabs(whole[t] - split[t])));
        }
        EXPECT_GT(peak, 0.01);
        EXPECT_LE(diff, 1e-4 * peak);
    }
}

}  // namespace

namespace {

// The engines take a faster route over whole sub-blocks of contiguous samples: contiguous buffers processed in
// place give the same output as the same signals read from interleaved buffers (the general route), for
// blocks that start on and off sub-block boundaries, and for the parallel denoiser with each control stride.
TEST(BlockForms, ContiguousInPlaceAndStridedBuffersGiveTheSameOutput) {
    const double seconds = 1.0;
    const std::vector<float> talk = speech_like(kFs, seconds, 251, 0.1);
    const std::vector<float> a = add(talk, pink_noise(kFs, seconds, 252, 0.03));  // audio / primary
    const std::vector<float> b = pink_noise(kFs, seconds, 253, 0.05);             // post-filter's back beam
    std::vector<float> c(talk.size());                                            // control / mouth reference
    for (std::size_t t = 0; t < c.size(); ++t) c[t] = 3.0f * talk[t];
    const std::size_t n = a.size();
    const std::vector<float> x3 = interleave({a, b, c}), c2 = interleave({c, b});
    // process(f, m, out): frames [f, f + m). Contiguous runs write `out` (stride 1), which holds a copy of the
    // audio (processed in place); strided runs read x3 and write `out` with stride 2.
    using Run = std::function<void(std::size_t f, int m, float* out)>;
    struct Case {
        const char* name;
        std::function<Run()> contiguous, strided;
    };
    // At 48 kHz the control is measured at a quarter of the rate, at 16 kHz at the full rate.
    auto dn_parallel = [&](int cstride, float rate = static_cast<float>(kFs)) {
        return [&, cstride, rate]() -> Run {
            auto dn = std::make_shared<kvdsp_denoiser_t>();
            kvdsp_dn_init(dn.get(), rate, KVDSP_AI_LARGE);
            const float* ctrl = cstride == 1 ? c.data() : cstride == 2 ? c2.data() : x3.data() + 2;
            return [dn, ctrl, cstride](std::size_t f, int m, float* o) {
                kvdsp_dn_process_parallel(dn.get(), ctrl + cstride * f, cstride, o + f, 1, o + f, 1, m);
            };
        };
    };
    auto dn_parallel_strided_at = [&](float rate) {
        return [&, rate]() -> Run {
            auto dn = std::make_shared<kvdsp_denoiser_t>();
            kvdsp_dn_init(dn.get(), rate, KVDSP_AI_LARGE);
            return [dn, &x3](std::size_t f, int m, float* o) {
                kvdsp_dn_process_parallel(dn.get(), x3.data() + 3 * f + 2, 3, x3.data() + 3 * f, 3, o + 2 * f, 2, m);
            };
        };
    };
    const auto dn_parallel_strided = dn_parallel_strided_at(static_cast<float>(kFs));
    const Case cases[] = {
        {"own voice",
         [&]() -> Run {
             auto ovr = std::make_shared<kvdsp_ovr_t>();
             kvdsp_ovr_init(ovr.get(), static_cast<float>(kFs), 11.0f, 32.0f);
             return [ovr, &c](std::size_t f, int m, float* o) {
                 kvdsp_ovr_process(ovr.get(), o + f, 1, c.data() + f, 1, o + f, 1, m);
             };
         },
         [&]() -> Run {
             auto ovr = std::make_shared<kvdsp_ovr_t>();
             kvdsp_ovr_init(ovr.get(), static_cast<float>(kFs), 11.0f, 32.0f);
             return [ovr, &x3](std::size_t f, int m, float* o) {
                 kvdsp_ovr_process(ovr.get(), x3.data() + 3 * f, 3, x3.data() + 3 * f + 2, 3, o + 2 * f, 2, m);
             };
         }},
        {"denoiser",
         [&]() -> Run {
             auto dn = std::make_shared<kvdsp_denoiser_t>();
             kvdsp_dn_init(dn.get(), static_cast<float>(kFs), KVDSP_AI_MEDIUM);
             return [dn](std::size_t f, int m, float* o) { kvdsp_dn_process(dn.get(), o + f, 1, o + f, 1, m); };
         },
         [&]() -> Run {
             auto dn = std::make_shared<kvdsp_denoiser_t>();
             kvdsp_dn_init(dn.get(), static_cast<float>(kFs), KVDSP_AI_MEDIUM);
             return [dn, &x3](std::size_t f, int m, float* o) {
                 kvdsp_dn_process(dn.get(), x3.data() + 3 * f, 3, o + 2 * f, 2, m);
             };
         }},
        {"denoiser parallel, control stride 1", dn_parallel(1), dn_parallel_strided},
        {"denoiser parallel, control stride 2", dn_parallel(2), dn_parallel_strided},
        {"denoiser parallel, control stride 3", dn_parallel(3), dn_parallel_strided},
        {"denoiser parallel at 16 kHz, control stride 1", dn_parallel(1, 16000.0f), dn_parallel_strided_at(16000.0f)},
        {"denoiser parallel at 16 kHz, control stride 2", dn_parallel(2, 16000.0f), dn_parallel_strided_at(16000.0f)},
        {"denoiser parallel at 16 kHz, control stride 3", dn_parallel(3, 16000.0f), dn_parallel_strided_at(16000.0f)},
        {"post-filter",
         [&]() -> Run {
             auto pf = std::make_shared<kvdsp_postfilter_t>();
             kvdsp_pf_init(pf.get(), static_cast<float>(kFs), 1.5f, 0);
             return [pf, &b](std::size_t f, int m, float* o) {
                 kvdsp_pf_process(pf.get(), o + f, 1, b.data() + f, 1, o + f, 1, m);
             };
         },
         [&]() -> Run {
             auto pf = std::make_shared<kvdsp_postfilter_t>();
             kvdsp_pf_init(pf.get(), static_cast<float>(kFs), 1.5f, 0);
             return [pf, &x3](std::size_t f, int m, float* o) {
                 kvdsp_pf_process(pf.get(), x3.data() + 3 * f, 3, x3.data() + 3 * f + 1, 3, o + 2 * f, 2, m);
             };
         }},
    };
    const int lengths[] = {128, 40, 24, 7, 57, 256, 1, 31};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<float> contiguous = a, strided(2 * n);
        Run run_c = k.contiguous(), run_s = k.strided();
        std::size_t f = 0;
        for (int i = 0; f < n; ++i) {
            const int m = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(lengths[i % 8]), n - f));
            run_c(f, m, contiguous.data());
            run_s(f, m, strided.data());
            f += static_cast<std::size_t>(m);
        }
        double peak = 0.0, diff = 0.0, change = 0.0;
        for (std::size_t t = 0; t < n; ++t) {
            peak = std::max(peak, static_cast<double>(std::fabs(contiguous[t])));
            diff = std::max(diff, static_cast<double>(std::fabs(contiguous[t] - strided[2 * t])));
            change = std::max(change, static_cast<double>(std::fabs(contiguous[t] - a[t])));
        }
        EXPECT_GT(peak, 0.01);
        EXPECT_GT(change, 1e-3 * peak);  // the engine did something
        EXPECT_LE(diff, 1e-6 * peak);
    }
}

}  // namespace
