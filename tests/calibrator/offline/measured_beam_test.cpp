// The enhancer's measured beams: dereverberation, measured calibrations from labelled spans or blind, the
// streaming self-calibration, analytic steering, and the wind and omni fallback.
#include <gtest/gtest.h>

#include <cmath>

#include "calibrator/offline/pipeline.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/stft.h"
#include "calibrator/stages/dereverb.h"
#include "calibrator/stages/omni_score.h"
#include "calibrator/stages/wind.h"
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

// ---- Measured calibrations ----

TEST(PipelineCalibration, SegmentCalibrationSteersAnMvdrBeamThatIsExported) {
    const test::LabelledTake& take = board_labelled();
    const UBFConfig cfg = small_cfg({{"use_calib", true}});
    const ProcessResult r = process(take.mix, 16000, cfg, std::nullopt, true, take.spans);
    const auto& w_all = std::get<ComplexGrid>(*debug_value(*r.debug, "w"));
    const Index ref = std::get<long long>(*debug_value(*r.debug, "ref"));
    ASSERT_EQ(w_all.shape(), (Shape{257, 1, 4}));
    const auto& calib = std::get<Calibration>(std::get<MeasuredCalibration>(*debug_value(*r.debug, "calib")));
    EXPECT_FALSE(calib.noise_frames);  // a segment calibration
    EXPECT_LT(std::abs(test::beam_gain_db(take.talker, w_all, ref, 512, 256)), 1.0);
    EXPECT_LT(test::beam_gain_db(take.rear, w_all, ref, 512, 256), -10.0);

    const ProcessResult exported =
        process(take.mix, 16000, cfg, std::nullopt, false, take.spans, std::nullopt, std::nullopt, true);
    EXPECT_EQ(*exported.cal->w, w_all.reshaped({257, 4}));
    EXPECT_EQ(exported.cal->ref, ref);
}

TEST(PipelineCalibration, BlindIgnoresTheSpansAndAPrefixAloneMeasuresNothing) {
    const test::LabelledTake& take = board_labelled();
    const ProcessResult blind = process(take.mix, 16000, small_cfg({{"use_calib", true}, {"calib_blind", true}}),
                                        std::nullopt, true, take.spans);
    const auto& calib = std::get<Calibration>(std::get<MeasuredCalibration>(*debug_value(*blind.debug, "calib")));
    EXPECT_TRUE(calib.noise_frames);  // found by the blind search, not the labelled noise span

    const Spans prefix_only{{"prefix", {0.0, 3.0}}};
    const ProcessResult none =
        process(take.mix, 16000, small_cfg({{"use_calib", true}}), std::nullopt, true, prefix_only);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*debug_value(*none.debug, "calib")));
}

// ---- Dereverberation ----

TEST(PipelineDereverb, EstimatedFiltersCutTheLateTail) {
    const test::RoomTake room = test::room_take(16000.0, 8.0, 0.3);
    StageRun r(room.both, small_cfg({{"dereverb", true}, {"hp_hz", 0.0}}));
    r.stages(1, 3);
    ASSERT_TRUE(r.s.g_wpe_out);
    EXPECT_EQ(r.s.g_wpe_out->shape(), (Shape{257, 20, 2}));
    const Spectrum<double> Xd = stft(room.direct, 512, 256), Xl = stft(room.late, 512, 256);
    double late_in = 0.0, late_left = 0.0;
    for (Index i = 0; i < Xd.size(); ++i) {
        late_in += std::norm(Xl[i]);
        late_left += std::norm(r.s.X[i] - Xd[i]);
    }
    EXPECT_LT(10.0 * std::log10(late_left / late_in), -6.0);
}

