// The kit configuration file: search order, reading, variant expansion, validation messages, and the row
// tables behind the release channel, row order and default tracks.
#include "config/vantrel_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "config/vantrel_config_internal.h"
#include "support/temp_dir.h"

namespace kvr::vantrel_config {
namespace {

using detail::load_hardware_config_from;
using detail::load_raw_from;

// A configuration file in a temp folder, read through the loader's candidate list.
class ConfigFile : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& text, const std::string& name = "vantrel_config.json") {
        return dir_.write(name, text);
    }
    std::vector<Json> load(const std::string& text) {
        const auto path = write(text);
        return load_hardware_config_from({path});
    }
    // The message of the configuration error the text raises ("" when it loads).
    std::string error_of(const std::string& text) {
        try {
            load(text);
        } catch (const ConfigError& e) {
            return e.what();
        }
        return "";
    }
    test::TempDir dir_;
};

TEST_F(ConfigFile, MalformedConfigurationsFailWithTheirExactMessage) {
    struct Case {
        const char* name;
        std::string json;
        std::string message;  // "<path>" stands for the file's path
    };
    const std::string algos =
        "['corvane', 'ebrel', 'lisktor', 'nimbrel', 'orv', 'pellavine', 'qm400', 'qm410', 'qr900_w', 'quinlet', "
        "'sennet', 'tollan']";
    const Case cases[] = {
        {"hardware is an object", R"({"hardware": {"label": "A"}})", "<path>: top-level 'hardware' must be a list"},
        {"missing label after a skipped number", R"({"hardware": [3, {"algorithm": "orv", "required_channels": 2}]})",
         "vantrel_config.json entry [0] missing fields: ['label']"},
        {"missing every required key", R"({"hardware": [{"x": 1}]})",
         "vantrel_config.json entry [0] missing fields: ['algorithm', 'label', 'required_channels']"},
        {"index counts expanded variants",
         R"({"hardware": [{"label": "G", "algorithm": "qm400", "required_channels": 2,
              "variants": [{"label": "A"}, {"label": "B"}]}, {"label": "C", "required_channels": 1}]})",
         "vantrel_config.json entry [2] missing fields: ['algorithm']"},
        {"unknown algorithm", R"({"hardware": [{"label": "K", "algorithm": "plugin", "required_channels": 2}]})",
         "vantrel_config.json entry [0] 'K': algorithm must be one of " + algos + ", got 'plugin'"},
        {"algorithm of the wrong type", R"({"hardware": [{"label": "K", "algorithm": 7, "required_channels": 2}]})",
         "vantrel_config.json entry [0] 'K': algorithm must be one of " + algos + ", got 7"},
        {"disabled kit is validated too",
         R"({"hardware": [{"label": "K", "algorithm": "nope", "required_channels": 2, "enabled": false}]})",
         "vantrel_config.json entry [0] 'K': algorithm must be one of " + algos + ", got 'nope'"},
        {"duplicate labels",
         R"({"hardware": [{"label": "B", "algorithm": "orv", "required_channels": 2},
                          {"label": "A", "algorithm": "orv", "required_channels": 2},
                          {"label": "B", "algorithm": "orv", "required_channels": 2},
                          {"label": "A", "algorithm": "orv", "required_channels": 2}]})",
         "<path>: duplicate hardware labels: ['A', 'B']"},
        {"variants inheriting the parent's label",
         R"({"hardware": [{"label": "G", "algorithm": "qm400", "required_channels": 2,
              "variants": [{"abi_name": "x"}, {"abi_name": "y"}]}]})",
         "<path>: duplicate hardware labels: ['G']"},
        {"variants that are not a list",
         R"({"hardware": [{"label": "G", "algorithm": "qm400", "required_channels": 2, "variants": {"a": 1}}]})",
         "<path>: 'variants' of hardware element [0] must be a list"},
        {"label of the wrong type", R"({"hardware": [{"label": 5, "algorithm": "orv", "required_channels": 2}]})",
         "vantrel_config.json entry [0] 5: label must be a text, got 5"},
        {"required_channels of the wrong type",
         R"({"hardware": [{"label": "K", "algorithm": "orv", "required_channels": "2"}]})",
         "vantrel_config.json entry [0] 'K': required_channels must be an integer, got '2'"},
        {"record_channels holding a text",
         R"({"hardware": [{"label": "K", "algorithm": "orv", "required_channels": 2, "record_channels": [0, "1"]}]})",
         "vantrel_config.json entry [0] 'K': record_channels must be a list of integers, got [0, '1']"},
        {"defaults of the wrong type", R"({"defaults": [1], "hardware": []})",
         "<path>: top-level 'defaults' must be an object"},
        {"default sample rate of the wrong type", R"({"defaults": {"sample_rate": "48k"}, "hardware": []})",
         "<path>: 'sample_rate' of 'defaults' must be a number"},
        {"top level not an object", R"([1, 2])", "<path>: top level must be a JSON object"},
    };
    for (const auto& c : cases) {
        std::string expected = c.message;
        if (auto at = expected.find("<path>"); at != std::string::npos)
            expected.replace(at, 6, (dir_.path() / "vantrel_config.json").string());
        EXPECT_EQ(error_of(c.json), expected) << c.name;
    }
}

