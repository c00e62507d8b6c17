// EngineSpec over real sources: the shipped kit folders through the process-wide kit registry, and a
// mutation sweep over the shipped array files and sidecar blocks (the reader never throws, every result meets
// the invariants, and only the documented lines are written).
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <regex>

#include "doa/engine_block.h"
#include "doa/mic_array.h"
#include "engine_block_test_support.h"
#include "registry/kit_registry.h"

namespace kvr::doa_engine {
namespace {

using Json = EngineSpec::Json;

Json shipped_array_file(const std::string& folder) {
    std::ifstream in(std::filesystem::path(KVR_TEST_SOURCE_DIR) / "assets" / "doa" / folder / "doa_mic_array.json");
    return Json::parse(in);
}

const char* const SHIPPED_FOLDERS[] = {"Camera Vantrel (Halvek)", "Camera Board Vantrel (Drasken)",
                                       "Ceiling Array Vantrel (Drasken)"};

struct KitCase {
    const char* kit;
    const char* folder;
    const char* model;
};

TEST(EngineSpecShippedKits, ForKitGivesTheFoldersGeometry) {
    const KitCase cases[] = {{"Ostrel", "Camera Vantrel (Halvek)", "mini"},
                             {"Drasken", "Camera Board Vantrel (Drasken)", "big"},
                             {"Drasken Ceiling", "Ceiling Array Vantrel (Drasken)", "mini"}};
    // The registry's usual sources: the kit folders are found in the source tree, the data folder after the
    // test program's own (which has no assets/).
    kit_registry::RegistrySources sources = kit_registry::default_sources();
    sources.load_bundled_interfaces = [](bool) { return std::vector<kit_registry::PluginPtr>{}; };
    const kit_registry::Registry registry(sources);
    std::vector<std::string> asked;
    const EngineSpec::KitLookup lookup = [&](std::string_view kit) {
        asked.emplace_back(kit);
        return registry.doa_camera_config(kit);
    };
    DiagnosticLines diag;
    for (const KitCase& c : cases) {
        SCOPED_TRACE(c.kit);
        const Json file = shipped_array_file(c.folder);
        const EngineSpec s = EngineSpec::for_kit(c.kit, lookup);
        EXPECT_TRUE(s.is_generic());
        EXPECT_EQ(s.model(), c.model);
        const MicGeometry g = parse_mic_geometry(file);
        EXPECT_EQ(s.mics(), g.mics);
        EXPECT_EQ(s.mic_columns(), g.columns);
        EXPECT_EQ(s.n_input_channels(), g.n_input_channels);
        EXPECT_EQ(s.sound_speed_mps(), g.sound_speed_mps);
        EXPECT_EQ(s.feed_channels(), g.n_input_channels);
        expect_spec_invariants(s);
    }
    EXPECT_EQ(EngineSpec::for_kit("No Such Kit", lookup), DEFAULT_SPEC);
    EXPECT_EQ(EngineSpec::for_kit("", lookup), DEFAULT_SPEC);
    EXPECT_EQ(asked, (std::vector<std::string>{"Ostrel", "Drasken", "Drasken Ceiling", "No Such Kit"}));
    EXPECT_TRUE(diag.lines().empty());
    // The process-wide registry (the default lookup) answers an unknown kit with the default too.
    EXPECT_EQ(EngineSpec::for_kit("No Such Kit"), DEFAULT_SPEC);
}

// Values that break a reader that trusts its input.
std::vector<Json> nasty_values() {
    const double inf = std::numeric_limits<double>::infinity();
    return {Json(),
            true,
            false,
            0,
            -1,
            2147483648LL,
            -2147483649LL,
            1e300,
            -1e300,
            inf,
            -inf,
            std::numeric_limits<double>::quiet_NaN(),
            "nan",
            "inf",
            "-Infinity",
            "1e999",
            "",
            "ring",
            "generic",
            "x",
            Json::array(),
            Json::array({-1, 0, 1, 2}),
            Json::array({0, 1, 2, 99999999999LL}),
            Json::object(),
            Json::array({"0", "1", "2", "3"}),
            18446744073709551615ULL};
}

std::vector<Json> base_blocks() {
    std::vector<Json> blocks;
    for (const char* folder : SHIPPED_FOLDERS) {
        Json b = shipped_array_file(folder);
        b["array"] = "generic";
        blocks.push_back(b);
        blocks.push_back(EngineSpec::from_doa_camera(b).to_sidecar());
    }
    blocks.push_back(Json::parse(R"({"array": "drasken4", "rnnoise_model": "big", "mic_spacing_h_mm": 100,
        "mic_spacing_v_mm": 40, "input_gain": 4, "cardioid_columns": [0, 1, 2, 3], "tracked_source_rate": 0.3,
        "search_grid": "ring", "grid_points": 720, "hold_latency_s": 0.3})"));
    blocks.push_back(DEFAULT_SPEC.to_sidecar());
    return blocks;
}

// Mutated copies of `block`: each key removed or swapped for each nasty value, and the same inside each mic.
std::vector<Json> mutations(const Json& block) {
    std::vector<Json> out;
    const auto values = nasty_values();
    for (const auto& [key, original] : block.items()) {
        Json removed = block;
        removed.erase(key);
        out.push_back(removed);
        for (const Json& v : values) {
            Json changed = block;
            changed[key] = v;
            out.push_back(changed);
        }
    }
    if (block.contains("mics") && block["mics"].is_array()) {
        for (std::size_t i = 0; i < block["mics"].size(); i += 3) {
            for (const char* field : {"pos_mm", "dir", "pattern"}) {
                for (const Json& v : values) {
                    Json changed = block;
                    changed["mics"][i][field] = v;
                    out.push_back(changed);
                    if (changed["mics"][i][field].is_null()) continue;
                    changed["mics"][i][field] = Json::array({v, 0.0, 1.0});
                    out.push_back(changed);
                }
            }
        }
    }
    return out;
}

TEST(EngineSpecRobustness, MutatedBlocksNeverBreakTheReader) {
    const std::regex documented(
        R"(\[doa-engine\] (unknown DoA array .*; using 'vantrel_cardioid'|unknown search grid .*; using 'halfsphere'|unusable mic array \(.*\); using 'vantrel_cardioid'))");
    std::size_t checked = 0;
    for (const Json& base : base_blocks()) {
        for (const Json& block : mutations(base)) {
            DiagnosticLines diag;
            EngineSpec spec;
            EXPECT_NO_THROW(spec = EngineSpec::from_doa_camera(block)) << block.dump();
            expect_spec_invariants(spec);
            EXPECT_LE(diag.lines().size(), 2u);
            for (const std::string& line : diag.lines()) EXPECT_TRUE(std::regex_match(line, documented)) << line;
            // What the reader produced is written and read back unchanged (geometry up to rounding aside).
            const Json sidecar = spec.to_sidecar();
            EXPECT_NO_THROW((void)sidecar.dump()) << block.dump();
            if (!spec.is_generic()) {
                EXPECT_EQ(EngineSpec::from_doa_camera(sidecar), spec) << block.dump();
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000u);
}

}  // namespace
}  // namespace kvr::doa_engine
