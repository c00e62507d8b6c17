// The enhancer's research stages: multi-frame MVDR, the neural stage with the stand-in engines, the fixed Wiener
// gain, the directional mask and the harmonic comb.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "calibrator/offline/pipeline.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/stft.h"
#include "calibrator_scenes.h"
#include "pipeline_support.h"
#include "scene.h"
#include "support/error_of.h"
#include "take_generator.h"

namespace kvr::calibrator {
namespace {

namespace scene = kit_scene;
using test::small_cfg;
using test::StageRun;
using test::board_labelled;

// ---- Multi-frame MVDR ----

double span_energy(const ComplexGrid& Y, double t0, double t1) {
    double acc = 0.0;
    for (Index t = static_cast<Index>(t0 * 62.5); t < static_cast<Index>(t1 * 62.5); ++t) {
        for (Index f = 0; f < Y.dim(0); ++f) acc += std::norm(Y(f, t));
    }
    return acc;
}

TEST(PipelineMultiFrame, NoiseSpanLengthDecidesWhatChanges) {
    const auto run = [](Spans spans) {
        StageRun r(board_labelled().mix, small_cfg({{"mf_mvdr", true}}));
        r.stages(1, 12);
        const ComplexGrid Y = *r.s.Y;
        const BinGrid<double> Nb = *r.s.Nb;
        r.spans = std::move(spans);
        run_stages(r.s, 13, 13);
        return std::tuple{Y, Nb, *r.s.Y, *r.s.Nb};
    };
    // At 16 kHz and hop 256: (1.3, 2.0504) s holds 9 frames after the guards, (1.3, 2.0344) s holds 8.
    const auto [y9, nb9, y9_after, nb9_after] = run({{"prefix", {0.0, 3.0}}, {"noise", {1.3, 2.0504}}});
    EXPECT_EQ(y9_after, y9);
    EXPECT_NE(nb9_after, nb9);
    for (Index t = 1; t < nb9_after.dim(1); ++t) ASSERT_EQ(nb9_after(30, t), nb9_after(30, 0));
    const auto [y8, nb8, y8_after, nb8_after] = run({{"prefix", {0.0, 3.0}}, {"noise", {1.3, 2.0344}}});
    EXPECT_EQ(y8_after, y8);
    EXPECT_EQ(nb8_after, nb8);
    const auto [y0, nb0, y0_after, nb0_after] = run({{"noise", {3.0, 6.0}}});
    EXPECT_EQ(y0_after, y0);
    EXPECT_EQ(nb0_after, nb0);

    const auto [y, nb, filtered, nb_after] = run(board_labelled().spans);
    const double before = span_energy(y, 0.3, 2.7) / span_energy(y, 3.3, 5.7);
    const double after = span_energy(filtered, 0.3, 2.7) / span_energy(filtered, 3.3, 5.7);
    EXPECT_GT(after, before);
}

// ---- Neural stage ----

// The stand-in engines behind the neural stage's settings, fixed on their first use in this process.
const std::filesystem::path& standin_root() {
    static const auto folder = test::temporary_folder("pipeline_ai");
    static const bool set = [] {
        std::filesystem::create_directories(*folder / "models");
        std::ofstream(*folder / "models" / "mini_48k.bin") << "model";
        ::setenv("KVR_DFN3_EXE", KVR_DFN3_STANDIN, 1);
        ::setenv("KVR_RNN_EXE", KVR_RNNOISE_STANDIN, 1);
        ::setenv("KVR_RNN_MODELS", (*folder / "models").c_str(), 1);
        ::setenv("KVR_AI_CACHE", (*folder / "cache").c_str(), 1);
        return true;
    }();
    (void)set;
    return *folder;
}

struct StandinMode {
    explicit StandinMode(const char* mode) { ::setenv("KVR_STANDIN_MODE", mode, 1); }
    ~StandinMode() { ::unsetenv("KVR_STANDIN_MODE"); }
};

// A 48 kHz board take: a talker and a rear noise source.
NdArray<double> take48(double seconds, std::uint32_t seed) {
    const double fs = 48000.0;
    const Index n = static_cast<Index>(seconds * fs);
    const auto caps = scene::drasken_board();
    auto ch = scene::render(caps, {{scene::speech_like(fs, seconds, seed, 0.05), {1.0, 0.0, 0.0}, 1.0}}, fs,
                            static_cast<std::size_t>(n));
    const auto rear = scene::render(caps, {{scene::pink_noise(fs, seconds, seed + 1, 0.01), {0.0, -1.0, 0.0}, 1.0}}, fs,
                                    static_cast<std::size_t>(n));
    return test::samples(test::mix(ch, rear));
}

BinGrid<double> neural_gain(const NdArray<double>& x, ConfigMap extra) {
    extra.emplace_back("post", false);
    StageRun r(x, UBFConfig::from_map(extra), std::nullopt, std::nullopt, 48000);
    r.stages(1, 15);
    const BinGrid<double> before = r.s.Gtot;
    run_stages(r.s, 16, 16);
    BinGrid<double> g(r.s.Gtot.shape());
    for (Index i = 0; i < g.size(); ++i) g[i] = r.s.Gtot[i] / before[i];
    return g;
}

TEST(PipelineNeural, GainsOfOneOrBothEnginesAndTheirRange) {
    standin_root();
    const NdArray<double> x = take48(1.0, 101);
    const BinGrid<double> off = neural_gain(x, {{"ai", 0.0}});
    for (Index i = 0; i < off.size(); ++i) ASSERT_EQ(off[i], 1.0);

    const BinGrid<double> dfn = neural_gain(x, {{"ai", 1.0}});
    const double gmin = std::pow(10.0, -30.0 / 20.0);
    for (Index f = 1; f + 1 < dfn.dim(0); ++f) {
        for (Index t = 0; t < dfn.dim(1); ++t) {
            ASSERT_GE(dfn(f, t), gmin * (1.0 - 1e-12));
            ASSERT_LE(dfn(f, t), 1.0);
        }
    }
    const BinGrid<double> d5 = neural_gain(x, {{"ai", 0.5}});
    const BinGrid<double> r7 = neural_gain(x, {{"ai", 0.7}, {"ai_engine", std::string("rnnoise")}});
    const BinGrid<double> both = neural_gain(x, {{"ai", 0.5}, {"ai_rnn", 0.7}, {"ai_engine", std::string("both")}});
    ASSERT_EQ(both.shape(), d5.shape());
    for (Index i = 0; i < both.size(); i += 13) EXPECT_NEAR(both[i], d5[i] * r7[i], 1e-12) << i;

    StageRun unknown(x, UBFConfig::from_map({{"ai", 1.0}, {"ai_engine", std::string("deepfilter")}}), std::nullopt,
                     std::nullopt, 48000);
    EXPECT_EQ(kvr::test::error_of([&] { unknown.stages(1, 16); }),
              "ai_engine 'deepfilter' is not one of 'dfn3', 'rnnoise' or 'both'");
}

// The stand-in engines return their input's length, so the shortening a frame-dropping engine causes is applied
// to the state by hand: every later stage must work on the shortened beam and gain.
TEST(PipelineNeural, AShortenedBeamAndGainCarryThroughEveryLaterStage) {
    ConfigMap values{{"use_calib", true}, {"dyn_post", 1.0}, {"gate", true},        {"gate_bands", 4LL},
                     {"dir_mask", 1.0},   {"harm", 6.0},     {"fixed_wiener", 1.0}, {"speech_protect", true},
                     {"nfft", 512LL},     {"hop", 256LL},    {"float32", false}};
    StageRun r(board_labelled().mix, UBFConfig::from_map(values));
    r.spans = board_labelled().spans;
    r.args.return_debug = true;
    r.stages(1, 16);
    const Index T_ = r.s.T_, Ta = T_ - 3;
    r.s.Gtot = first_frames_(r.s.Gtot, Ta);
    ComplexGrid Y({r.s.F, Ta});
    for (Index f = 0; f < r.s.F; ++f) {
        for (Index t = 0; t < Ta; ++t) Y(f, t) = (*r.s.Y)(f, t);
    }
    r.s.Y = Y;
    run_stages(r.s, 17, 30);
    ASSERT_TRUE(r.s.kappa_out && r.s.gate_thr_out);
    EXPECT_EQ(r.s.Gtot.shape(), (Shape{r.s.F, Ta}));
    EXPECT_EQ(r.s.Y->dim(1), Ta);
    ASSERT_EQ(r.s.y.size(), r.x.dim(0));
    for (Index i = 0; i < r.s.y.size(); ++i) ASSERT_TRUE(std::isfinite(r.s.y[i]));
}

TEST(PipelineNeural, EngineFailuresAndRatesEndTheCall) {
    standin_root();
    {
        const StandinMode mode("fail");
        const NdArray<double> x = take48(0.5, 121);
        bool returned = false;
        const std::string message = kvr::test::error_of([&] {
            process(x, 48000, UBFConfig::from_map({{"ai", 1.0}}));
            returned = true;
        });
        EXPECT_EQ(message.rfind("DFN3 failed: ", 0), 0u) << message;
        EXPECT_FALSE(returned);
    }
    const NdArray<double> x44 = test::array_take(2, 0.5, {}, {}, 44100.0);
    EXPECT_EQ(kvr::test::error_of([&] {
                  process(x44, 44100, UBFConfig::from_map({{"ai", 1.0}}));
              }),
              "DFN3 build expects 48 kHz");
}

// ---- Fixed Wiener gain ----

TEST(PipelineFixedWiener, ShortSpansApplyNothingAndTheFloorHolds) {
    const auto gain = [](Spans spans, ConfigMap extra) {
        StageRun r(board_labelled().mix, small_cfg(std::move(extra)));
        r.spans = std::move(spans);
        r.stages(1, 18);
        const BinGrid<double> before = r.s.Gtot;
        run_stages(r.s, 19, 19);
        BinGrid<double> g(before.shape());
        for (Index i = 0; i < g.size(); ++i) g[i] = r.s.Gtot[i] / before[i];
        return g;
    };
    const ConfigMap on{{"fixed_wiener", 1.0}, {"fixed_wiener_floor_db", -10.0}, {"post", false}};
    const BinGrid<double> eight = gain({{"prefix", {0.0, 3.0}}, {"noise", {1.3, 2.0344}}}, on);
    for (Index i = 0; i < eight.size(); ++i) ASSERT_EQ(eight[i], 1.0);
    const BinGrid<double> g = gain(board_labelled().spans, on);
    double lowest = 1.0;
    for (Index i = 0; i < g.size(); ++i) lowest = std::min(lowest, g[i]);
    EXPECT_GE(lowest, std::pow(10.0, -0.5) * (1.0 - 1e-12));
    EXPECT_LT(lowest, 0.5);
}

// ---- Directional mask ----

TEST(PipelineDirectionalMask, EqualCapsulesNeutralScoreAndFloor) {
    StageRun same(test::array_take(2, 1.0), small_cfg({{"dir_mask", 1.0}, {"post", false}}));
    same.stages(1, 20);
    const BinGrid<double> before = same.s.Gtot;
    run_stages(same.s, 21, 21);
    EXPECT_EQ(same.s.Gtot, before);

    // Capsule 1 is capsule 0 tilted by a real positive factor: the phases agree everywhere, z = 0 in every cell.
    StageRun tilted(
        test::array_take(2, 1.0),
        small_cfg({{"dir_mask", 1.0}, {"dir_mask_floor_db", -60.0}, {"dir_smooth_t", 0.0}, {"post", false}}));
    tilted.stages(1, 20);
    for (Index f = 0; f < tilted.s.F; ++f) {
        for (Index t = 0; t < tilted.s.T_; ++t) {
            tilted.s.X(f, t, 1) = tilted.s.X(f, t, 0) * (static_cast<double>(f) / static_cast<double>(tilted.s.F));
        }
    }
    tilted.s.Gtot = BinGrid<double>({tilted.s.F, tilted.s.T_}, 1.0);
    run_stages(tilted.s, 21, 21);
    EXPECT_NEAR(tilted.s.Gtot(100, 20), 1.0 / (1.0 + std::exp(2.0)), 1e-9);

    const std::vector<scene::Capsule> pair{{{0, 0, 0}, {0, 1, 0}, scene::Directivity::Omni},
                                           {{0, 0, 0}, {0, 1, 0}, scene::Directivity::RawFigure8}};
    const test::LabelledTake wg = test::labelled_take(pair, {0.0, 1.0, 0.0}, {0.0, -1.0, 0.0});
    StageRun deep(wg.mix, small_cfg({{"dir_mask", 2.0}, {"dir_mask_floor_db", -20.0}, {"post", false}}));
    deep.stages(1, 20);
    const BinGrid<double> unmasked = deep.s.Gtot;
    run_stages(deep.s, 21, 21);
    double lowest = 1.0;
    for (Index i = 0; i < unmasked.size(); ++i) lowest = std::min(lowest, deep.s.Gtot[i] / unmasked[i]);
    EXPECT_GE(lowest, 0.01 * (1.0 - 1e-12));
    EXPECT_LT(lowest, 0.05);
}

TEST(PipelineDirectionalMask, ARearTalkerIsAttenuatedAgainstAFrontOne) {
    const double fs = test::kPipelineFs, seconds = 9.0;
    const std::size_t n = static_cast<std::size_t>(fs * seconds);
    const std::vector<scene::Capsule> pair{{{0, 0, 0}, {0, 1, 0}, scene::Directivity::Omni},
                                           {{0, 0, 0}, {0, 1, 0}, scene::Directivity::RawFigure8}};
    std::vector<float> front = scene::speech_like(fs, seconds, 131, 0.05),
                       rear = scene::speech_like(fs, seconds, 132, 0.05);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs;
        if (t < 3.0 || t >= 6.0) front[i] = 0.0f;
        if (t < 6.0) rear[i] = 0.0f;
    }
    auto ch = scene::render(pair, {{front, {0.0, 1.0, 0.0}, 1.0}, {rear, {0.0, -1.0, 0.0}, 1.0}}, fs, n);
    ch = test::mix(ch, scene::render(pair, scene::diffuse_noise(fs, seconds, 133, 0.003, 8), fs, n));
    StageRun r(test::samples(ch), small_cfg({{"dir_mask", 1.0}, {"post", false}}));
    r.spans = Spans{{"noise", {0.0, 3.0}}};
    r.stages(1, 20);
    const BinGrid<double> before = r.s.Gtot;
    run_stages(r.s, 21, 21);
    const auto mean_mask = [&](double t0, double t1) {
        double acc = 0.0, count = 0.0;
        for (Index t = static_cast<Index>(t0 * 62.5); t < static_cast<Index>(t1 * 62.5); ++t) {
            for (Index f = 10; f < 128; ++f) {  // 300-4000 Hz
                acc += r.s.Gtot(f, t) / before(f, t);
                count += 1.0;
            }
        }
        return acc / count;
    };
    // The rear talker's cells sit near the -15 dB floor (0.178), the front talker's well above it.
    EXPECT_GT(mean_mask(3.3, 5.7), 1.4 * mean_mask(6.3, 8.7));
    EXPECT_LT(mean_mask(6.3, 8.7), 0.2);
}

// ---- Harmonic comb ----

// A state holding only the beam Y of a 150 Hz harmonic tone (harmonics 2-20, so that the 50-1000 Hz band sees
// every harmonic with both neighbours) in faint noise at 48 kHz, 50 Hz bins.
struct CombRun {
    NdArray<double> x{Shape{48000, 1}};
    std::optional<Spans> spans;
    std::optional<NdArray<double>> ref_sig;
    std::optional<CalFile> cal;
    ProcessArgs args;
    PipelineState<double> s;
    CombRun(double amplitude, ConfigMap extra)
        : args{x,
               48000,
               UBFConfig::from_map([&] {
                   ConfigMap m{{"nfft", 960LL}, {"hop", 480LL}, {"harm", 10.0}};
                   m.insert(m.end(), extra.begin(), extra.end());
                   return m;
               }()),
               std::nullopt,
               false,
               spans,
               ref_sig,
               cal,
               false,
               0,
               {}},
          s(args) {
        const std::vector<float> noise = scene::white_noise(48000.0, 1.0, 141, 0.001);
        NdArray<double> tone({48000});
        for (Index i = 0; i < 48000; ++i) {
            double v = 0.0;
            for (int h = 2; h <= 20; ++h)
                v += std::sin(2.0 * std::acos(-1.0) * 150.0 * h * static_cast<double>(i) / 48000.0) / h;
            tone(i) = amplitude * (0.1 * v + noise[static_cast<std::size_t>(i)]);
        }
        s.Y = stft(tone, 960, 480);
        s.F = 481;
        s.T_ = s.Y->dim(1);
        s.Gtot = BinGrid<double>({s.F, s.T_}, 1.0);
    }
};

TEST(PipelineHarmonicComb, HarmonicsKeepTheirGainAndTheGapsDrop) {
    CombRun r(1.0, {});
    run_stages(r.s, 22, 22);
    const Index t = 50;
    for (Index h = 1; h * 3 < 80; ++h) EXPECT_NEAR(r.s.Gtot(3 * h, t), 1.0, 1e-12) << h;  // 150 Hz multiples
    EXPECT_LT(r.s.Gtot(4, t), 0.5);
    EXPECT_LT(r.s.Gtot(50, t), 0.5);
    EXPECT_EQ(r.s.Gtot(0, t), 1.0);    // below half the fundamental
    EXPECT_EQ(r.s.Gtot(100, t), 1.0);  // 5 kHz, above harm_max_hz

    CombRun silent(0.0, {});
    run_stages(silent.s, 22, 22);
    EXPECT_EQ(silent.s.Gtot, BinGrid<double>({481, silent.s.T_}, 1.0));
}

TEST(PipelineHarmonicComb, VoicingThresholdTiesAndBadSettings) {
    std::vector<double> ac(960, 0.0);
    ac[0] = 1.0;
    ac[320] = 0.45;
    EXPECT_FALSE(frame_pitch_(ac, 120, 685, 48000).voiced);
    ac[320] = 0.46;
    ac[640] = 0.46;
    const FramePitch p = frame_pitch_(ac, 120, 685, 48000);
    EXPECT_TRUE(p.voiced);
    EXPECT_EQ(p.k, 320);
    EXPECT_EQ(p.f0, 150.0);

    struct Case {
        ConfigMap values;
        std::string message;
    };
    const std::vector<Case> cases{
        {{{"harm_bw", 0.0}}, "harm_bw must be above 0 (the half-width of the comb's pass lobe), got 0.0"},
        {{{"harm_f0_lo", 400.0}, {"harm_f0_hi", 400.0}},
         "harm_f0_lo and harm_f0_hi leave no pitch lag to search (lags 120 ... 120 at nfft 960)"},
        {{{"harm_f0_hi", 40.0}, {"harm_f0_lo", 30.0}},
         "harm_f0_lo and harm_f0_hi leave no pitch lag to search (lags 1200 ... 1600 at nfft 960)"},
    };
    for (const Case& c : cases) {
        CombRun r(1.0, c.values);
        const BinGrid<double> before = r.s.Gtot;
        EXPECT_EQ(kvr::test::error_of([&] { run_stages(r.s, 22, 22); }), c.message);
        EXPECT_EQ(r.s.Gtot, before);
    }
}

}  // namespace
}  // namespace kvr::calibrator