TEST_F(ConfigFile, AcceptedEdgeCases) {
    // A disabled kit may share the label of an enabled one.
    EXPECT_EQ(error_of(R"({"hardware": [{"label": "A", "algorithm": "orv", "required_channels": 2},
        {"label": "A", "algorithm": "orv", "required_channels": 2, "enabled": false}]})"),
              "");
    // Non-object elements take no index; an empty hardware list loads as no kit.
    EXPECT_TRUE(load(R"({"hardware": [3, "x", null]})").empty());
    EXPECT_TRUE(load(R"({"defaults": {"sample_rate": 48000}})").empty());
}

TEST_F(ConfigFile, VariantsMergeShallowlyAndDropParentOnlyKeys) {
    const auto kits = load(R"({"hardware": [{"label": "G", "algorithm": "qm400", "required_channels": 4,
        "_doc": "comment", "extra": {"a": 1, "b": 2},
        "variants": [{"label": "A"}, 7, {"label": "B", "required_channels": 6, "extra": {"a": 9},
                     "variants": [{"label": "nested"}]}]}]})");
    ASSERT_EQ(kits.size(), 2u);
    EXPECT_EQ(kits[0]["label"], "A");
    EXPECT_EQ(kits[0]["required_channels"], 4);
    EXPECT_FALSE(kits[0].contains("variants"));
    EXPECT_FALSE(kits[0].contains("_doc"));
    EXPECT_EQ(kits[0]["extra"], (Json{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(kits[1]["label"], "B");
    EXPECT_EQ(kits[1]["required_channels"], 6);
    EXPECT_EQ(kits[1]["extra"], (Json{{"a", 9}}));                            // replaced whole, not merged inside
    EXPECT_EQ(kits[1]["variants"], Json::parse(R"([{"label": "nested"}])"));  // groups do not nest
}

TEST_F(ConfigFile, EnabledAndDefaultsAreApplied) {
    const auto kits = load(R"({"defaults": {"sample_rate": 48000.7},
        "hardware": [
          {"label": "G", "algorithm": "qm400", "required_channels": 2, "enabled": false,
           "variants": [{"label": "off"}, {"label": "on", "enabled": true}]},
          {"label": "N", "algorithm": "orv", "required_channels": 2, "required_sample_rate": null, "zz": [1]},
          {"label": "R", "algorithm": "orv", "required_channels": 2, "required_sample_rate": 16000},
          {"label": "E", "algorithm": "orv", "required_channels": 2, "enabled": ""}]})");
    ASSERT_EQ(kits.size(), 3u);
    EXPECT_EQ(kits[0]["label"], "on");
    EXPECT_TRUE(kits[0]["required_sample_rate"].is_number_integer());
    EXPECT_EQ(kits[0]["required_sample_rate"], 48000);
    EXPECT_TRUE(kits[1]["required_sample_rate"].is_null());  // present with null counts as present
    EXPECT_EQ(kits[1]["zz"], Json::parse("[1]"));            // unknown keys stand as written
    EXPECT_EQ(kits[2]["required_sample_rate"], 16000);
}

TEST_F(ConfigFile, FirstExistingCandidateWinsEvenWhenMalformed) {
    const auto bad = write("{\"hardware\": [", "first/vantrel_config.json");
    const auto good = write(R"({"hardware": [{"label": "A", "algorithm": "orv", "required_channels": 1}]})",
                            "second/vantrel_config.json");
    const auto missing = dir_.path() / "none" / "vantrel_config.json";

    testing::internal::CaptureStderr();
    EXPECT_TRUE(load_hardware_config_from({missing, bad, good}).empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("[vantrel_config] " + bad.string() + " has a JSON error and will be ignored: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

    EXPECT_EQ(load_hardware_config_from({missing, good}).size(), 1u);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load_hardware_config_from({missing}).empty());
    EXPECT_TRUE(load_raw_from({missing}).empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no file: no message
}

TEST_F(ConfigFile, ByteOrderMarkIsAJsonError) {
    const auto path = write("\xEF\xBB\xBF{\"hardware\": []}");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load_raw_from({path}).empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("has a JSON error and will be ignored"), std::string::npos) << err;
}

// The configuration's complaint goes to the program's diagnostics sink, not around it to standard error.
TEST_F(ConfigFile, JsonErrorLineGoesToTheDiagnosticsSink) {
    const auto bad = write("{\"hardware\": [", "sink/vantrel_config.json");
    std::vector<std::string> lines;
    DiagnosticSink previous = set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load_raw_from({bad}).empty());
    const std::string err = testing::internal::GetCapturedStderr();
    set_diagnostic_sink(std::move(previous));
    EXPECT_EQ(err, "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[vantrel_config] " + bad.string() + " has a JSON error and will be ignored: ", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
}

TEST(VantrelConfigSearch, SourceTreeCandidateIsLast) {
    const auto paths = search_paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.back(),
              std::filesystem::weakly_canonical(std::filesystem::path(KVR_TEST_SOURCE_DIR)) / "vantrel_config.json");
    for (const auto& p : paths) EXPECT_EQ(p.filename(), "vantrel_config.json");
}

// Installs a configuration's row tables for one test and restores the process-wide ones afterwards.
class RowTablesFixture : public ::testing::Test {
protected:
    void install(const std::string& json) { saved_ = detail::replace_row_tables(Json::parse(json)); }
    void TearDown() override {
        detail::restore_row_tables(saved_);
        set_stable_only(false);
    }
    std::shared_ptr<const detail::RowTables> saved_;
};

TEST_F(RowTablesFixture, VisibilityAndBadgePerChannel) {
    install(R"({"algorithms": [
        {"mode": "Orphan"},
        {"vantrel": "  K  ", "mode": " M "},
        {"vantrel": "K", "mode": "Dev", "show_stable": false},
        {"vantrel": "K", "mode": "Gone", "enabled": false, "show_stable": false},
        {"vantrel": "K", "mode": "Twice"},
        {"vantrel": "K", "mode": "Twice", "enabled": false},
        7]})");
    struct Row {
        const char* mode;
        std::optional<std::string_view> kit;
        bool visible_dev, dev_only_dev, visible_stable;
        long long order;
    };
    const Row rows[] = {
        {"M", "K", true, false, true, 1},
        {"M", "  K  ", true, false, true, ORDER_SENTINEL},  // queries are not trimmed
        {"M", std::nullopt, true, false, true, ORDER_SENTINEL},
        {"Dev", "K", true, true, false, 2},
        {"Gone", "K", false, true, false, 3},
        {"Twice", "K", false, false, false, 4},
        {"Unknown", "K", true, false, true, ORDER_SENTINEL},
    };
    EXPECT_TRUE(dev_channel());  // development until the channel is set
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.mode) + " / " + std::string(r.kit.value_or("<none>")));
        set_stable_only(false);
        EXPECT_EQ(is_visible(r.mode, r.kit), r.visible_dev);
        EXPECT_EQ(is_dev_only(r.mode, r.kit), r.dev_only_dev);
        EXPECT_EQ(order_index(r.mode, r.kit), r.order);
        set_stable_only(true);
        EXPECT_FALSE(dev_channel());
        EXPECT_EQ(is_visible(r.mode, r.kit), r.visible_stable);
        EXPECT_FALSE(is_dev_only(r.mode, r.kit));
    }
    EXPECT_EQ(all_algorithms().size(), 7u);
}

