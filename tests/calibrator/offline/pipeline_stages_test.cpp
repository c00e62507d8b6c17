// The enhancer from end to end: the adaptive beam (reference, offline and online paths), the stationary gain
// and the post filter, synthesis and the output level, and the calibration export.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "calibrator/offline/pipeline.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/record/ziz.h"
#include "calibrator/stages/stft.h"
#include "calibrator_scenes.h"
#include "pipeline_support.h"
#include "scene.h"
#include "support/error_of.h"
#include "take_generator.h"

namespace kvr::calibrator {
namespace {

namespace scene = kit_scene;
using test::array_take;
using test::small_cfg;
using test::StageRun;

// A four-omni board (110 x 42 mm) hearing a talker on its long axis and a rear noise source, rendered together
// and separately.
struct BoardTake {
    NdArray<double> mix;
    std::vector<std::vector<float>> talker, rear;
};

BoardTake board_take(double fs, double seconds) {
    const std::size_t n = static_cast<std::size_t>(fs * seconds);
    const auto caps = scene::drasken_board();
    const auto talker = scene::render(caps, {{scene::speech_like(fs, seconds, 41, 0.05), {1.0, 0.0, 0.0}, 1.0}}, fs, n);
    const auto rear = scene::render(caps, {{scene::pink_noise(fs, seconds, 42, 0.02), {-0.6, -0.8, 0.0}, 1.0}}, fs, n);
    std::vector<std::vector<float>> sensor;
    for (std::size_t c = 0; c < caps.size(); ++c) sensor.push_back(scene::white_noise(fs, seconds, 43 + c, 0.0005));
    return {test::samples(test::mix(test::mix(talker, rear), sensor)), talker, rear};
}

TEST(PipelineEndToEnd, OutputLengthPeakAndTheDefaultBeamOnTalkerAndRearNoise) {
    for (const double fs : {16000.0, 48000.0}) {
        const BoardTake take = board_take(fs, 0.8);
        const Index n = take.mix.dim(0) - 77;  // not a multiple of the hop
        NdArray<double> x({n, 4});
        for (Index i = 0; i < x.size(); ++i) x[i] = take.mix[i];
        const ProcessResult r = process(x, static_cast<long long>(fs));
        ASSERT_EQ(r.y.shape(), (Shape{n})) << fs;
        double peak = 0.0;
        for (Index i = 0; i < n; ++i) {
            ASSERT_TRUE(std::isfinite(r.y[i]));
            peak = std::max(peak, std::abs(r.y[i]));
        }
        EXPECT_NEAR(peak, std::pow(10.0, -3.0 / 20.0), 1e-9) << fs;
    }

    // Measured from 3 s on, once the recursive covariances have settled.
    const BoardTake take = board_take(16000.0, 8.0);
    const Index settled = 3 * 16000 / 512;
    const ProcessResult r = process(take.mix, 16000, std::nullopt, std::nullopt, true);
    const auto& w_all = std::get<NdArray<std::complex<double>>>(*debug_value(*r.debug, "w"));
    const Index ref = std::get<long long>(*debug_value(*r.debug, "ref"));
    ASSERT_TRUE(std::get<std::vector<long long>>(*debug_value(*r.debug, "dropped")).empty());
    const double talker_db = test::beam_gain_db(take.talker, w_all, ref, 1024, 512, 16000.0, settled);
    const double rear_db = test::beam_gain_db(take.rear, w_all, ref, 1024, 512, 16000.0, settled);
    EXPECT_LT(std::abs(talker_db), 1.0);
    EXPECT_LT(rear_db, -6.0);
}

// ---- Beam paths ----

TEST(PipelineBeam, ReferencePathPassesTheReferenceCapsule) {
    struct Case {
        int capsules;
        const char* beamformer;
    };
    for (const Case c : {Case{1, "mvdr"}, Case{3, "ref"}}) {
        StageRun r(array_take(c.capsules, 0.8), small_cfg({{"beamformer", std::string(c.beamformer)}}));
        r.stages(1, 11);
        ASSERT_TRUE(r.s.Y);
        EXPECT_EQ(*r.s.Y, channel_(r.s.X, r.s.ref).template cast<std::complex<double>>()) << c.beamformer;
        EXPECT_EQ(*r.s.Nb, r.s.N0) << c.beamformer;
        EXPECT_FALSE(r.s.w_all);
        EXPECT_FALSE(r.s.w);
    }
}

TEST(PipelineBeam, OnlineWeightsStartAsTheReferenceAndRefreshAfterFrameTwo) {
    struct Case {
        long long every;
        Index first_beamed;
    };
    for (const Case c : {Case{2, 4}, Case{1, 3}}) {
        StageRun r(array_take(3, 1.0, {}, {1.0, 0.7, 1.3}), small_cfg({{"update_every", c.every}}));
        r.stages(1, 11);
        const auto Xr = channel_(r.s.X, r.s.ref).template cast<std::complex<double>>();
        for (Index t = 0; t < c.first_beamed; ++t) {
            for (Index f = 0; f < r.s.F; ++f) ASSERT_EQ((*r.s.Y)(f, t), Xr(f, t)) << c.every << " frame " << t;
        }
        bool changed = false;
        for (Index f = 0; f < r.s.F; ++f) changed |= (*r.s.Y)(f, c.first_beamed) != Xr(f, c.first_beamed);
        EXPECT_TRUE(changed) << c.every;
    }
    StageRun zero(array_take(2, 0.5), small_cfg({{"update_every", 0LL}}));
    EXPECT_EQ(kvr::test::error_of([&] { zero.stages(1, 11); }),
              "update_every must be at least 1 (frames between weight refreshes), got 0");
}

TEST(PipelineBeam, FailedRefreshKeepsTheWeightsAndStillOutputsTheFrame) {
    StageRun r(array_take(3, 1.0, {}, {1.0, 0.7, 1.3}), small_cfg());
    r.args.return_debug = true;
    r.stages(1, 6);
    r.s.X(40, 6, 1) = std::nan("");  // bin 40's noise covariance turns NaN from frame 6 on
    run_stages(r.s, 11, 11);
    const auto& w = *r.s.w_all;
    for (Index t = 6; t < r.s.T_; ++t) {
        for (Index f = 0; f < r.s.F; ++f) {
            for (Index m = 0; m < 3; ++m) ASSERT_EQ(w(f, t, m), w(f, 5, m)) << t;
        }
    }
    EXPECT_NE(w(10, 4, 1), std::complex<double>(0.0));  // the refresh at frame 4 did happen
    std::complex<double> y = 0.0;
    for (Index m = 0; m < 3; ++m) y += std::conj(w(10, 6, m)) * r.s.X(10, 6, m);
    EXPECT_EQ((*r.s.Y)(10, 6), y);
}

TEST(PipelineBeam, OfflineBeamHasOneWeightSetAndConstantNoisePerBin) {
    StageRun r(array_take(3, 1.0, {}, {1.0, 0.7, 1.3}),
               small_cfg({{"mode", std::string("offline")}, {"post_noise_from", std::string("null")}}));
    r.stages(1, 11);
    EXPECT_EQ(r.s.w_all->shape(), (Shape{r.s.F, 1, 3}));
    for (Index f = 0; f < r.s.F; ++f) {
        for (Index t = 1; t < r.s.T_; ++t) ASSERT_EQ((*r.s.Nb)(f, t), (*r.s.Nb)(f, 0));
    }
    ASSERT_TRUE(r.s.Pnull);
    EXPECT_EQ(r.s.Pnull->shape(), (Shape{r.s.F, r.s.T_}));
}

// ---- Gains ----

CalFile eq_only(std::vector<long long> channels) {
    return CalFile(std::nullopt, std::nullopt, std::move(channels), 0, 512, 256, 16000);
}

BinGrid<double> total_gain(const NdArray<double>& x, ConfigMap extra, std::optional<CalFile> cal) {
    StageRun r(x, small_cfg(std::move(extra)), std::nullopt, std::move(cal));
    r.stages(1, 15);
    return r.s.Gtot;
}

TEST(PipelineGains, StationaryGainNeedsACalibrationAndTheLsaLawIsLowerCaseOnly) {
    const NdArray<double> x = array_take(2, 1.0);
    const BinGrid<double> none = total_gain(x, {{"post", false}, {"calib_stat_nr", 1.0}}, std::nullopt);
    for (Index i = 0; i < none.size(); ++i) ASSERT_EQ(none[i], 1.0);

    const ConfigMap base{{"post", false}, {"calib_stat_nr", 1.0}};
    const auto with_law = [&](const char* law) {
        ConfigMap m = base;
        m.emplace_back("nr_law", std::string(law));
        return total_gain(x, m, eq_only({0, 1}));
    };
    const BinGrid<double> wiener = with_law("wiener"), capitals = with_law("LSA"), lsa = with_law("lsa");
    EXPECT_EQ(capitals, wiener);
    EXPECT_NE(lsa, wiener);
    double lowest = 1.0;
    for (Index i = 0; i < wiener.size(); ++i) {
        ASSERT_GE(wiener[i], 0.0);
        ASSERT_LE(wiener[i], 1.0);
        lowest = std::min(lowest, wiener[i]);
    }
    EXPECT_LT(lowest, 0.9);
}

TEST(PipelineGains, PostFilterReplacesTheStationaryGainAndTiltOnlyAttenuates) {
    const NdArray<double> x = array_take(2, 1.0);
    StageRun r(x, small_cfg({{"calib_stat_nr", 1.0}, {"post_noise_from", std::string("beam")}}), std::nullopt,
               eq_only({0, 1}));
    r.stages(1, 15);
    ASSERT_TRUE(r.s.G);
    EXPECT_EQ(r.s.Gtot, *r.s.G);
    for (Index i = 0; i < r.s.Gtot.size(); ++i) {
        ASSERT_GE(r.s.Gtot[i], 0.0);
        ASSERT_LE(r.s.Gtot[i], 1.0);
    }
    const BinGrid<double> flat = total_gain(x, {}, std::nullopt);
    EXPECT_EQ(total_gain(x, {{"residual_tilt_db", 6.0}}, std::nullopt), flat);
    const BinGrid<double> tilted = total_gain(x, {{"residual_tilt_db", -12.0}}, std::nullopt);
    for (Index t = 0; t < flat.dim(1); ++t) {
        EXPECT_EQ(tilted(0, t), flat(0, t));      // DC: no octave above the corner
        EXPECT_LE(tilted(200, t), flat(200, t));  // 6.25 kHz
    }
}

// ---- Level ----

TEST(PipelineLevel, StoredGainShortSignalsSilenceAndTheCeiling) {
    CalFile stored = eq_only({0});
    stored.gain_db = 6.0;
    StageRun r(array_take(1, 0.5), small_cfg({{"agc", true}}), std::nullopt, stored);
    r.stages(1, 27);
    const NdArray<double> before = r.s.y;
    run_stages(r.s, 28, 28);
    for (Index i = 0; i < before.size(); i += 97) EXPECT_DOUBLE_EQ(r.s.y[i], before[i] * std::pow(10.0, 0.3));
    EXPECT_FALSE(r.s.agc_gain_out);
    r.args.return_cal = true;
    run_stages(r.s, 30, 30);
    EXPECT_FALSE(r.s.out_cal->gain_db);

    StageRun brief(array_take(1, 0.07), small_cfg({{"agc", true}, {"agc_static", false}}));
    brief.stages(1, 27);
    const NdArray<double> y3 = brief.s.y;  // three whole 20 ms frames: fewer than 4 active
    run_stages(brief.s, 28, 28);
    EXPECT_EQ(brief.s.y, y3);

    const ProcessResult silent = process(NdArray<double>({5000, 2}, 0.0), 16000, small_cfg({{"agc", true}}));
    for (Index i = 0; i < silent.y.size(); ++i) ASSERT_EQ(silent.y[i], 0.0);

    StageRun quiet(array_take(1, 0.5), small_cfg({{"normalize_output", false}}));
    quiet.stages(1, 28);
    for (Index i = 0; i < quiet.s.y.size(); ++i) quiet.s.y[i] *= 0.1;
    const NdArray<double> under = quiet.s.y;
    run_stages(quiet.s, 29, 29);
    EXPECT_EQ(quiet.s.y, under);
}

// ---- Export ----

TEST(PipelineExport, ChannelsNameTheKeptSourceColumns) {
    const ProcessResult dropped = process(array_take(4, 1.5, {1}), 16000, small_cfg(), std::nullopt, false,
                                          std::nullopt, std::nullopt, std::nullopt, true);
    ASSERT_TRUE(dropped.cal);
    EXPECT_EQ(dropped.cal->channels, (std::vector<long long>{0, 2, 3}));
    EXPECT_EQ(dropped.cal->w->shape(), (Shape{257, 3}));
    EXPECT_EQ(dropped.cal->nb->shape(), (Shape{257}));
    EXPECT_FALSE(dropped.cal->gate_thr);
    EXPECT_FALSE(dropped.cal->g_wpe);
    EXPECT_EQ(dropped.cal->wpe_taps, 10);
    EXPECT_EQ(dropped.cal->meta.begin().key(), "omni_ch");  // the wind facts of the run

    const ProcessResult picked =
        process(array_take(8, 1.0), 16000, small_cfg({{"drop_odd_channels", false}}), std::vector<long long>{4, 6, 7},
                false, std::nullopt, std::nullopt, std::nullopt, true);
    EXPECT_EQ(picked.cal->channels, (std::vector<long long>{4, 6, 7}));
    EXPECT_LT(picked.cal->ref, 3);
}

TEST(PipelineExport, FiltersAreRestrictedToTheKeptChannels) {
    StageRun r(NdArray<double>({100, 3}, 0.0), small_cfg({{"dereverb_taps", 2LL}}));
    r.args.return_cal = true;
    r.s.M = 2;
    r.s.dropped = {1};
    r.s.x_columns = {0, 1, 2};
    ComplexGrid g({2, 6, 3});
    for (Index f = 0; f < 2; ++f) {
        for (Index row = 0; row < 6; ++row) {
            for (Index c = 0; c < 3; ++c) g(f, row, c) = {static_cast<double>(row), static_cast<double>(c)};
        }
    }
    r.s.g_wpe_out = g;
    run_stages(r.s, 30, 30);
    const ComplexGrid& stored = *r.s.out_cal->g_wpe;
    ASSERT_EQ(stored.shape(), (Shape{2, 4, 2}));
    const double rows[] = {0, 2, 3, 5}, cols[] = {0, 2};
    for (Index row = 0; row < 4; ++row) {
        for (Index c = 0; c < 2; ++c) EXPECT_EQ(stored(1, row, c), std::complex<double>(rows[row], cols[c]));
    }
    EXPECT_EQ(r.s.out_cal->channels, (std::vector<long long>{0, 2}));
}

TEST(PipelineExport, RecordSavesReadsBackAndReproducesItsOfflineBeam) {
    const NdArray<double> x = array_take(3, 1.5, {}, {1.0, 0.7, 1.3});
    const UBFConfig cfg = small_cfg({{"mode", std::string("offline")}});
    const ProcessResult first =
        process(x, 16000, cfg, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, true);
    const ProcessResult first_debug = process(x, 16000, cfg, std::nullopt, true);
    const ProcessResult again = process(x, 16000, cfg, std::nullopt, true, std::nullopt, std::nullopt, first.cal);
    EXPECT_EQ(std::get<ComplexGrid>(*debug_value(*again.debug, "Y")),
              std::get<ComplexGrid>(*debug_value(*first_debug.debug, "Y")));

    const auto folder = test::temporary_folder("pipeline_export");
    const auto npz = first.cal->save(*folder / "take_cal.npz");
    const CalFile from_npz = CalFile::load(npz);
    EXPECT_EQ(from_npz.channels, first.cal->channels);
    EXPECT_EQ(from_npz.w->shape(), first.cal->w->shape());
    const CalFile from_ziz = ziz::load(ziz::save(*first.cal, *folder / "take_cal.ziz"));
    EXPECT_EQ(from_ziz.ref, first.cal->ref);
    EXPECT_NEAR(std::abs((*from_ziz.w)(30, 1) - (*first.cal->w)(30, 1)), 0.0, 1e-5);
}

}  // namespace
}  // namespace kvr::calibrator
