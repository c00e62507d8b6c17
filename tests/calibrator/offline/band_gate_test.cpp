// The enhancer's array-referenced gain stages: speech protection, the dynamic post filter against the null beams,
// the front mask, and the band gate's decision and timing.
#include <gtest/gtest.h>

#include <cmath>

#include "calibrator/offline/pipeline.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator_scenes.h"
#include "pipeline_support.h"
#include "scene.h"
#include "support/error_of.h"

namespace kvr::calibrator {
namespace {

namespace scene = kit_scene;
using test::small_cfg;
using test::StageRun;
using test::board_labelled;

// ---- Known values ----

TEST(PipelineDynamicParts, HangoverSmoothersAndTheAsymmetricSmoother) {
    BinGrid<double> drop({1, 4}, 0.0);
    drop(0, 0) = 1.0;
    hangover_(drop, 4);
    EXPECT_EQ(drop, BinGrid<double>({1, 4}, std::vector<double>{1.0, 0.75, 0.5625, 0.421875}));

    const BinGrid<double> flat({3, 6}, 0.5);
    EXPECT_EQ(zero_phase_smooth_(flat, 0.7), flat);
    EXPECT_EQ(smooth_asym_({0.0, 1.0, 1.0, 1.0}, 0.5, 0.9), (std::vector<double>{0.0, 0.5, 0.75, 0.875}));
    EXPECT_EQ(smooth_asym_({2.0}, 0.5, 0.9), std::vector<double>{2.0});
    EXPECT_EQ(smooth_asym_({1.0, 0.0}, 0.5, 0.9), (std::vector<double>{1.0, 0.9}));
}

TEST(PipelineDynamicParts, FloorAndExponentBoundTheGainMultipliedIn) {
    StageRun r(board_labelled().mix, small_cfg({{"use_calib", true}, {"dyn_post", 2.0}, {"dyn_floor_db", -30.0}}));
    r.spans = board_labelled().spans;
    r.stages(1, 17);
    ASSERT_TRUE(r.s.d_cal);
    const BinGrid<double> before = r.s.Gtot;
    run_stages(r.s, 18, 18);
    double lowest = 1.0;
    for (Index i = 0; i < before.size(); ++i) lowest = std::min(lowest, r.s.Gtot[i] / before[i]);
    EXPECT_GE(lowest, 0.001 * (1.0 - 1e-12));
    EXPECT_LT(lowest, 0.01);
    EXPECT_EQ(r.s.kappa_out->size(), static_cast<std::size_t>(r.s.F));
}

// ---- Frame rules ----

// Runs the dynamic post filter on the board take with the given noise span and stored calibration.
StageRun dynamic_run(std::optional<std::pair<double, double>> noise, std::optional<CalFile> cal = std::nullopt,
                     std::optional<std::vector<Index>> calib_noise = std::nullopt) {
    StageRun r(board_labelled().mix, small_cfg({{"use_calib", true}, {"dyn_post", 1.0}}), std::nullopt, std::move(cal));
    r.spans = board_labelled().spans;
    r.stages(1, 17);
    if (calib_noise) std::get<Calibration>(r.s.calib).noise_frames = calib_noise;
    r.spans = noise ? std::optional<Spans>(Spans{{"noise", *noise}}) : std::nullopt;
    run_stages(r.s, 18, 18);
    return r;
}

// kappa over the given frames (all when empty) from the state's beam and null beams.
std::vector<double> kappa_over(const PipelineState<double>& s, std::vector<Index> frames) {
    const BinGrid<double> Pnull = null_beam_power_(s.X, *s.d_cal);
    if (frames.empty()) {
        for (Index t = 0; t < s.T_; ++t) frames.push_back(t);
    }
    std::vector<double> kappa;
    for (Index f = 0; f < s.F; ++f) {
        double num = 0.0, den = 0.0;
        for (Index t : frames) {
            num += std::norm((*s.Y)(f, t));
            den += Pnull(f, t);
        }
        const double n = static_cast<double>(frames.size());
        kappa.push_back((num / n) / (den / n + 1e-20));
    }
    return kappa;
}

void expect_close(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); i += 17) EXPECT_NEAR(a[i], b[i], 1e-9 * (1.0 + std::abs(b[i]))) << i;
}