TEST_F(RowTablesFixture, DefaultRecordingSources) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no file", "{}", {}},
        {"empty panes do not fall back", R"({"defaults": {"panes": []}, "default_recording_sources": ["Legacy"]})", {}},
        {"absent panes use the legacy list",
         R"({"defaults": {"sample_rate": 48000}, "default_recording_sources": ["Legacy", "", null, 0, 5]})",
         {"Legacy", "5"}},
        {"null panes use the legacy list",
         R"({"defaults": {"panes": null}, "default_recording_sources": ["L"]})",
         {"L"}},
        {"panes win",
         R"({"defaults": {"panes": ["Omni", false, "Beam"]}, "default_recording_sources": ["L"]})",
         {"Omni", "Beam"}},
    };
    for (const auto& c : cases) {
        install(c.json);
        EXPECT_EQ(default_recording_sources(), c.expected) << c.name;
    }
}

TEST(VantrelConfigPanes, NormaliseKeepsUsableEntries) {
    const auto panes = detail::normalise_panes(Json::parse(
        R"(["A", "", {"source": "B", "variant": null, "sample_rate": 16000}, {"variant": "V"}, 7, [1],
            {"source": ""}, null])"));
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0], (Json{{"source", "A"}}));
    EXPECT_EQ(panes[1], Json::parse(R"({"source": "B", "sample_rate": 16000})"));
    EXPECT_TRUE(detail::normalise_panes(Json("A")).empty());
}

}  // namespace
}  // namespace kvr::vantrel_config
