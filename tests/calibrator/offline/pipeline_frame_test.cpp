// The enhancer's frame: analysis and channel selection, the stored calibration's channel check and beam, blind
// statistics and vetting, the reference choice with its wind-aware re-run, the debug record and the refusals of
// bad input. Stages are driven on a state directly where a test names indices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calibrator/base/filters.h"
#include "calibrator/offline/pipeline.h"
#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/stft.h"
#include "calibrator/stages/wind.h"
#include "calibrator_scenes.h"
#include "pipeline_support.h"
#include "support/error_of.h"
#include "scene.h"

namespace kvr::calibrator {
namespace {

namespace scene = kit_scene;
using test::array_take;
using test::small_cfg;
using test::StageRun;
using test::samples;
constexpr double kFs = test::kPipelineFs;

// ---- Analysis ----

TEST(PipelineAnalysis, ShapesChannelOrderAndFrameCounts) {
    StageRun one(NdArray<double>({1000}, 0.01), small_cfg());
    one.stages(1, 1);
    EXPECT_EQ(one.s.X.shape(), (Shape{257, 1 + (1000 + 256) / 256, 1}));
    EXPECT_EQ(one.s.M, 1);

    const NdArray<double> four = array_take(4, 0.5);
    StageRun picked(four, small_cfg({{"hp_hz", 0.0}}), std::vector<long long>{3, 1});
    picked.stages(1, 1);
    ASSERT_EQ(picked.s.M, 2);
    const Spectrum<double> full = stft(four, 512, 256);
    for (Index f = 0; f < 257; f += 31) {
        for (Index t = 0; t < picked.s.T_; t += 7) {
            EXPECT_EQ(picked.s.X(f, t, 0), full(f, t, 3));
            EXPECT_EQ(picked.s.X(f, t, 1), full(f, t, 1));
        }
    }
    for (Index t = 0; t < picked.s.n; ++t) EXPECT_EQ(picked.s.x(t, 0), four(t, 3));  // hp_hz 0: unfiltered

    struct Case {
        Index n, frames;
    };
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{48000, 189}}) {
        StageRun r(NdArray<double>({c.n}, 0.0), small_cfg());
        r.stages(1, 1);
        EXPECT_EQ(r.s.T_, c.frames) << c.n;
        EXPECT_EQ(r.s.F, 257);
    }
}

TEST(PipelineAnalysis, HighPassIsSosfiltBitForBitAndFloat32RoundsTheSpectrum) {
    const NdArray<double> x = array_take(2, 0.5);
    StageRun r(x, small_cfg({{"float32", true}}));
    r.stages(1, 1);
    EXPECT_EQ(r.s.x, sosfilt(butter2_highpass(40.0, kFs), x));

    ProcessArgs args{x, 16000, small_cfg({{"float32", true}}), std::nullopt, false, r.spans, r.ref_sig, r.cal, false,
                     0, {}};
    PipelineState<float> single(args);
    run_stages(single, 1, 1);
    EXPECT_EQ(single.X, stft(r.s.x, 512, 256).template cast<std::complex<float>>());
}

// ---- Stored calibration ----

CalFile unit_cal(std::vector<long long> channels, Index F) {
    const Index M = static_cast<Index>(channels.size());
    return CalFile(NdArray<std::complex<double>>({F, M}, 1.0), NdArray<double>({F}, 1.0), std::move(channels), 0, 512,
                   256, 16000);
}

TEST(PipelineStoredCalibration, ChannelCheckReorderAndUnitBeam) {
    const NdArray<double> four = array_take(4, 0.5);
    CalFile eq_half = unit_cal({0, 1, 4}, 257);
    eq_half.w.reset();
    StageRun missing(four, small_cfg(), std::nullopt, eq_half);
    EXPECT_EQ(kvr::test::error_of([&] { missing.stages(1, 2); }),
              "calibration needs channels [0, 1, 4], this file offers [0, 1, 2, 3]");

    CalFile two = unit_cal({2, 0}, 257);
    two.w.reset();
    StageRun reorder(four, small_cfg({{"hp_hz", 0.0}}), std::vector<long long>{0, 1, 2}, two);
    reorder.stages(1, 2);
    ASSERT_EQ(reorder.s.M, 2);
    const Spectrum<double> full = stft(four, 512, 256);
    EXPECT_EQ(reorder.s.X(5, 3, 0), full(5, 3, 2));
    EXPECT_EQ(reorder.s.X(5, 3, 1), full(5, 3, 0));
    EXPECT_EQ(reorder.s.x.dim(1), 3);  // the time signal keeps the selected columns

    StageRun unit(four, small_cfg(), std::nullopt, unit_cal({1}, 257));
    unit.stages(1, 6);
    ASSERT_TRUE(unit.s.from_cal && unit.s.Y);
    EXPECT_EQ(*unit.s.Y, channel_(unit.s.X, 0).template cast<std::complex<double>>());
    EXPECT_EQ(unit.s.w_all->shape(), (Shape{257, 1, 1}));
    EXPECT_EQ((*unit.s.Nb)(100, 3), 1.0);
}

