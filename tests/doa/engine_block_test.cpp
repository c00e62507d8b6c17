// EngineSpec: the block reader's key table and diagnostic lines, the writer's key sets, the accessors, the
// hold clamp, the search-mode switch and the lookups' resolution order; the round trip writer -> reader.
#include "doa/engine_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "doa/mic_array.h"
#include "engine_block_test_support.h"

namespace kvr::doa_engine {
namespace {

using Json = EngineSpec::Json;

// The engine settings of a block given as JSON text, with the diagnostic lines its reading wrote.
struct Read {
    EngineSpec spec;
    std::vector<std::string> lines;
};
Read read(const Json& block) {
    DiagnosticLines diag;
    EngineSpec spec = EngineSpec::from_doa_camera(block);
    return {spec, diag.lines()};
}
Read read(const std::string& text) { return read(Json::parse(text)); }
Read read(const char* text) { return read(std::string(text)); }

const char* const GENERIC3 = R"("mics": [{"pos_mm": [0, 0, 0]}, {"pos_mm": [50, 0, 0]}, {"pos_mm": [0, 50, 0]}])";

TEST(EngineSpecDefaults, FieldsConstantsAndDefaultSpec) {
    const EngineSpec& d = DEFAULT_SPEC;
    EXPECT_EQ(d.array(), "vantrel_cardioid");
    EXPECT_EQ(d.model(), "mini");
    EXPECT_EQ(d.input_gain(), 10.0);
    EXPECT_EQ(d.search_grid(), "halfsphere");
    EXPECT_EQ(d.hold_latency_s(), 0.0);
    EXPECT_FALSE(d.h_mm() || d.v_mm() || d.input_cols() || d.tracked_source_rate() || d.grid_points());
    EXPECT_FALSE(d.mics() || d.mic_columns() || d.n_input_channels() || d.sound_speed_mps());
    EXPECT_EQ(DEFAULT_INPUT_GAIN, 10.0);
    EXPECT_EQ(EngineSpec::MAX_HOLD_LATENCY_S, 1.0);
    EXPECT_EQ(std::set<std::string_view>(KNOWN_ARRAYS.begin(), KNOWN_ARRAYS.end()),
              (std::set<std::string_view>{"vantrel_cardioid", "drasken4", "generic"}));
    EXPECT_EQ(EngineSpec(), DEFAULT_SPEC);
}

TEST(EngineSpecEquality, EveryFieldTakesPart) {
    const std::vector<std::function<void(EngineSpec::Fields&)>> changes = {
        [](auto& f) { f.array = "drasken4"; },
        [](auto& f) { f.model = "big"; },
        [](auto& f) { f.h_mm = 48.0; },
        [](auto& f) { f.v_mm = 48.0; },
        [](auto& f) { f.input_gain = 9.0; },
        [](auto& f) {
            f.input_cols = std::vector<int>{0, 1, 2, 3};
        },
        [](auto& f) { f.tracked_source_rate = 0.3; },
        [](auto& f) { f.search_grid = "ring"; },
        [](auto& f) { f.grid_points = 1000; },
        [](auto& f) { f.hold_latency_s = 0.5; },
        [](auto& f) { f.mics = std::vector<MicRecord>{}; },
        [](auto& f) { f.mic_columns = std::vector<int>{}; },
        [](auto& f) { f.n_input_channels = 8; },
        [](auto& f) { f.sound_speed_mps = 343.0; },
    };
    ASSERT_EQ(changes.size(), 14u);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EngineSpec::Fields f;
        changes[i](f);
        EXPECT_NE(EngineSpec(f), DEFAULT_SPEC) << "field " << i + 1;
        EXPECT_EQ(EngineSpec(f), EngineSpec(f)) << "field " << i + 1;
    }
    // Re-reading an unchanged block gives an equal EngineSpec: a running tracker is not rebuilt.
    const char* block = R"({"array": "drasken4", "mic_spacing_h_mm": 100, "search_grid": "ring", "grid_points": 720})";
    EXPECT_EQ(read(block).spec, read(block).spec);
}

TEST(EngineSpecReader, NotAMapOrEmptyGivesTheDefaultSilently) {
    for (const char* text : {"null", "[]", "[1, 2]", "\"drasken4\"", "3", "true", "{}"}) {
        const Read r = read(text);
        EXPECT_EQ(r.spec, DEFAULT_SPEC) << text;
        EXPECT_TRUE(r.lines.empty()) << text;
    }
}

// One case of the key table: a block, the field it should set, and no diagnostic line.
struct KeyCase {
    const char* block;
    std::function<bool(const EngineSpec&)> holds;
    const char* what;
};

TEST(EngineSpecReader, KeyTable) {
    using S = const EngineSpec&;
    const std::vector<KeyCase> cases = {
        // empty-like texts
        {R"({"array": null})", [](S s) { return s == DEFAULT_SPEC; }, "array null"},
        {R"({"array": false})", [](S s) { return s == DEFAULT_SPEC; }, "array false"},
        {R"({"array": ""})", [](S s) { return s == DEFAULT_SPEC; }, "array empty"},
        {R"({"array": 0})", [](S s) { return s == DEFAULT_SPEC; }, "array 0"},
        {R"({"array": "drasken4"})", [](S s) { return s.array() == "drasken4"; }, "drasken4"},
        {R"({"rnnoise_model": "big"})", [](S s) { return s.model() == "big"; }, "model big"},
        {R"({"rnnoise_model": []})", [](S s) { return s.model() == "mini"; }, "model []"},
        {R"({"rnnoise_model": {}})", [](S s) { return s.model() == "mini"; }, "model {}"},
        {R"({"rnnoise_model": 0.0})", [](S s) { return s.model() == "mini"; }, "model 0.0"},
        {R"({"rnnoise_model": 5})", [](S s) { return s.model() == "5"; }, "model 5"},
        {R"({"rnnoise_model": true})", [](S s) { return s.model() == "True"; }, "model true"},
        {R"({"search_grid": ""})", [](S s) { return s.search_grid() == "halfsphere"; }, "grid empty"},
        {R"({"search_grid": "ring"})", [](S s) { return s.search_grid() == "ring"; }, "grid ring"},
        // number rule
        {R"({"mic_spacing_h_mm": "60"})", [](S s) { return s.h_mm() == 60.0; }, "h text"},
        {R"({"mic_spacing_h_mm": "6e1"})", [](S s) { return s.h_mm() == 60.0; }, "h exponent text"},
        {R"({"mic_spacing_h_mm": "wide"})", [](S s) { return !s.h_mm(); }, "h no number"},
        {R"({"mic_spacing_v_mm": 40})", [](S s) { return s.v_mm() == 40.0; }, "v number"},
        {R"({"mic_spacing_v_mm": true})", [](S s) { return s.v_mm() == 1.0; }, "v true"},
        {R"({"mic_spacing_v_mm": null})", [](S s) { return !s.v_mm(); }, "v null"},
        {R"({"input_gain": "loud"})", [](S s) { return s.input_gain() == 10.0; }, "gain no number"},
        {R"({"input_gain": [1]})", [](S s) { return s.input_gain() == 10.0; }, "gain list"},
        {R"({"input_gain": 4})", [](S s) { return s.input_gain() == 4.0; }, "gain 4"},
        {R"({"input_gain": false})", [](S s) { return s.input_gain() == 0.0; }, "gain false"},
        {R"({"input_gain": "nan"})", [](S s) { return s.input_gain() == 10.0; }, "gain nan text"},
        {R"({"input_gain": "inf"})", [](S s) { return s.input_gain() == 10.0; }, "gain inf text"},
        {R"({"input_gain": "-Infinity"})", [](S s) { return s.input_gain() == 10.0; }, "gain -inf text"},
        {R"({"tracked_source_rate": "nan"})", [](S s) { return !s.tracked_source_rate(); }, "rate nan"},
        {R"({"tracked_source_rate": "0.5"})", [](S s) { return s.tracked_source_rate() == 0.5; }, "rate text"},
        {R"({"mic_spacing_h_mm": "1e400"})", [](S s) { return !s.h_mm(); }, "h inf text"},
        // whole-number rule
        {R"({"grid_points": "720"})", [](S s) { return s.grid_points() == 720; }, "points text"},
        {R"({"grid_points": 720.9})", [](S s) { return s.grid_points() == 720; }, "points 720.9"},
        {R"({"grid_points": 0})", [](S s) { return !s.grid_points(); }, "points 0"},
        {R"({"grid_points": -5})", [](S s) { return !s.grid_points(); }, "points -5"},
        {R"({"grid_points": null})", [](S s) { return !s.grid_points(); }, "points null"},
        {R"({"grid_points": "many"})", [](S s) { return !s.grid_points(); }, "points no number"},
        {R"({"grid_points": "7.5"})", [](S s) { return !s.grid_points(); }, "points 7.5 text"},
        {R"({"grid_points": true})", [](S s) { return s.grid_points() == 1; }, "points true"},
        {R"({"grid_points": 2147483648})", [](S s) { return !s.grid_points(); }, "points above int32"},
        {R"({"grid_points": 1e30})", [](S s) { return !s.grid_points(); }, "points huge"},
        {R"({"grid_points": 18446744073709551615})", [](S s) { return !s.grid_points(); }, "points uint64"},
        {R"({"cardioid_columns": [0, 1, 2, 3]})",
         [](S s) {
             return s.input_cols() == std::vector<int>{0, 1, 2, 3} && s.min_channels() == 4;
         },
         "cols"},
        {R"({"cardioid_columns": ["0", "1", "2", "3"]})",
         [](S s) {
             return s.input_cols() == std::vector<int>{0, 1, 2, 3};
         },
         "cols texts"},
        {R"({"cardioid_columns": [0.9, true, false, 3]})",
         [](S s) {
             return s.input_cols() == std::vector<int>{0, 1, 0, 3};
         },
         "cols truncated and booleans"},
        {R"({"cardioid_columns": [0, 1, 2]})", [](S s) { return !s.input_cols() && s.min_channels() == 8; }, "3 cols"},
        {R"({"cardioid_columns": [0, 1, 2, "x"]})", [](S s) { return !s.input_cols() && s.min_channels() == 8; },
         "col no number"},
        {R"({"cardioid_columns": [0, 1, 2, -1]})", [](S s) { return !s.input_cols(); }, "negative col"},
        {R"({"cardioid_columns": [0, 1, 2, 4294967296]})", [](S s) { return !s.input_cols(); }, "col above int32"},
        {R"({"cardioid_columns": "0123"})", [](S s) { return !s.input_cols(); }, "cols text"},
        {R"({"cardioid_columns": [4, 5, 6, 9]})", [](S s) { return s.min_channels() == 10 && s.feed_channels() == 8; },
         "cols widen min"},
        // hold
        {R"({"hold_latency_s": 0.5})", [](S s) { return s.hold_latency_s() == 0.5; }, "hold 0.5"},
        {R"({"hold_latency_s": 2})", [](S s) { return s.hold_latency_s() == 1.0; }, "hold 2"},
        {R"({"hold_latency_s": -1})", [](S s) { return s.hold_latency_s() == 0.0; }, "hold -1"},
        {R"({"hold_latency_s": "0.25"})", [](S s) { return s.hold_latency_s() == 0.25; }, "hold text"},
        {R"({"hold_latency_s": "long"})", [](S s) { return s.hold_latency_s() == 0.0; }, "hold no number"},
        {R"({"hold_latency_s": null})", [](S s) { return s.hold_latency_s() == 0.0; }, "hold null"},
        {R"({"hold_latency_s": "inf"})", [](S s) { return s.hold_latency_s() == 0.0; }, "hold inf"},
        {R"({"hold_latency_s": true})", [](S s) { return s.hold_latency_s() == 1.0; }, "hold true"},
        // board tokens ignore geometry keys
        {R"({"array": "drasken4", "mics": [], "n_input_channels": 4, "sound_speed_mps": 340})",
         [](S s) { return !s.mics() && !s.n_input_channels() && !s.sound_speed_mps(); }, "board geometry ignored"},
        {R"({"audio_device_hint": "cam", "audio_channels": 4})", [](S s) { return s == DEFAULT_SPEC; },
         "window keys ignored"},
    };
    for (const KeyCase& c : cases) {
        const Read r = read(c.block);
        EXPECT_TRUE(c.holds(r.spec)) << c.what << ": " << c.block;
        EXPECT_TRUE(r.lines.empty()) << c.what;
        expect_spec_invariants(r.spec);
    }
}

// Non-finite numbers (possible in a block built in code) never reach the tracker or a sidecar.
TEST(EngineSpecReader, NonFiniteNumbersAreUnreadable) {
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        const Json block = {{"mic_spacing_h_mm", bad},           {"mic_spacing_v_mm", bad}, {"input_gain", bad},
                            {"tracked_source_rate", bad},        {"hold_latency_s", bad},   {"grid_points", bad},
                            {"cardioid_columns", {0, 1, 2, bad}}};
        const Read r = read(block);
        EXPECT_EQ(r.spec, DEFAULT_SPEC) << bad;
        EXPECT_TRUE(r.lines.empty());
    }
}