TEST(PipelineDynamicFrames, NineNoiseFramesAreEnoughAndEightAreNot) {
    // At 16 kHz and hop 256, (1.3, 2.0344) s gives frames 100 ... 107 and (1.3, 2.0504) s frames 100 ... 108.
    const StageRun eight = dynamic_run(std::pair{1.3, 2.0344});
    expect_close(*eight.s.kappa_out, kappa_over(eight.s, {}));
    const StageRun nine = dynamic_run(std::pair{1.3, 2.0504});
    expect_close(*nine.s.kappa_out, kappa_over(nine.s, {100, 101, 102, 103, 104, 105, 106, 107, 108}));

    CalFile stored(std::nullopt, std::nullopt, {0, 1, 2, 3}, 0, 512, 256, 16000);
    stored.kappa = NdArray<double>({257}, 3.0);
    const StageRun wins = dynamic_run(std::pair{1.3, 2.0504}, stored);
    EXPECT_EQ(*wins.s.kappa_out, std::vector<double>(257, 3.0));

    const Index T_ = nine.s.T_;
    const std::vector<Index> nine_inside{10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::vector<Index> with_outside = nine_inside;
    with_outside.insert(with_outside.end(), {T_, T_ + 3});
    const StageRun from_calib = dynamic_run(std::nullopt, std::nullopt, with_outside);
    expect_close(*from_calib.s.kappa_out, kappa_over(from_calib.s, nine_inside));
    std::vector<Index> eight_inside(nine_inside.begin(), nine_inside.end() - 1);
    eight_inside.insert(eight_inside.end(), {T_, T_ + 1, T_ + 2});
    const StageRun too_few = dynamic_run(std::nullopt, std::nullopt, eight_inside);
    expect_close(*too_few.s.kappa_out, kappa_over(too_few.s, {}));
}

// ---- Band gate ----

TEST(PipelineBandGate, BandsAndTheirEdges) {
    const auto two = gate_band_bins_(513, 16000, 1024, 2);
    ASSERT_EQ(two.size(), 2u);
    const double meet = std::sqrt(300.0 * 4000.0);
    EXPECT_LT(two[0].back() * 16000.0 / 1024, meet);
    EXPECT_GE(two[1].front() * 16000.0 / 1024, meet);
    EXPECT_EQ(two[0].back() + 1, two[1].front());
    EXPECT_EQ(gate_band_bins_(513, 16000, 1024, 4).size(), 4u);
    // 50 Hz bins: 300 Hz (bin 6) opens the band, 4000 Hz (bin 80) lies outside it.
    const auto one = gate_band_bins_(161, 16000, 320, 1);
    EXPECT_EQ(one[0].front(), 6);
    EXPECT_EQ(one[0].back(), 79);
    EXPECT_EQ(kvr::test::error_of([] { gate_band_bins_(33, 16000, 64, 8); }),
              "gate_bands 8 leaves gate band 0 without frequency bins at nfft 64 and 16000 Hz");
}

TEST(PipelineBandGate, ThresholdsVotesAndHysteresis) {
    std::vector<double> ramp;
    for (int t = 0; t < 40; ++t) ramp.push_back(static_cast<double>(t));
    UBFConfig cfg = small_cfg({{"gate_margin_db", 0.0}});
    std::vector<Index> nine{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<Index> eight(nine.begin(), nine.end() - 1);
    EXPECT_EQ(gate_decision_({ramp}, cfg, 0.0, 0.0, nine, std::nullopt).thresholds, std::vector<double>{4.0});
    EXPECT_NEAR(gate_decision_({ramp}, cfg, 0.0, 0.0, eight, std::nullopt).thresholds[0], 7.8, 1e-12);

    cfg = small_cfg({{"gate_bands", 2LL}, {"gate_votes", 0LL}});
    const GateDecision all = gate_decision_({ramp, ramp}, cfg, 0.0, 0.0, std::nullopt, std::nullopt);
    EXPECT_EQ(all.speech, std::vector<bool>(40, true));
    EXPECT_EQ(all.thresholds.size(), 2u);
    cfg.gate_votes = 3;
    EXPECT_EQ(gate_decision_({ramp, ramp}, cfg, 0.0, 0.0, std::nullopt, std::nullopt).speech,
              std::vector<bool>(40, false));

    cfg = small_cfg({{"gate_margin_db", 2.0}, {"gate_open_margin_db", 5.0}});
    const std::vector<double> r{6.0, 3.0, 2.0, 3.0, 5.0, 5.5, 4.0};
    EXPECT_EQ(gate_decision_({r}, cfg, 0.0, 0.0, std::nullopt, std::vector<double>{0.0}).speech,
              (std::vector<bool>{true, true, false, false, false, true, true}));
}

TEST(PipelineBandGate, TimingAndPauseTilt) {
    std::vector<bool> speech(10, false);
    speech[4] = speech[5] = true;
    EXPECT_EQ(gate_position_(speech, 3, 1, 2), (std::vector<double>{0, 0, 1, 1, 1, 1, 1, 1, 0, 0}));
    const std::vector<double> soft = gate_position_(speech, 3, 3, 2);
    const std::vector<double> want{0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1, 2.0 / 3, 1.0 / 3, 0};
    for (std::size_t t = 0; t < 10; ++t) EXPECT_NEAR(soft[t], want[t], 1e-15) << t;
    const std::vector<double> open = gate_position_(std::vector<bool>(5, true), 1, 3, 0);
    EXPECT_EQ(open.front(), 1.0);
    EXPECT_NEAR(open.back(), 2.0 / 3, 1e-15);

    BinGrid<double> G({17, 2}, 1.0);  // 1 kHz bins at 32 kHz, nfft 32
    pause_tilt_(G, {0.0, 1.0}, 32000, 32, -8.0);
    const auto db = [&](Index bin, Index t) { return 20.0 * std::log10(G(bin, t)); };
    EXPECT_EQ(G(0, 0), 1.0);
    EXPECT_EQ(G(1, 0), 1.0);
    EXPECT_NEAR(db(2, 0), -2.0, 1e-12);
    EXPECT_NEAR(db(4, 0), -4.0, 1e-12);
    EXPECT_NEAR(db(16, 0), -8.0, 1e-12);
    EXPECT_EQ(G(16, 1), 1.0);  // an open gate is not tilted
}

TEST(PipelineBandGate, DynamicPresetGatesTheLabelledTake) {
    const test::LabelledTake& take = board_labelled();
    ConfigMap values = test::dynamic_preset();
    values.emplace_back("float32", false);
    StageRun r(take.mix, UBFConfig::from_map(values));
    r.spans = take.spans;
    r.stages(1, 22);
    const BinGrid<double> before = r.s.Gtot;
    run_stages(r.s, 23, 23);
    ASSERT_EQ(r.s.gate_thr_out->size(), 4u);
    const double fps = 16000.0 / 512;
    int noise_closed = 0, noise_frames = 0, speech_open = 0, speech_frames = 0;
    for (Index t = 0; t < r.s.Gtot.dim(1); ++t) {
        const double gg = r.s.Gtot(20, t) / before(20, t), sec = static_cast<double>(t) / fps;
        if (sec > 4.0 && sec < 5.7) {  // past the release and hold after the noise sets in
            ++noise_frames;
            noise_closed += gg < 0.0317;
        } else if (sec > 6.3 && sec < 8.7) {
            ++speech_frames;
            speech_open += gg > 0.99;
        }
    }
    EXPECT_GT(noise_closed, noise_frames * 9 / 10);
    EXPECT_GT(speech_open, speech_frames * 7 / 10);

    const ProcessResult exported = process(take.mix, 16000, UBFConfig::from_map(test::dynamic_preset()), std::nullopt,
                                           false, take.spans, std::nullopt, std::nullopt, true);
    ASSERT_TRUE(exported.cal->kappa && exported.cal->gate_thr);
    EXPECT_EQ(exported.cal->kappa->size(), 513);
    for (double k : exported.cal->kappa->values()) ASSERT_TRUE(std::isfinite(k));
    EXPECT_EQ(exported.cal->gate_thr->size(), 4);

    const ProcessResult debug =
        process(take.mix, 16000, UBFConfig::from_map(test::dynamic_preset()), std::nullopt, true, take.spans);
    EXPECT_TRUE(std::holds_alternative<NdArray<double>>(*debug_value(*debug.debug, "Ndyn")));
    EXPECT_TRUE(std::holds_alternative<NdArray<double>>(*debug_value(*debug.debug, "gd")));
    ConfigMap still = test::dynamic_preset();
    still.emplace_back("dyn_post", 0.0);
    const ProcessResult off = process(take.mix, 16000, UBFConfig::from_map(still), std::nullopt, true, take.spans);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*debug_value(*off.debug, "Ndyn")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*debug_value(*off.debug, "gd")));
}