TEST(PipelineStoredCalibration, WeightsOrNoiseThatDoNotFitAreRefusedBeforeAnyBeam) {
    const NdArray<double> four = array_take(4, 0.3);
    struct Case {
        const char* what;
        CalFile cal;
        std::string message;
    };
    CalFile no_nb = unit_cal({0, 1}, 257);
    no_nb.nb.reset();
    CalFile short_nb = unit_cal({0, 1}, 257);
    short_nb.nb = NdArray<double>({129}, 1.0);
    const std::vector<Case> cases{
        {"w with other bins", unit_cal({0, 1}, 513),
         "calibration weights 'w' must be shaped (257, 2) (bins by channels) for this analysis"},
        {"no nb", no_nb, "calibration has beam weights but no beam noise 'nb'"},
        {"nb with other bins", short_nb,
         "calibration beam noise 'nb' must hold 257 values (one per bin) for this analysis"},
    };
    for (const Case& c : cases) {
        StageRun r(four, small_cfg(), std::nullopt, c.cal);
        EXPECT_EQ(kvr::test::error_of([&] { r.stages(1, 30); }), c.message) << c.what;
        EXPECT_FALSE(r.s.Y) << c.what;
    }
}

// ---- Statistics and vetting ----

TEST(PipelineVetting, KeptPositionsFollowTheConsensusRule) {
    const std::vector<double> four{0.9, 0.85, 0.2, 0.88};
    EXPECT_EQ(vetted_positions_(four, 0.5, std::nullopt), (std::vector<Index>{0, 1, 3}));
    EXPECT_EQ(vetted_positions_(four, 0.5, 2), (std::vector<Index>{0, 1, 2, 3}));
    EXPECT_EQ(vetted_positions_(four, 0.5, 6), (std::vector<Index>{0, 1, 3}));
    EXPECT_EQ(vetted_positions_({0.9, 0.2, 0.1}, 2.0, std::nullopt), (std::vector<Index>{0}));
    EXPECT_EQ(vetted_positions_({0.5, 0.5, 0.5}, 1.0, std::nullopt), (std::vector<Index>{0, 1, 2}));
}

TEST(PipelineVetting, AnOddCapsuleIsDroppedAndStatisticsFollowTheKeptChannels) {
    StageRun r(array_take(4, 1.5, {2}), small_cfg());
    r.stages(1, 4);
    EXPECT_EQ(r.s.dropped, (std::vector<Index>{2}));
    EXPECT_EQ(r.s.M, 3);
    EXPECT_EQ(r.s.X.dim(2), 3);
    EXPECT_EQ(r.s.cons.size(), 3u);
    EXPECT_LT(r.s.prov, 3);

    StageRun kept(array_take(4, 1.5, {2}), small_cfg({{"ref_channel", 2LL}}));
    kept.stages(1, 4);
    EXPECT_TRUE(kept.s.dropped.empty());

    StageRun two(array_take(2, 1.5, {1}), small_cfg());
    two.stages(1, 4);
    EXPECT_TRUE(two.s.dropped.empty());
    EXPECT_EQ(two.s.M, 2);

    StageRun equal(array_take(2, 0.5), small_cfg());
    equal.stages(1, 4);
    EXPECT_EQ(equal.s.prov, 0);  // identical capsules: the lower index
}

// ---- Reference ----