TEST(EngineSpecReader, DiagnosticLinesTextAndOrder) {
    struct LineCase {
        std::string block;
        std::vector<std::string> lines;
        std::function<bool(const EngineSpec&)> holds;
    };
    const std::vector<LineCase> cases = {
        {R"({"array": "drasken5", "search_grid": "ring", "mic_spacing_h_mm": 60})",
         {"[doa-engine] unknown DoA array 'drasken5'; using 'vantrel_cardioid'"},
         [](const EngineSpec& s) { return s == DEFAULT_SPEC; }},
        {R"({"array": "drasken5", "search_grid": "cone"})",
         {"[doa-engine] unknown DoA array 'drasken5'; using 'vantrel_cardioid'"},
         [](const EngineSpec& s) { return s == DEFAULT_SPEC; }},
        {R"({"array": 5})",
         {"[doa-engine] unknown DoA array '5'; using 'vantrel_cardioid'"},
         [](const EngineSpec& s) { return s == DEFAULT_SPEC; }},
        {R"({"array": "it's"})",
         {"[doa-engine] unknown DoA array \"it's\"; using 'vantrel_cardioid'"},
         [](const EngineSpec& s) { return s == DEFAULT_SPEC; }},
        {R"({"search_grid": "cone", "rnnoise_model": "big"})",
         {"[doa-engine] unknown search grid 'cone'; using 'halfsphere'"},
         [](const EngineSpec& s) { return s.search_grid() == "halfsphere" && s.model() == "big"; }},
        {R"({"search_grid": "Ring"})",
         {"[doa-engine] unknown search grid 'Ring'; using 'halfsphere'"},
         [](const EngineSpec& s) { return s == DEFAULT_SPEC; }},
        {R"({"array": "generic", "search_grid": "cone", "mics": [{"pos_mm": [0, 0, 0]}]})",
         {"[doa-engine] unknown search grid 'cone'; using 'halfsphere'",
          "[doa-engine] unusable mic array (1 mics; 3 to 16 are supported); using 'vantrel_cardioid'"},
         [](const EngineSpec& s) { return s == DEFAULT_SPEC; }},
        {R"({"array": "generic"})",
         {"[doa-engine] unusable mic array (no \"mics\" list); using 'vantrel_cardioid'"},
         [](const EngineSpec& s) { return s == DEFAULT_SPEC; }},
        {std::string(R"({"array": "generic", "sound_speed_mps": "nan", )") + GENERIC3 + "}",
         {"[doa-engine] unusable mic array (sound_speed_mps must be positive); using 'vantrel_cardioid'"},
         [](const EngineSpec& s) { return s == DEFAULT_SPEC; }},
    };
    for (const LineCase& c : cases) {
        const Read r = read(Json::parse(c.block));
        EXPECT_EQ(r.lines, c.lines) << c.block;
        EXPECT_TRUE(c.holds(r.spec)) << c.block;
    }
}

