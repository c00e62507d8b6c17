// The spaced-cardioid tracker: its create sequence and close as the call-recording build of the module sees
// them, every construction refusal from a real cause, the hop checks and feeds, the setters and the closed
// state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "doa/doa_engine.h"
#include "doa/doa_engine_internal.h"
#include "doa_engine_test_support.h"
#include "support/error_of.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

namespace kvr::doa_test {
namespace {

using de::FerrantDoaEngine;
using kvr::test::error_of;
using Lines = std::vector<std::string>;

const std::string NO_EXPORT = "This build of kvblock_vantrel_kits.kvp2 has no ";
const std::string REBUILD = " can't be used. Rebuild it with 'build.bat wasm'.";

using Diagnostics = kvr::test::DiagnosticLines;

class CallLog : public ::testing::Test {
protected:
    ModuleFolder folder{call_log_dir()};
    LoggedInstance log;
};

TEST_F(CallLog, DefaultSpecRunsTheCatalogueSequenceAndCloseGivesEverythingBack) {
    {
        FerrantDoaEngine tracker = logged_tracker(log);
        EXPECT_TRUE(tracker.ok());
        EXPECT_EQ(*tracker.spec(), de::DEFAULT_SPEC);
        const Lines expected{
            "kvblock_malloc(112) -> @1",
            "kvblock_malloc(16) -> @2",
            "kvblock_spaced_cardioids_doa_set_mic_geometry(@1, @2, 4, 8) -> 0",
            "kvblock_free(@1)",
            "kvblock_free(@2)",
            "kvblock_malloc(24) -> @3",
            "kvblock_spaced_cardioids_doa_get_config(@3) -> 0",
            "kvblock_free(@3)",
            "kvblock_malloc(5) -> @4",
            "rnnoise_model_from_file_name_bin_heavy(@4 \"mini\") -> @5",
            "kvblock_free(@4)",
            "kvblock_spaced_cardioids_doa_create_v3(@5) -> @6",
            "kvblock_malloc(4096) -> @7",
            "kvblock_malloc(60) -> @8",
            "kvblock_malloc(32) -> @9",
            "kvblock_spaced_cardioids_doa_set_bypass_mask(@6, 0)",
        };
        EXPECT_EQ(log.calls(), expected);
        // Millimetres become metres; the cardioids sit on rows 1, 3, 5 and 7 of the 8-wide feed.
        EXPECT_EQ(log.geometry(),
                  "[-0.0240000002 -0.0240000002 0 0 0 1 1 @1] [-0.0240000002 0.0240000002 0 0 0 1 1 @3] "
                  "[0.0240000002 0.0240000002 0 0 0 1 1 @5] [0.0240000002 -0.0240000002 0 0 0 1 1 @7]");
        tracker.close();
        EXPECT_FALSE(tracker.ok());
    }
    const Lines calls = log.calls();
    EXPECT_EQ(Lines(calls.end() - 5, calls.end()),
              (Lines{"kvblock_spaced_cardioids_doa_destroy(@6)", "rnnoise_model_free_heavy(@5)", "kvblock_free(@7)",
                     "kvblock_free(@8)", "kvblock_free(@9)"}));
    EXPECT_EQ(log.live_blocks(), 0);
    EXPECT_EQ(log.live_engines(), 0);
}

TEST_F(CallLog, GenericSpecCallsSpeedGridRateHoldAndMaskInOrder) {
    const de::EngineSpec spec = with_fields(generic_spec(7, 340.0), [](de::EngineSpec::Fields& f) {
        f.search_grid = "ring";
        f.grid_points = 720;
        f.tracked_source_rate = 0.5;
        f.hold_latency_s = 0.3;
    });
    FerrantDoaEngine tracker = logged_tracker(log, spec, /*vad=*/false);
    const Lines expected{
        "kvblock_malloc(196) -> @1",
        "kvblock_malloc(28) -> @2",
        "kvblock_spaced_cardioids_doa_set_mic_geometry(@1, @2, 7, 7) -> 0",
        "kvblock_free(@1)",
        "kvblock_free(@2)",
        "kvblock_spaced_cardioids_doa_set_sound_speed(340)",
        "kvblock_malloc(24) -> @3",
        "kvblock_spaced_cardioids_doa_get_config(@3) -> 0",
        "kvblock_free(@3)",
        "kvblock_malloc(5) -> @4",
        "rnnoise_model_from_file_name_bin_heavy(@4 \"mini\") -> @5",
        "kvblock_free(@4)",
        "kvblock_spaced_cardioids_doa_set_search_grid(1, 720)",
        "kvblock_spaced_cardioids_doa_create_v3(@5) -> @6",
        "kvblock_spaced_cardioids_doa_set_tracked_source_rate(@6, 0.5)",
        "kvblock_spaced_cardioids_doa_set_hold_latency(@6, 0.300000012)",
        "kvblock_malloc(3584) -> @7",
        "kvblock_malloc(60) -> @8",
        "kvblock_malloc(32) -> @9",
        "kvblock_spaced_cardioids_doa_set_bypass_mask(@6, 1)",
    };
    EXPECT_EQ(log.calls(), expected);
    tracker.close();
    EXPECT_EQ(log.live_blocks(), 0);
    EXPECT_EQ(log.live_engines(), 0);
}

TEST_F(CallLog, FailedConstructionsGiveBackEveryBlockAndTheEngine) {
    struct Case {
        const char* name;
        de::EngineSpec spec;
        std::function<void(const plugin_wasm::WasmLibrary&)> setup;
        std::string message;
    };
    const auto fail_malloc = [](std::uint32_t size) {
        return [size](const plugin_wasm::WasmLibrary& lib) {
            lib.call("kvlog_fail_malloc", {wasm_engine::Val::u32(size)});
        };
    };
    const std::vector<Case> cases{
        {"geometry",
         generic_spec(17),
         {},
         "kvblock rejected the array geometry (17 mics, columns [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, "
         "15, 16], 17 input channels)."},
        {"model",
         with_fields(de::DEFAULT_SPEC, [](auto& f) { f.model = "nope"; }),
         {},
         "Couldn't load the rnnoise model 'nope'."},
        {"create", de::DEFAULT_SPEC,
         [](const plugin_wasm::WasmLibrary& lib) { lib.call("kvlog_fail_create", {wasm_engine::Val::i32(1)}); },
         "Couldn't create the DoA engine."},
        {"grid",
         with_fields(de::DEFAULT_SPEC, [](auto& f) { f.search_grid = "sphere"; }),
         {},
         "Unknown DoA search grid 'sphere'."},
        {"model name",
         with_fields(de::DEFAULT_SPEC, [](auto& f) { f.model = "mini\xc3\xa9"; }),
         {},
         "The rnnoise model name 'mini\xc3\xa9' is not ASCII."},
        {"geometry block", de::DEFAULT_SPEC, fail_malloc(16),
         "kvblock_malloc(16) returned 0: the DoA engine's instance is out of memory."},
        {"model name block", de::DEFAULT_SPEC, fail_malloc(5),
         "kvblock_malloc(5) returned 0: the DoA engine's instance is out of memory."},
        {"hop block", de::DEFAULT_SPEC, fail_malloc(4096),
         "kvblock_malloc(4096) returned 0: the DoA engine's instance is out of memory."},
        {"track block", de::DEFAULT_SPEC, fail_malloc(60),
         "kvblock_malloc(60) returned 0: the DoA engine's instance is out of memory."},
        {"direction block", de::DEFAULT_SPEC, fail_malloc(32),
         "kvblock_malloc(32) returned 0: the DoA engine's instance is out of memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedInstance failing;
        failing.setup = c.setup;
        EXPECT_EQ(error_of([&] { FerrantDoaEngine t(true, c.spec, failing.opener()); }), c.message);
        ASSERT_TRUE(failing.exports);
        EXPECT_EQ(failing.live_blocks(), 0);
        EXPECT_EQ(failing.live_engines(), 0);
    }
}

TEST_F(CallLog, ConfigurationMismatchWarnsOnceAndStillBuilds) {
    Diagnostics diagnostics;
    log.setup = [](const plugin_wasm::WasmLibrary& lib) {
        lib.call("kvlog_report_config", {wasm_engine::Val::u32(12), wasm_engine::Val::u32(128)});
    };
    FerrantDoaEngine tracker = logged_tracker(log);
    EXPECT_TRUE(tracker.ok());
    EXPECT_EQ(
        diagnostics.lines(),
        (Lines{"[doa-engine] WARNING: wasm module reports n_input_channels=12 hop=128, this build assumes 8/128"}));
}

TEST_F(CallLog, BoardSpanFallsBackPerSideForMissingOrNonPositiveSpacing) {
    const de::EngineSpec spec = with_fields(de::DEFAULT_SPEC, [](auto& f) {
        f.h_mm = -5.0;
        f.v_mm = 30.0;
    });
    FerrantDoaEngine tracker = logged_tracker(log, spec);
    EXPECT_EQ(log.geometry(),
              "[-0.0240000002 -0.0149999997 0 0 0 1 1 @1] [-0.0240000002 0.0149999997 0 0 0 1 1 @3] "
              "[0.0240000002 0.0149999997 0 0 0 1 1 @5] [0.0240000002 -0.0149999997 0 0 0 1 1 @7]");
}

TEST_F(CallLog, FeedsTakeTheFirstEightRowsOrScatterNamedColumnsOntoTheCardioidRows) {
    const std::vector<float> twelve = noise_hop(12, 3);
    {
        FerrantDoaEngine tracker = logged_tracker(log);
        tracker.process_hop(hop_view(twelve, 12), 2.0);
        const std::vector<float> feed = log.feed_block(8 * 128);
        for (std::size_t i = 0; i < feed.size(); ++i) ASSERT_EQ(feed[i], twelve[i] * 2.0f) << i;
    }
    LoggedInstance scattered;
    const de::EngineSpec four = with_fields(de::DEFAULT_SPEC, [](auto& f) {
        f.input_cols = std::vector<int>{0, 1, 2, 3};
    });
    FerrantDoaEngine tracker = logged_tracker(scattered, four);
    const std::vector<float> hop = noise_hop(4, 4);
    tracker.process_hop(hop_view(hop, 4), 0.5);
    const std::vector<float> feed = scattered.feed_block(8 * 128);
    for (std::size_t row = 0; row < 8; ++row)
        for (std::size_t i = 0; i < 128; ++i) {
            const float want = row % 2 ? hop[(row / 2) * 128 + i] * 0.5f : 0.0f;
            ASSERT_EQ(feed[row * 128 + i], want) << row << "," << i;
        }
}

TEST_F(CallLog, RingFoldsTracksBehindTheArrayAndTheHalfSphereLeavesThemAlone) {
    const auto scripted = [](const plugin_wasm::WasmLibrary& lib) {
        using wasm_engine::Val;
        lib.call("kvlog_script_track", {Val::i32(0), Val::f32(0.3f), Val::f32(0.1f), Val::f32(-0.5f), Val::f32(0.6f)});
        lib.call("kvlog_script_track", {Val::i32(1), Val::f32(0.0f), Val::f32(0.0f), Val::f32(0.0f), Val::f32(0.0f)});
        lib.call("kvlog_script_track", {Val::i32(2), Val::f32(0.0f), Val::f32(0.0f), Val::f32(0.2f), Val::f32(0.2f)});
    };
    const std::vector<float> hop = noise_hop(8, 9);
    for (const char* grid : {"ring", "halfsphere"}) {
        SCOPED_TRACE(grid);
        LoggedInstance inst;
        inst.setup = scripted;
        FerrantDoaEngine tracker =
            logged_tracker(inst, with_fields(de::DEFAULT_SPEC, [&](auto& f) { f.search_grid = grid; }));
        const de::TrackSet set = tracker.process_hop(hop_view(hop, 8));
        ASSERT_EQ(set.size(), 3u);
        EXPECT_EQ(set[0], (de::DoaTrack{0.3f, 0.1f, std::string(grid) == "ring" ? 0.5f : -0.5f, 0.6f}));
        EXPECT_EQ(set[1], de::DoaTrack{});
        EXPECT_EQ(set[2], (de::DoaTrack{0.0f, 0.0f, 0.2f, 0.2f}));
    }
}

TEST_F(CallLog, HoldIsClampedBeforeItIsSentAndStored) {
    FerrantDoaEngine tracker = logged_tracker(log);
    struct Case {
        double given;
        const char* sent;
        double stored;
    };
    for (const Case& c : {Case{5.0, "1", 1.0}, Case{std::numeric_limits<double>::quiet_NaN(), "0", 0.0},
                          Case{0.25, "0.25", 0.25}, Case{-1.0, "0", 0.0}}) {
        tracker.set_hold_latency(c.given);
        EXPECT_EQ(log.calls().back(), std::string("kvblock_spaced_cardioids_doa_set_hold_latency(@6, ") + c.sent + ")");
        EXPECT_EQ(tracker.spec()->hold_latency_s(), c.stored);
    }
    tracker.set_tracked_source_rate(0.7);
    EXPECT_EQ(log.calls().back(), "kvblock_spaced_cardioids_doa_set_tracked_source_rate(@6, 0.699999988)");
    EXPECT_EQ(tracker.spec()->tracked_source_rate(), 0.7);
}

TEST_F(CallLog, ClosedTrackerAnswersNothingCallsNothingAndKeepsItsSpec) {
    FerrantDoaEngine tracker = logged_tracker(log);
    tracker.close();
    log.clear();
    const auto spec = tracker.spec();
    const std::vector<float> bad(64);
    EXPECT_TRUE(tracker.process_hop({bad.data(), 1, 64, 0, 2}).empty());
    tracker.set_vad(false);
    tracker.set_tracked_source_rate(0.9);
    tracker.set_hold_latency(0.5);
    tracker.close();
    EXPECT_FALSE(tracker.ok());
    EXPECT_EQ(*tracker.spec(), *spec);
    EXPECT_TRUE(log.raw().empty());
}

TEST_F(CallLog, FailureInsideScopedUseClosesTheTrackerAndPassesOn) {
    EXPECT_EQ(error_of([&] {
                  FerrantDoaEngine tracker = logged_tracker(log);
                  throw std::runtime_error("boom");
              }),
              "boom");
    EXPECT_EQ(log.live_blocks(), 0);
    EXPECT_EQ(log.live_engines(), 0);
}

TEST(DoaEngine, HopShapeAndChannelRefusals) {
    FerrantDoaEngine tracker;
    const std::vector<float> short_hop(8 * 64), flat(128), four(4 * 128);
    EXPECT_EQ(error_of([&] {
                  tracker.process_hop({short_hop.data(), 8, 64, 0, 2});
              }),
              "hop must be (n_channels, 128), got (8, 64)");
    EXPECT_EQ(error_of([&] {
                  tracker.process_hop({flat.data(), 1, 128, 0, 1});
              }),
              "hop must be (n_channels, 128), got (128)");
    EXPECT_EQ(error_of([&] { tracker.process_hop({four.data(), 4, 128, 0, 2}); }), "DoA needs 8 channels, got 4");
}

TEST(DoaEngine, RefusedNonFiniteHopLeavesTheTrackerWhereItWas) {
    std::vector<std::vector<float>> hops;
    for (std::uint32_t k = 0; k < 40; ++k) hops.push_back(noise_hop(8, 100 + k, 0.05f));
    FerrantDoaEngine refused, clean;
    for (std::size_t k = 0; k < hops.size(); ++k) {
        if (k == 20) {
            for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
                std::vector<float> poisoned = hops[k];
                poisoned[3 * 128 + 7] = bad;
                EXPECT_EQ(error_of([&] { refused.process_hop(hop_view(poisoned, 8), 10.0); }),
                          "hop row 3 holds NaN or infinite samples.");
            }
        }
        EXPECT_EQ(refused.process_hop(hop_view(hops[k], 8), 10.0), clean.process_hop(hop_view(hops[k], 8), 10.0)) << k;
    }
    // A NaN on a row the tracker does not read is no concern of it.
    std::vector<float> twelve = noise_hop(12, 7);
    twelve[10 * 128] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(refused.process_hop(hop_view(twelve, 12)).size(), 3u);
}

TEST(DoaEngine, ConstructionRefusalsFromRealCauses) {
    kvr::test::TempDir empty, junk;
    junk.write("kvblock_vantrel_kits.kvp2", "not a module at all");
    const de::EngineSpec ring = with_fields(de::DEFAULT_SPEC, [](auto& f) { f.search_grid = "ring"; });
    const de::EngineSpec points = with_fields(de::DEFAULT_SPEC, [](auto& f) { f.grid_points = 500; });
    const de::EngineSpec hold = with_fields(de::DEFAULT_SPEC, [](auto& f) { f.hold_latency_s = 0.5; });
    const de::EngineSpec unknown = with_fields(de::DEFAULT_SPEC, [](auto& f) { f.array = "bogus"; });
    const de::EngineSpec no_mics = with_fields(de::DEFAULT_SPEC, [](auto& f) { f.array = "generic"; });
    struct Case {
        const char* name;
        std::filesystem::path dir;
        de::EngineSpec spec;
        std::string message;  // "" = builds
    };
    const std::vector<Case> cases{
        {"module missing", empty.path(), de::DEFAULT_SPEC, "kvblock_vantrel_kits.kvp2 not found"},
        {"unknown array before any instance", empty.path(), unknown, "Unknown DoA array 'bogus'."},
        {"generic without mics", empty.path(), no_mics, "Unknown DoA array 'generic'."},
        {"ring", no_optional_dir(), ring,
         NO_EXPORT + "kvblock_spaced_cardioids_doa_set_search_grid(), so a custom DoA search grid" + REBUILD},
        {"points", no_optional_dir(), points,
         NO_EXPORT + "kvblock_spaced_cardioids_doa_set_search_grid(), so a custom DoA search grid" + REBUILD},
        {"hold", no_optional_dir(), hold,
         NO_EXPORT + "kvblock_spaced_cardioids_doa_set_hold_latency(), so Hold" + REBUILD},
        {"speed", no_optional_dir(), generic_spec(7, 340.0),
         NO_EXPORT + "kvblock_spaced_cardioids_doa_set_sound_speed(), so the speed of sound" + REBUILD},
        {"plain half-sphere", no_optional_dir(), de::DEFAULT_SPEC, ""},
        {"generic without a speed", no_optional_dir(), generic_spec(7), ""},
        {"generic speed 0", no_optional_dir(), generic_spec(7, 0.0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleFolder folder(c.dir);
        EXPECT_EQ(error_of([&] { FerrantDoaEngine t(true, c.spec); }), c.message);
    }
    ModuleFolder folder(junk.path());
    try {
        FerrantDoaEngine t;
        FAIL() << "built over a file that is not a module";
    } catch (const de::DoaEngineError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("kvblock_vantrel_kits.kvp2: not a valid wasm module: ", 0), 0u)
            << e.what();
        EXPECT_THROW(std::rethrow_if_nested(e), plugin::PluginError);
    }
}

TEST(DoaEngine, OptionalExportsAreProbedWithoutAnInstance) {
    kvr::test::TempDir empty;
    struct Case {
        std::filesystem::path dir;
        bool available;
    };
    for (const Case& c : {Case{shipped_dir(), true}, Case{no_optional_dir(), false}, Case{empty.path(), false}}) {
        SCOPED_TRACE(c.dir.string());
        ModuleFolder folder(c.dir);
        EXPECT_EQ(de::ring_search_available(), c.available);
        EXPECT_EQ(de::hold_available(), c.available);
    }
}

TEST(DoaEngine, HoldWithoutTheExportRefusesAboveZeroAndStoresZero) {
    ModuleFolder folder(no_optional_dir());
    FerrantDoaEngine tracker;
    EXPECT_EQ(error_of([&] { tracker.set_hold_latency(0.5); }),
              NO_EXPORT + "kvblock_spaced_cardioids_doa_set_hold_latency(), so Hold" + REBUILD);
    EXPECT_EQ(tracker.spec()->hold_latency_s(), 0.0);
    tracker.set_tracked_source_rate(0.4);
    EXPECT_NO_THROW(tracker.set_hold_latency(0.0));
    EXPECT_EQ(tracker.spec()->hold_latency_s(), 0.0);
    EXPECT_EQ(tracker.spec()->tracked_source_rate(), 0.4);
}

TEST(DoaEngine, NoWarningWithoutTheConfigurationExportOrOnTheShippedModule) {
    for (const auto& dir : {no_optional_dir(), shipped_dir()}) {
        SCOPED_TRACE(dir.string());
        ModuleFolder folder(dir);
        Diagnostics diagnostics;
        FerrantDoaEngine tracker;
        EXPECT_TRUE(tracker.ok());
        EXPECT_TRUE(diagnostics.lines().empty());
    }
}

}  // namespace
}  // namespace kvr::doa_test