TEST(PipelineReference, RequestedReferenceResolvesToAKeptPosition) {
    // Column 1 is odd and dropped; analysed position 2 is kept position 1.
    StageRun r(array_take(4, 1.5, {1}), small_cfg({{"ref_channel", 2LL}}));
    r.stages(1, 5);
    ASSERT_EQ(r.s.dropped, (std::vector<Index>{1}));
    EXPECT_EQ(r.s.ref_req, 1);
    EXPECT_EQ(r.s.ref, 1);

    for (long long bad : {7LL, -1LL}) {
        StageRun ignored(array_take(4, 1.5, {}, {0.5, 1.0, 2.0, 1.0}), small_cfg({{"ref_channel", bad}}));
        ignored.stages(1, 5);
        EXPECT_FALSE(ignored.s.ref_req) << bad;
        EXPECT_EQ(ignored.s.ref, pick_reference_channel(ignored.s.X, ignored.s.p0, 16000,
                                                        std::optional<std::vector<double>>(ignored.s.cons), true));
    }
}

TEST(PipelineReference, WindGateAndReRunComparisonsAreStrict) {
    const NdArray<double> x = test::windy_take(10, 7, 31);
    StageRun probe(x, small_cfg(), std::vector<long long>{4, 7, 9});
    probe.stages(1, 4);
    const double p90 = p90_(wind_evidence(probe.s.X, 16000, 512, 256));
    ASSERT_GT(p90, 0.5);
    const int calmest = calmest_channel(probe.s.X, 16000, 512, wind_evidence(probe.s.X, 16000, 512, 256), 0.42);
    ASSERT_EQ(calmest, 1);

    const auto reference_with_gate = [&](double gate) {
        StageRun r(x, small_cfg({{"wind_ref_gate", gate}, {"wind_switch_lfmid_db", std::monostate{}}}),
                   std::vector<long long>{4, 7, 9});
        r.stages(1, 5);
        return r.s.ref;
    };
    EXPECT_EQ(reference_with_gate(std::nextafter(p90, 0.0)), 1);
    StageRun auto_pick(x, small_cfg({{"wind_ref_gate", p90}, {"wind_switch_lfmid_db", std::monostate{}}}),
                       std::vector<long long>{4, 7, 9});
    auto_pick.stages(1, 5);
    EXPECT_EQ(auto_pick.s.ref, pick_reference_channel(auto_pick.s.X, auto_pick.s.p0, 16000,
                                                      std::optional<std::vector<double>>(auto_pick.s.cons), true));

    const auto reruns_at_onset = [&](double onset) {
        StageRun r(x, small_cfg({{"wind_onset", onset}, {"wind_switch_lfmid_db", -100.0}}),
                   std::vector<long long>{4, 7, 9});
        int calls = 0;
        r.args.on_rerun = [&](const std::vector<long long>&) { ++calls; };
        r.stages(1, 5);
        return calls;
    };
    EXPECT_EQ(reruns_at_onset(p90), 0);
    EXPECT_EQ(reruns_at_onset(std::nextafter(p90, 0.0)), 1);
}

// Equal debug values (a measured calibration never compares equal: these runs measure none).
bool same_value(const DebugValue& a, const DebugValue& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& va) {
            using V = std::decay_t<decltype(va)>;
            if constexpr (std::is_same_v<V, MeasuredCalibration>) {
                return false;
            } else {
                return va == std::get<V>(b);
            }
        },
        a);
}

TEST(PipelineReference, WindyTakeIsAnsweredOnceByTheCalmCapsulesOwnRun) {
    const NdArray<double> x = test::windy_take(10, 7, 31);
    const NdArray<double> before = x;
    const UBFConfig cfg = small_cfg({{"wind_switch_lfmid_db", 10.0}, {"ref_channel", 0LL}});
    std::optional<Spans> spans;
    std::optional<NdArray<double>> ref_sig;
    std::optional<CalFile> cal;
    std::vector<std::vector<long long>> reruns;
    ProcessArgs args{x,
                     16000,
                     cfg,
                     std::vector<long long>{4, 7, 9},
                     true,
                     spans,
                     ref_sig,
                     cal,
                     false,
                     0,
                     [&](const std::vector<long long>& c) { reruns.push_back(c); }};
    const ProcessResult first = process_(args);
    EXPECT_EQ(reruns, (std::vector<std::vector<long long>>{{7}}));
    EXPECT_EQ(x, before);

    const UBFConfig second_cfg =
        cfg.replace({{"wind_switch_lfmid_db", std::monostate{}}, {"ref_channel", std::monostate{}}});
    const ProcessResult direct = process(x, 16000, second_cfg, std::vector<long long>{7}, true);
    EXPECT_EQ(first.y, direct.y);
    ASSERT_TRUE(first.debug && direct.debug);
    ASSERT_EQ(first.debug->size(), direct.debug->size());
    for (std::size_t i = 0; i < first.debug->size(); ++i) {
        EXPECT_EQ((*first.debug)[i].first, (*direct.debug)[i].first);
        EXPECT_TRUE(same_value((*first.debug)[i].second, (*direct.debug)[i].second)) << (*first.debug)[i].first;
    }
    EXPECT_EQ(std::get<long long>(*debug_value(*first.debug, "ref")), 0);
    EXPECT_EQ(std::get<std::vector<double>>(*debug_value(*first.debug, "consensus")), std::vector<double>{1.0});
}