TEST(EngineSpecReader, GenericBlockCarriesItsGeometry) {
    const Read r = read(std::string(R"({"array": "generic", "input_columns": [2, 0, 5], "sound_speed_mps": 340, )") +
                        GENERIC3 + "}");
    ASSERT_TRUE(r.lines.empty());
    const EngineSpec& s = r.spec;
    EXPECT_TRUE(s.is_generic());
    ASSERT_TRUE(s.mics());
    EXPECT_EQ(s.mics()->at(1), (MicRecord{50, 0, 0, 0, 0, 1, PATTERN_OMNI}));
    EXPECT_EQ(s.mic_columns(), (std::vector<int>{2, 0, 5}));
    EXPECT_EQ(s.n_input_channels(), 6);
    EXPECT_EQ(s.sound_speed_mps(), 340.0);
    EXPECT_EQ(s.feed_channels(), 6);
    EXPECT_EQ(s.min_channels(), 6);
    expect_spec_invariants(s);
}

TEST(EngineSpecWriter, KeySetsAndOrder) {
    EXPECT_EQ(DEFAULT_SPEC.to_sidecar().dump(),
              R"({"array":"vantrel_cardioid","rnnoise_model":"mini","input_gain":10.0})");

    EngineSpec::Fields ring;
    ring.search_grid = "ring";
    ring.grid_points = 720;
    ring.hold_latency_s = 0.3;
    EXPECT_EQ(EngineSpec(ring).to_sidecar().dump(),
              R"({"array":"vantrel_cardioid","rnnoise_model":"mini","input_gain":10.0,"search_grid":"ring",)"
              R"("grid_points":720,"hold_latency_s":0.3})");

    EngineSpec::Fields board;
    board.array = "drasken4";
    board.model = "big";
    board.h_mm = 100.0;
    board.v_mm = 40.0;
    board.input_gain = 4.0;
    board.input_cols = std::vector<int>{0, 1, 2, 3};
    board.tracked_source_rate = 0.5;
    EXPECT_EQ(EngineSpec(board).to_sidecar().dump(),
              R"({"array":"drasken4","rnnoise_model":"big","input_gain":4.0,"mic_spacing_h_mm":100.0,)"
              R"("mic_spacing_v_mm":40.0,"tracked_source_rate":0.5,"cardioid_columns":[0,1,2,3]})");

    board.input_cols = std::vector<int>{};  // set but empty: not written
    board.hold_latency_s = 0.0;             // never written
    EXPECT_FALSE(EngineSpec(board).to_sidecar().contains("cardioid_columns"));
    EXPECT_FALSE(EngineSpec(board).to_sidecar().contains("hold_latency_s"));

    const EngineSpec generic =
        read(std::string(R"({"array": "generic", "input_columns": [1, 2, 3], "n_input_channels": 4, )") +
             R"("mics": [{"pos_mm": [0, 0, 0], "pattern": "Cardioid", "dir": [0, 0, 2]}, {"pos_mm": [50, 0, 0]},)"
             R"({"pos_mm": [0, 50, 0], "dir": [3, 0, 4]}]})")
            .spec;
    EXPECT_EQ(generic.to_sidecar().dump(), R"({"array":"generic","rnnoise_model":"mini","input_gain":10.0,"mics":[)"
                                           R"({"pos_mm":[0.0,0.0,0.0],"dir":[0.0,0.0,1.0],"pattern":"cardioid"},)"
                                           R"({"pos_mm":[50.0,0.0,0.0],"dir":[0.0,0.0,1.0],"pattern":"omni"},)"
                                           R"({"pos_mm":[0.0,50.0,0.0],"dir":[0.6,0.0,0.8],"pattern":"omni"}],)"
                                           R"("input_columns":[1,2,3],"n_input_channels":4})");
    EngineSpec::Fields with_speed = generic.fields();
    with_speed.sound_speed_mps = 343.0;
    EXPECT_EQ(EngineSpec(with_speed).to_sidecar()["sound_speed_mps"].dump(), "343.0");
}