TEST(PipelineDereverb, EmptyBandShortTakesStoredFiltersAndTheirShape) {
    const test::RoomTake room = test::room_take(16000.0, 1.0, 0.3);
    StageRun none(room.both, small_cfg({{"dereverb", true}, {"dereverb_max_hz", 0.0}}));
    none.stages(1, 1);
    const Spectrum<double> before = none.s.X;
    run_stages(none.s, 3, 3);
    EXPECT_EQ(none.s.X, before);
    EXPECT_EQ(*none.s.g_wpe_out, ComplexGrid({257, 20, 2}));

    NdArray<double> shorter({13 * 256, 2});  // T = 15 = delay + taps + 2
    for (Index i = 0; i < shorter.size(); ++i) shorter[i] = room.both[i];
    StageRun brief(shorter, small_cfg({{"dereverb", true}}));
    brief.stages(1, 3);
    EXPECT_EQ(brief.s.T_, 15);
    EXPECT_EQ(*brief.s.g_wpe_out, ComplexGrid({257, 20, 2}));

    StageRun estimate(room.both, small_cfg({{"dereverb", true}}));
    estimate.stages(1, 3);
    CalFile stored(std::nullopt, std::nullopt, {0, 1}, 0, 512, 256, 16000);
    stored.g_wpe = *estimate.s.g_wpe_out;
    StageRun applied(room.both, small_cfg(), std::nullopt, stored);
    applied.stages(1, 3);
    EXPECT_FALSE(applied.s.g_wpe_out);
    EXPECT_EQ(applied.s.X, wpe_apply(before, *stored.g_wpe, 10, 3));

    stored.wpe_taps = 5;
    StageRun wrong(room.both, small_cfg(), std::nullopt, stored);
    EXPECT_EQ(kvr::test::error_of([&] { wrong.stages(1, 3); }),
              "calibration dereverberation filters 'g_wpe' must be shaped (257, 10, 2) for this analysis "
              "(wpe_taps 5)");
}

// ---- Streaming ----

TEST(PipelineStreaming, FreezeFrameOneChannelAndTheStoredBeam) {
    const test::LabelledTake& take = board_labelled();
    const ConfigMap stream{{"use_calib", true}, {"calib_stream", true}};
    ConfigMap frozen = stream;
    frozen.emplace_back("calib_stream_freeze_s", 0.0);
    StageRun held(take.mix, small_cfg(frozen));
    held.stages(1, 7);
    EXPECT_EQ(*held.s.Y, channel_(held.s.X, held.s.ref).template cast<std::complex<double>>());
    for (Index i = 0; i < held.s.Nb->size(); ++i) ASSERT_EQ((*held.s.Nb)[i], 1e-6);
    EXPECT_EQ(held.s.calib_record()->n_speech_frames, 0);

    ConfigMap late = stream;
    late.emplace_back("calib_stream_freeze_s", 100.0);
    StageRun never(take.mix, small_cfg(late)), free_run(take.mix, small_cfg(stream));
    never.stages(1, 7);
    free_run.stages(1, 7);
    EXPECT_EQ(*never.s.Y, *free_run.s.Y);
    EXPECT_TRUE(free_run.s.stream_done);
    EXPECT_FALSE(free_run.s.w_all);

    NdArray<double> mono({take.mix.dim(0), 1});
    for (Index t = 0; t < mono.dim(0); ++t) mono(t, 0) = take.mix(t, 0);
    StageRun one(mono, small_cfg(stream));
    one.stages(1, 7);
    for (Index f = 0; f < one.s.F; ++f) ASSERT_NEAR(std::abs((*one.s.w)(f, 0) - 1.0), 0.0, 1e-9);

    const CalFile stored(ComplexGrid({257, 4}, 0.25), NdArray<double>({257}, 1.0), {0, 1, 2, 3}, 0, 512, 256, 16000);
    StageRun replaced(take.mix, small_cfg(stream), std::nullopt, stored);
    replaced.stages(1, 11);
    EXPECT_TRUE(replaced.s.from_cal && replaced.s.stream_done);
    EXPECT_EQ(*replaced.s.Y, *free_run.s.Y);

    StageRun bad(take.mix, small_cfg({{"use_calib", true}, {"calib_stream", true}, {"calib_stream_update", 0LL}}));
    EXPECT_EQ(kvr::test::error_of([&] { bad.stages(1, 7); }),
              "calib_stream_update must be at least 1 (frames between weight refreshes), got 0");
}

// A 12 s take on the board: rear pink noise throughout, the talker from 1.5 s on; the parts kept apart.
struct LongTake {
    NdArray<double> mix;
    std::vector<std::vector<float>> talker, rear;
};
LongTake long_board_take() {
    const double fs = test::kPipelineFs, seconds = 12.0;
    const std::size_t n = static_cast<std::size_t>(fs * seconds);
    const auto caps = scene::drasken_board();
    std::vector<float> speech = scene::speech_like(fs, seconds, 91, 0.05);
    std::fill(speech.begin(), speech.begin() + static_cast<std::ptrdiff_t>(1.5 * fs), 0.0f);
    const auto talker = scene::render(caps, {{speech, {1.0, 0.0, 0.0}, 1.0}}, fs, n);
    const auto rear = scene::render(caps, {{scene::pink_noise(fs, seconds, 92, 0.02), {-0.6, -0.8, 0.0}, 1.0}}, fs, n);
    return {test::samples(test::mix(talker, rear)), talker, rear};
}