// ---- Debug record and result forms ----

TEST(PipelineResult, DebugRecordsHoldTheirKeysInOrder) {
    const NdArray<double> x = array_take(1, 0.7);
    const ProcessResult plain = process(x, 16000, small_cfg({{"post", false}}));
    EXPECT_FALSE(plain.debug);
    EXPECT_FALSE(plain.cal);
    EXPECT_EQ(plain.y.shape(), (Shape{x.dim(0)}));

    const ProcessResult full = process(x, 16000, small_cfg({{"post", false}}), std::nullopt, true);
    ASSERT_TRUE(full.debug);
    std::vector<std::string> keys;
    for (const auto& [key, value] : *full.debug) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"p", "ref", "w", "G", "Gtot", "Y", "Nb", "consensus", "Ndyn", "gd",
                                              "dropped", "calib", "wind", "steer", "steer_note"}));
    for (const char* absent : {"w", "G", "Ndyn", "gd", "calib", "wind", "steer_note"}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(*debug_value(*full.debug, absent))) << absent;
    }
    EXPECT_TRUE(std::get<std::vector<long long>>(*debug_value(*full.debug, "dropped")).empty());
    EXPECT_EQ(std::get<std::string>(*debug_value(*full.debug, "steer")), "auto");
    EXPECT_EQ(full.y, plain.y);

    const ProcessResult with_cal =
        process(x, 16000, small_cfg(), std::nullopt, true, std::nullopt, std::nullopt, std::nullopt, true);
    ASSERT_TRUE(with_cal.debug);
    keys.clear();
    for (const auto& [key, value] : *with_cal.debug) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"p", "ref", "dropped"}));
}

TEST(PipelineArguments, BadInputIsRefusedWithItsMessage) {
    NdArray<double> nan_x({100, 2}, 0.0);
    nan_x(37, 1) = std::nan("");
    NdArray<double> inf_x({100}, 0.0);
    inf_x(5) = std::numeric_limits<double>::infinity();
    const NdArray<double> two({100, 2}, 0.0);
    NdArray<double> bad_ref({50}, 0.0);
    bad_ref(3) = -std::numeric_limits<double>::infinity();
    struct Case {
        std::string what, message;
        std::function<ProcessResult()> call;
    };
    const std::vector<Case> cases{
        {"NaN", "process: x holds a NaN or infinite sample at row 37, column 1", [&] { return process(nan_x, 16000); }},
        {"inf", "process: x holds a NaN or infinite sample at index 5", [&] { return process(inf_x, 16000); }},
        {"ref_sig", "process: ref_sig holds a NaN or infinite sample at index 3",
         [&] { return process(two, 16000, std::nullopt, std::nullopt, false, std::nullopt, bad_ref); }},
        {"column", "process: channels entry 2 is outside the input's columns 0 ... 1",
         [&] {
             return process(two, 16000, std::nullopt, std::vector<long long>{0, 2});
         }},
        {"negative", "process: channels entry -1 is outside the input's columns 0 ... 1",
         [&] { return process(two, 16000, std::nullopt, std::vector<long long>{-1}); }},
        {"3-D", "process: x must be a one- or two-dimensional array (samples by channels), got 3 dimensions",
         [&] {
             return process(NdArray<double>({10, 2, 2}, 0.0), 16000);
         }},
    };
    for (const Case& c : cases) {
        bool returned = false;
        EXPECT_EQ(kvr::test::error_of([&] {
                      c.call();
                      returned = true;
                  }),
                  c.message)
            << c.what;
        EXPECT_FALSE(returned) << c.what;
    }
}

}  // namespace
}  // namespace kvr::calibrator