// Facing directions are normalised again on reading: equal up to rounding.
void expect_equal_to_rounding(const EngineSpec& back, const EngineSpec& s) {
    EngineSpec::Fields a = back.fields(), b = s.fields();
    ASSERT_EQ(a.mics.has_value(), b.mics.has_value());
    if (a.mics) {
        ASSERT_EQ(a.mics->size(), b.mics->size());
        for (std::size_t i = 0; i < a.mics->size(); ++i) {
            MicRecord& m = (*a.mics)[i];
            const MicRecord& n = (*b.mics)[i];
            EXPECT_NEAR(m.dx, n.dx, 1e-15);
            EXPECT_NEAR(m.dy, n.dy, 1e-15);
            EXPECT_NEAR(m.dz, n.dz, 1e-15);
            m.dx = n.dx, m.dy = n.dy, m.dz = n.dz;
        }
    }
    EXPECT_EQ(EngineSpec(a), EngineSpec(b)) << s.to_sidecar().dump();
}

TEST(EngineSpecRoundTrip, EveryBoardSpecTheReaderCanProduce) {
    const std::vector<Json> options[] = {
        {"vantrel_cardioid", "drasken4"},
        {Json(), "big"},
        {Json(), 100.0, 0.5, -3.0},
        {Json(), 42.0},
        {Json(), 4.0, 0.0, -1.5},
        {Json(), Json::array({0, 1, 2, 3}), Json::array({7, 6, 5, 4})},
        {Json(), 0.3, 1.0},
        {Json(), "ring"},
        {Json(), 1, 720, 4096},
        {Json(), 0.3, 1.0},
    };
    const char* keys[] = {"array",       "rnnoise_model",    "mic_spacing_h_mm",    "mic_spacing_v_mm",
                          "input_gain",  "cardioid_columns", "tracked_source_rate", "search_grid",
                          "grid_points", "hold_latency_s"};
    // Every value of every key once, over both board tokens and both grids (a sparse product).
    std::size_t count = 0;
    for (std::size_t round = 0; round < 4; ++round) {
        for (std::size_t key = 1; key < std::size(keys); ++key) {
            for (const Json& value : options[key]) {
                Json block = Json::object();
                block["array"] = options[0][round % 2];
                if (round >= 2) block["search_grid"] = "ring";
                if (!value.is_null()) block[keys[key]] = value;
                const EngineSpec s = EngineSpec::from_doa_camera(block);
                EXPECT_EQ(EngineSpec::from_doa_camera(s.to_sidecar()), s) << block.dump();
                ++count;
            }
        }
    }
    EXPECT_GT(count, 80u);
}