TEST(PipelineStreaming, OnALongTakeTheStreamingBeamApproachesTheSegmentBeam) {
    const test::LabelledTake& labelled = board_labelled();
    StageRun segment(labelled.mix, small_cfg({{"use_calib", true}}));
    segment.spans = labelled.spans;
    segment.stages(1, 10);
    const LongTake take = long_board_take();
    StageRun stream(take.mix, small_cfg({{"use_calib", true},
                                         {"calib_stream", true},
                                         {"calib_stream_tc_noise_s", 3.0},
                                         {"calib_stream_tc_speech_s", 3.0}}));
    stream.stages(1, 7);
    const ComplexGrid w_stream = stream.s.w->reshaped({segment.s.F, 1, 4});
    const double seg_rear = test::beam_gain_db(take.rear, *segment.s.w_all, segment.s.ref, 512, 256);
    const double stream_rear = test::beam_gain_db(take.rear, w_stream, stream.s.ref, 512, 256);
    EXPECT_LT(stream_rear, -6.0);
    EXPECT_LT(stream_rear, seg_rear + 10.0);
    EXPECT_LT(std::abs(test::beam_gain_db(take.talker, w_stream, stream.s.ref, 512, 256)), 2.0);
}

// ---- Steering ----

TEST(PipelineSteering, NoteOnOneChannelFlippedGradientAndTheReferenceBranch) {
    const test::LabelledTake& board = board_labelled();
    NdArray<double> mono({board.mix.dim(0), 1});
    for (Index t = 0; t < mono.dim(0); ++t) mono(t, 0) = board.mix(t, 0);
    const auto steered = [&](const NdArray<double>& x, const std::string& steer, ConfigMap extra = {}) {
        extra.emplace_back("use_calib", true);
        extra.emplace_back("steer", steer);
        return process(x, 16000, small_cfg(extra), std::nullopt, true, board.spans);
    };
    const ProcessResult noted = steered(mono, "front"), measured = steered(mono, "auto");
    EXPECT_EQ(std::get<std::string>(*debug_value(*noted.debug, "steer_note")),
              "fixed steering needs a coincident omni+gradient set; measured instead");
    const auto calib_of = [](const ProcessResult& r) {
        return std::get<Calibration>(std::get<MeasuredCalibration>(*debug_value(*r.debug, "calib")));
    };
    EXPECT_EQ(calib_of(noted).d, calib_of(measured).d);

    const std::vector<scene::Capsule> pair{{{0, 0, 0}, {0, 1, 0}, scene::Directivity::Omni},
                                           {{0, 0, 0}, {0, 1, 0}, scene::Directivity::RawFigure8}};
    const test::LabelledTake wg = test::labelled_take(pair, {0.0, 1.0, 0.0}, {0.8, -0.6, 0.0});
    const auto pair_run = [&](const std::string& steer) {
        return process(wg.mix, 16000, small_cfg({{"use_calib", true}, {"steer", steer}}), std::nullopt, true, wg.spans);
    };
    const ProcessResult front = pair_run("front"), back = pair_run("back");
    const ComplexGrid& d_front = calib_of(front).d;
    const ComplexGrid& d_back = calib_of(back).d;
    EXPECT_EQ(d_front(40, 0), 1.0);
    EXPECT_EQ(d_back(40, 1), -d_front(40, 1));
    const auto behind =
        scene::render(pair, {{scene::speech_like(16000.0, 3.0, 71, 0.05), {0.0, -1.0, 0.0}, 1.0}}, 16000.0, 48000);
    // Above the raw gradient's 2 kHz corner, where its response is flat like the analytic direction's.
    const auto rear_gain = [&](const ProcessResult& r) {
        return test::beam_gain_db(behind, std::get<ComplexGrid>(*debug_value(*r.debug, "w")), 0, 512, 256, 16000.0, 0,
                                  2500.0, 7000.0);
    };
    EXPECT_GT(rear_gain(back), rear_gain(front) + 6.0);
    EXPECT_GT(rear_gain(back), -6.0);  // about -3 dB with the side noise nulled

    StageRun ref_branch(board.mix, small_cfg({{"use_calib", true}, {"beamformer", std::string("ref")}}));
    ref_branch.spans = board.spans;
    ref_branch.stages(1, 11);
    EXPECT_EQ(*ref_branch.s.Y,
              channel_(ref_branch.s.X, ref_branch.s.calib_record()->ref).template cast<std::complex<double>>());
    EXPECT_FALSE(ref_branch.s.w_all);
}