// ---- Floors ----

TEST(PipelineFloors, ProtectionNeverLowersAndTheFrontMaskFloorHolds) {
    StageRun r(board_labelled().mix, small_cfg({{"speech_protect", true}, {"protect_floor_db", -30.0}}));
    r.stages(1, 16);
    const BinGrid<double> before = r.s.Gtot;
    run_stages(r.s, 17, 17);
    for (Index i = 0; i < before.size(); ++i) ASSERT_GE(r.s.Gtot[i], before[i]);

    const std::vector<scene::Capsule> caps{{{0, 0, 0}, {0, 1, 0}, scene::Directivity::Omni},
                                           {{0, 0, 0}, {0, 1, 0}, scene::Directivity::RawFigure8},
                                           {{0, 0, 0}, {1, 0, 0}, scene::Directivity::RawFigure8}};
    const test::LabelledTake coincident = test::labelled_take(caps, {0.0, 1.0, 0.0}, {0.0, -1.0, 0.0});
    StageRun fm(coincident.mix, small_cfg({{"use_calib", true},
                                           {"calib_blind", true},
                                           {"fixed_lobe", std::string("plus")},
                                           {"front_mask_floor_db", -20.0}}));
    fm.stages(1, 19);
    const BinGrid<double> unmasked = fm.s.Gtot;
    run_stages(fm.s, 20, 20);
    ASSERT_TRUE(fm.s.fixed_);
    double lowest = 1.0;
    for (Index i = 0; i < unmasked.size(); ++i) lowest = std::min(lowest, fm.s.Gtot[i] / unmasked[i]);
    EXPECT_GE(lowest, 0.1 * (1.0 - 1e-12));
    EXPECT_LT(lowest, 0.5);
}

}  // namespace
}  // namespace kvr::calibrator