TEST(EngineSpecRoundTrip, GenericSpecsOf3To16Mics) {
    for (int n = 3; n <= 16; ++n) {
        for (bool with_speed : {false, true}) {
            Json block = {{"array", "generic"}, {"search_grid", n % 2 ? "ring" : "halfsphere"}};
            Json mics = Json::array();
            std::vector<int> cols;
            for (int i = 0; i < n; ++i) {
                const double a = 2.0 * 3.141592653589793 * i / n;
                mics.push_back({{"pos_mm", {40.0 * std::cos(a), 40.0 * std::sin(a), 0.1 * i}},
                                {"dir", {std::cos(a) / 3.0, std::sin(a) / 7.0, 0.77}},
                                {"pattern", i % 2 ? "cardioid" : "omni"}});
                cols.push_back(i / 2);  // two mics share each column
            }
            block["mics"] = mics;
            block["input_columns"] = cols;
            if (with_speed) block["sound_speed_mps"] = 340.5;
            const Read r = read(block);
            ASSERT_TRUE(r.lines.empty()) << r.lines.front();
            ASSERT_TRUE(r.spec.is_generic());
            EXPECT_EQ(r.spec.sound_speed_mps().has_value(), with_speed);
            expect_equal_to_rounding(EngineSpec::from_doa_camera(r.spec.to_sidecar()), r.spec);
        }
    }
}