// ---- Wind ----

TEST(PipelineWind, NoBodyOnOneChannelOrWhenOffAndFiveFactsOnACalmTake) {
    const NdArray<double> calm = test::array_take(3, 1.5);
    StageRun off(calm, small_cfg({{"wind_fallback", false}}));
    off.stages(1, 12);
    EXPECT_FALSE(off.s.wind_ev);
    EXPECT_TRUE(off.s.wind_meta.empty());
    StageRun one(test::array_take(1, 1.0), small_cfg());
    one.stages(1, 12);
    EXPECT_TRUE(one.s.wind_meta.empty());

    StageRun quiet(calm, small_cfg());
    quiet.stages(1, 11);
    const ComplexGrid beam = *quiet.s.Y;
    run_stages(quiet.s, 12, 12);
    std::vector<std::string> keys;
    for (const auto& [key, value] : quiet.s.wind_meta.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"omni_ch", "wind_lf_ref", "wind_gain", "wind_lf_ref_ch", "wind_gain_ch"}));
    EXPECT_EQ(*quiet.s.Y, beam);
}

TEST(PipelineWind, WindyTakeFallsBackToTheCalmCapsuleBelowTheCutoff) {
    // The beam is windy capsule 0 itself, so the fallback alone moves the low band.
    StageRun r(test::windy_take(4, 2, 81), small_cfg({{"wind_switch_lfmid_db", std::monostate{}},
                                                      {"ref_channel", 0LL},
                                                      {"beamformer", std::string("ref")},
                                                      {"wind_full", 0.6}}));
    r.stages(1, 11);
    const ComplexGrid beam = *r.s.Y;
    const Spectrum<double> X = r.s.X;
    run_stages(r.s, 12, 12);
    ASSERT_EQ(r.s.wind_meta["wind_pick"], 2);
    const Index F = r.s.F, T_ = r.s.T_;
    const Index cutoff_bin = static_cast<Index>(std::ceil(500.0 * 512 / 16000.0));
    for (Index f = cutoff_bin; f < F; ++f) {
        for (Index t = 0; t < T_; ++t) ASSERT_EQ((*r.s.Y)(f, t), beam(f, t));
    }
    double beam_ms = 0.0, omni_ms = 0.0, calm_ms = 0.0;
    const Index omni = r.s.wind_meta["omni_ch"];
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T_; ++t) {
            beam_ms += std::norm(beam(f, t));
            omni_ms += std::norm(X(f, t, omni));
            calm_ms += std::norm(X(f, t, 2));
        }
    }
    const double cells = static_cast<double>(F * T_);
    EXPECT_NEAR(r.s.wind_meta["wind_gain"].get<double>(),
                std::sqrt(beam_ms / cells + 1e-20) / std::sqrt(omni_ms / cells + 1e-20), 1e-9);
    const double scale = std::sqrt(beam_ms / cells + 1e-20) / std::sqrt(calm_ms / cells + 1e-20);
    double lf_before = 0.0, lf_after = 0.0;
    int full_frames = 0;
    for (Index t = 0; t < T_; ++t) {
        const bool full = (*r.s.wind_ev)[static_cast<std::size_t>(t)] >= r.s.cfg.wind_full;
        full_frames += full;
        for (Index f = 1; f < cutoff_bin; ++f) {
            if (full) {
                EXPECT_NEAR(std::abs((*r.s.Y)(f, t) - scale * X(f, t, 2)), 0.0, 1e-9 * (1.0 + std::abs(beam(f, t))));
            }
            if ((*r.s.wind_ev)[static_cast<std::size_t>(t)] > r.s.cfg.wind_onset && f * 16000 / 512 < 150) {
                lf_before += std::norm(beam(f, t));
                lf_after += std::norm((*r.s.Y)(f, t));
            }
        }
    }
    EXPECT_GT(full_frames, 10);
    EXPECT_LT(10.0 * std::log10(lf_after / lf_before), -10.0);
}

}  // namespace
}  // namespace kvr::calibrator