TEST(EngineSpecAccessors, FeedAndMinChannels) {
    EngineSpec::Fields f;
    EXPECT_EQ(EngineSpec(f).feed_channels(), 8);
    EXPECT_EQ(EngineSpec(f).min_channels(), 8);
    f.input_cols = std::vector<int>{0, 1, 2, 3};
    EXPECT_EQ(EngineSpec(f).min_channels(), 4);
    EXPECT_EQ(EngineSpec(f).feed_channels(), 8);
    f.input_cols = std::vector<int>{};
    EXPECT_EQ(EngineSpec(f).min_channels(), 8);
    f.array = "generic";
    f.n_input_channels = 12;
    f.input_cols = std::vector<int>{0, 1, 2, 30};
    EXPECT_EQ(EngineSpec(f).feed_channels(), 12);
    EXPECT_EQ(EngineSpec(f).min_channels(), 12);
    EXPECT_TRUE(EngineSpec(f).is_generic());
    EXPECT_FALSE(DEFAULT_SPEC.is_generic());
}

TEST(EngineSpecClampHold, Table) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<Json, double>> cases = {
        {0.5, 0.5},    {2, 1.0},      {-1, 0.0},    {"0.25", 0.25},       {"long", 0.0},
        {Json(), 0.0}, {true, 1.0},   {false, 0.0}, {Json::array(), 0.0}, {"inf", 0.0},
        {"nan", 0.0},  {"-inf", 0.0}, {1.0, 1.0},   {" 0.75 ", 0.75},     {Json::object(), 0.0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(EngineSpec::clamp_hold(value), expected) << value.dump();
    EXPECT_EQ(EngineSpec::clamp_hold(inf), 0.0);
    EXPECT_EQ(EngineSpec::clamp_hold(-inf), 0.0);
    EXPECT_EQ(EngineSpec::clamp_hold(std::nan("")), 0.0);
    EXPECT_EQ(EngineSpec::clamp_hold(0.4), 0.4);
}

TEST(EngineSpecSearchMode, SwitchesOnlyTheGrid) {
    EngineSpec::Fields f;
    f.grid_points = 720;
    f.model = "big";
    const EngineSpec half(f);
    EXPECT_EQ(spec_for_search_mode(half, true), half);
    const EngineSpec ring = spec_for_search_mode(half, false);
    EXPECT_EQ(ring.search_grid(), "ring");
    EXPECT_EQ(ring.grid_points(), 720);
    EngineSpec::Fields back = ring.fields();
    back.search_grid = "halfsphere";
    EXPECT_EQ(EngineSpec(back), half);
    EXPECT_EQ(spec_for_search_mode(ring, false), ring);
    EXPECT_EQ(spec_for_search_mode(ring, true), half);
}

TEST(EngineSpecSpacing, BoardsAndEverythingElse) {
    using P = std::pair<double, double>;
    EXPECT_EQ(array_default_spacing("drasken4"), (P{110.0, 42.0}));
    for (const char* other : {"vantrel_cardioid", "generic", "drasken5", ""})
        EXPECT_EQ(array_default_spacing(other), (P{48.0, 48.0})) << other;
}

// A lookup that records the kits it was asked about and answers from a table (or throws).
struct FakeRegistry {
    std::map<std::string, Json> blocks;
    bool fail = false;
    std::vector<std::string> asked;
    EngineSpec::KitLookup lookup() {
        return [this](std::string_view kit) -> std::optional<Json> {
            asked.emplace_back(kit);
            if (fail) throw std::runtime_error("registry broken");
            const auto it = blocks.find(std::string(kit));
            if (it == blocks.end()) return std::nullopt;
            return it->second;
        };
    }
};

TEST(EngineSpecForKit, ResolutionOrder) {
    FakeRegistry reg;
    reg.blocks["Drasken"] = Json::parse(R"({"array": "drasken4", "rnnoise_model": "big"})");
    reg.blocks["Odd"] = Json::parse(R"(["not", "a", "map"])");
    EXPECT_EQ(EngineSpec::for_kit(std::nullopt, reg.lookup()), DEFAULT_SPEC);
    EXPECT_EQ(EngineSpec::for_kit("", reg.lookup()), DEFAULT_SPEC);
    EXPECT_TRUE(reg.asked.empty());
    EXPECT_EQ(EngineSpec::for_kit("Drasken", reg.lookup()).model(), "big");
    EXPECT_EQ(EngineSpec::for_kit("Unknown", reg.lookup()), DEFAULT_SPEC);
    EXPECT_EQ(EngineSpec::for_kit("Odd", reg.lookup()), DEFAULT_SPEC);
    EXPECT_EQ(reg.asked, (std::vector<std::string>{"Drasken", "Unknown", "Odd"}));
    reg.fail = true;
    DiagnosticLines diag;
    EXPECT_EQ(EngineSpec::for_kit("Drasken", reg.lookup()), DEFAULT_SPEC);
    EXPECT_TRUE(diag.lines().empty());
}

TEST(EngineSpecForTake, ResolutionOrder) {
    FakeRegistry reg;
    reg.blocks["Drasken"] = Json::parse(R"({"array": "drasken4", "rnnoise_model": "big"})");
    using Take = EngineSpec::TakeEngine;
    EXPECT_EQ(EngineSpec::for_take(std::nullopt, reg.lookup()), DEFAULT_SPEC);
    EXPECT_EQ(EngineSpec::for_take(Take{}, reg.lookup()), DEFAULT_SPEC);  // bare recording: empty kit label
    EXPECT_TRUE(reg.asked.empty());
    // An empty engine block: the kit label's spec.
    EXPECT_EQ(EngineSpec::for_take(Take{Json::object(), "Drasken"}, reg.lookup()).model(), "big");
    // The take's own block wins over its kit label.
    const EngineSpec own = EngineSpec::for_take(
        Take{Json::parse(R"({"array": "drasken4", "mic_spacing_h_mm": 100})"), "Ostrel"}, reg.lookup());
    EXPECT_EQ(own.array(), "drasken4");
    EXPECT_EQ(own.h_mm(), 100.0);
    EXPECT_EQ(own.model(), "mini");
    // An unknown token in the take's block: the default with its line, no fall-back to the kit label.
    DiagnosticLines diag;
    EXPECT_EQ(EngineSpec::for_take(Take{Json::parse(R"({"array": "drasken5"})"), "Drasken"}, reg.lookup()),
              DEFAULT_SPEC);
    EXPECT_EQ(diag.lines(),
              (std::vector<std::string>{"[doa-engine] unknown DoA array 'drasken5'; using 'vantrel_cardioid'"}));
    EXPECT_EQ(reg.asked, (std::vector<std::string>{"Drasken"}));
    // An engine value that is not a map counts as empty.
    EXPECT_EQ(EngineSpec::for_take(Take{Json::array({1}), "Drasken"}, reg.lookup()).model(), "big");
}

}  // namespace
}  // namespace kvr::doa_engine
