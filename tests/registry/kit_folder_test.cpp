// The mic-array geometry reader and the kit DoA folder files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/errors.h"
#include "registry/mic_geometry.h"
#include "registry/plugin_sidecars.h"
#include "registry/plugin_sidecars_internal.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

Json mics(int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back({{"pos_mm", {i * 10.0, 0.0, 0.0}}});
    return a;
}

std::string geometry_error(const Json& block) {
    try {
        doa_engine::parse_mic_geometry(block);
    } catch (const InvalidValueError& e) {
        return e.what();
    }
    return "<accepted>";
}

TEST(MicGeometry, DefaultsOfAPlainBlock) {
    const auto g = doa_engine::parse_mic_geometry(Json{{"mics", mics(3)}});
    ASSERT_EQ(g.mics.size(), 3u);
    for (const auto& m : g.mics) {
        EXPECT_EQ(m.dz, 1.0);
        EXPECT_EQ(m.pattern, 0);
    }
    EXPECT_EQ(g.columns, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(g.n_input_channels, 3);
    EXPECT_FALSE(g.sound_speed_mps);
}

TEST(MicGeometry, DirectionsPatternsColumnsAndSpeed) {
    Json block = {{"mics", Json::array({{{"pos_mm", {0, 0, 0}}, {"dir", {3, 0, 4}}, {"pattern", "Cardioid"}},
                                        {{"pos_mm", {"1e1", 2, 3}}, {"dir", {0, 0, 2}}, {"pattern", "CARDIOID"}},
                                        {{"pos_mm", {1, 2, 3}}, {"pattern", "omni"}},
                                        {{"pos_mm", {1, 2, 3}}}})},
                  {"input_columns", {1, 3, 5, 7}},
                  {"sound_speed_mps", "343.5"},
                  {"other", "ignored"}};
    const auto g = doa_engine::parse_mic_geometry(block);
    EXPECT_DOUBLE_EQ(g.mics[0].dx, 0.6);
    EXPECT_DOUBLE_EQ(g.mics[0].dz, 0.8);
    EXPECT_EQ(g.mics[0].pattern, 1);
    EXPECT_EQ(g.mics[1].pattern, 1);
    EXPECT_EQ(g.mics[1].x_mm, 10.0);
    EXPECT_EQ(g.mics[1].dz, 1.0);
    EXPECT_EQ(g.n_input_channels, 8);
    EXPECT_EQ(g.sound_speed_mps, 343.5);
    // Two mics may share a column.
    Json shared = {{"mics", mics(3)}, {"input_columns", {0, 0, 1}}};
    EXPECT_EQ(doa_engine::parse_mic_geometry(shared).n_input_channels, 2);
    EXPECT_EQ(doa_engine::parse_mic_geometry(Json{{"mics", mics(16)}}).mics.size(), 16u);
}

TEST(MicGeometry, EveryFaultHasItsMessage) {
    struct Row {
        Json block;
        const char* message;
    };
    const Row rows[] = {
        {Json::object(), "no \"mics\" list"},
        {{{"mics", "abc"}}, "no \"mics\" list"},
        {{{"mics", mics(2)}}, "2 mics; 3 to 16 are supported"},
        {{{"mics", mics(17)}}, "17 mics; 3 to 16 are supported"},
        {{{"mics", {{{"pos_mm", {1, 2, 3}}}, 5, {{"pos_mm", {1, 2, 3}}}}}}, "mic 2: needs \"pos_mm\""},
        {{{"mics", {{{"pos_mm", {1, 2}}}, {{"pos_mm", {1, 2, 3}}}, {{"pos_mm", {1, 2, 3}}}}}},
         "mic 1: pos_mm must be [x, y, z]"},
        {{{"mics", {{{"pos_mm", {Json::object(), 2, 3}}}, {{"pos_mm", {1, 2, 3}}}, {{"pos_mm", {1, 2, 3}}}}}},
         "mic 1: pos_mm must be numbers"},
        {{{"mics", {{{"pos_mm", {"inf", 2, 3}}}, {{"pos_mm", {1, 2, 3}}}, {{"pos_mm", {1, 2, 3}}}}}},
         "mic 1: pos_mm must be finite"},
        {{{"mics", {{{"pos_mm", {1, 2, 3}}, {"dir", {0, 0, 0}}}, {{"pos_mm", {1, 2, 3}}}, {{"pos_mm", {1, 2, 3}}}}}},
         "mic 1: dir is a zero vector"},
        {{{"mics", {{{"pos_mm", {1, 2, 3}}}, {{"pos_mm", {1, 2, 3}}, {"pattern", "Hyper"}}, {{"pos_mm", {1, 2, 3}}}}}},
         "mic 2: pattern 'hyper' is not omni or cardioid"},
        {{{"mics", mics(3)}, {"input_columns", 5}}, "input_columns must be whole numbers"},
        {{{"mics", mics(3)}, {"input_columns", {0, "x", 1}}}, "input_columns must be whole numbers"},
        {{{"mics", mics(3)}, {"input_columns", {0, 1}}},
         "input_columns needs one column (0 or more) per mic, 3 in all"},
        {{{"mics", mics(3)}, {"input_columns", {0, -1, 1}}},
         "input_columns needs one column (0 or more) per mic, 3 in all"},
        {{{"mics", mics(3)}, {"n_input_channels", "many"}}, "n_input_channels must be a whole number"},
        {{{"mics", mics(4)}, {"input_columns", {1, 3, 5, 7}}, {"n_input_channels", 7}},
         "n_input_channels 7 must exceed every column and be at most 64"},
        {{{"mics", mics(3)}, {"input_columns", {0, 1, 64}}},
         "n_input_channels 65 must exceed every column and be at most 64"},
        {{{"mics", mics(3)}, {"sound_speed_mps", "fast"}}, "sound_speed_mps must be a number"},
        {{{"mics", mics(3)}, {"sound_speed_mps", 0}}, "sound_speed_mps must be positive"},
        {{{"mics", mics(3)}, {"sound_speed_mps", -3.0}}, "sound_speed_mps must be positive"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(geometry_error(rows[i].block), rows[i].message) << "row " << i << ": " << rows[i].block.dump();
    }
}

class KitFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("kvr_kitfolder_" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    fs::path dir_;
};

TEST_F(KitFolder, EmptyFolderGivesNothingAndWritesNothing) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(plugin_sidecars::doa_profile(dir_, "G").empty());
    EXPECT_TRUE(plugin_sidecars::doa_profile(std::nullopt, "G").empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(KitFolder, CalibrationWithoutBoardIsReportedOnce) {
    write("doa_camera_calibration.json", "{}");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(plugin_sidecars::doa_profile(dir_, "Cam Group").empty());
    EXPECT_TRUE(plugin_sidecars::doa_profile(dir_, "Cam Group").empty());
    const fs::path calib = dir_ / "doa_camera_calibration.json";
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "[plugin] " + calib.string() + " has no doa_mic_array.json beside it; 'Cam Group' gets no DoA camera window\n");
}

TEST_F(KitFolder, UnusableBoardsAreReportedWithTheirReason) {
    struct Row {
        const char* name;
        std::string text;
        std::string reason_prefix;
    };
    const Row rows[] = {
        {"list", "[1, 2]", "not a mic-array description"},
        {"syntax", "{\"mics\": [", "not valid JSON ("},
        {"bytes", std::string("{\"name\": \"\xff\xfe\"}"), "not valid JSON ("},
        {"two mics", R"({"mics": [{"pos_mm": [0,0,0]}, {"pos_mm": [1,0,0]}]})", "2 mics; 3 to 16 are supported"},
    };
    for (const Row& r : rows) {
        const fs::path sub = dir_ / r.name;
        fs::create_directories(sub);
        std::ofstream(sub / "doa_mic_array.json", std::ios::binary) << r.text;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(plugin_sidecars::doa_profile(sub, "G").empty()) << r.name;
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string head = "[plugin] ignoring " + (sub / "doa_mic_array.json").string() + ": " + r.reason_prefix;
        EXPECT_EQ(err.substr(0, head.size()), head) << r.name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << r.name;
    }
    EXPECT_THROW(plugin_sidecars::read_mic_array(dir_ / "nothing_here.json"), InvalidValueError);
}

TEST_F(KitFolder, ProfileSortsTheBoardKeys) {
    write("doa_mic_array.json", R"({
      "_note": "comment", "name": "Board", "array": "vantrel_cardioid",
      "mics": [{"pos_mm": [-24, -24, 0], "pattern": "cardioid"}, {"pos_mm": [-24, 24, 0]}, {"pos_mm": [24, 24, 0]}],
      "input_columns": [1, 3, 5], "camera_vid_pid": "VID_16C0&PID_27D9", "doa_azimuth_trim_deg": 1.5,
      "rnnoise_model": "mini", "calibration_file": "x.json"})");
    Json p = plugin_sidecars::doa_profile(dir_, "G");
    EXPECT_EQ(p["doa_camera_vid_pid"], "VID_16C0&PID_27D9");
    EXPECT_EQ(p["doa_viz"], (Json{{"doa_azimuth_trim_deg", 1.5}}));
    const Json& cam = p["doa_camera"];
    std::vector<std::string> keys;
    for (const auto& [k, v] : cam.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"array", "mics", "input_columns", "rnnoise_model"}));
    EXPECT_EQ(cam["array"], "generic");
    EXPECT_EQ(p["_mic_array_file"], (dir_ / "doa_mic_array.json").string());
    EXPECT_FALSE(p.contains("_shipped_calibration"));
    // With a calibration beside it, and without trims.
    write("doa_mic_array.json", R"({"mics": [{"pos_mm": [0,0,0]}, {"pos_mm": [1,0,0]}, {"pos_mm": [0,1,0]}]})");
    write("doa_camera_calibration.json", "{}");
    p = plugin_sidecars::doa_profile(dir_, "G");
    EXPECT_FALSE(p.contains("doa_viz"));
    EXPECT_FALSE(p.contains("doa_camera_vid_pid"));
    EXPECT_EQ(p["_shipped_calibration"], (dir_ / "doa_camera_calibration.json").string());
}

TEST(KitFolderPaths, BuiltinDirIsUnderAssetsDoa) {
    const fs::path d = plugin_sidecars::builtin_dir("No Such Group (X)");
    EXPECT_EQ(d.filename(), "No Such Group (X)");
    EXPECT_EQ(d.parent_path().filename(), "doa");
    EXPECT_EQ(d.parent_path().parent_path().filename(), "assets");
}

// Every data folder is looked in, in order; a group found nowhere gets the first folder's path.
TEST(KitFolderPaths, BuiltinDirTakesTheFirstDataFolderHoldingTheGroup) {
    const fs::path root = fs::temp_directory_path() / ("kvr_builtin_dir_" + std::to_string(::getpid()));
    const fs::path a = root / "bundle", b = root / "source", c = root / "third";
    fs::create_directories(b / "assets" / "doa" / "G (X)");
    fs::create_directories(c / "assets" / "doa" / "G (X)");
    fs::create_directories(c / "assets" / "doa" / "H");
    fs::create_directories(a / "assets" / "doa");
    std::ofstream(a / "assets" / "doa" / "F") << "a file, not a folder";
    const std::vector<fs::path> dirs{a, b, c};
    struct Case {
        std::string group;
        fs::path expected;
    };
    for (const Case& k : std::vector<Case>{{"G (X)", b / "assets" / "doa" / "G (X)"},
                                           {"H", c / "assets" / "doa" / "H"},
                                           {"F", a / "assets" / "doa" / "F"},
                                           {"Nowhere", a / "assets" / "doa" / "Nowhere"}}) {
        SCOPED_TRACE(k.group);
        EXPECT_EQ(plugin_sidecars::detail::builtin_dir_in(dirs, k.group), k.expected);
    }
    EXPECT_EQ(plugin_sidecars::detail::builtin_dir_in({}, "G"), fs::path("assets") / "doa" / "G");
    fs::remove_all(root);
}

TEST(KitFolderPaths, ReportOnceKeysOnThePathAlone) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(plugin_sidecars::detail::report_once("/tmp/kvr_report_once_probe", "first"));
    EXPECT_FALSE(plugin_sidecars::detail::report_once("/tmp/kvr_report_once_probe", "second"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[plugin] first\n");
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// Every built-in kit folder shipped in the source tree's assets/doa gives a DoA profile without complaint.
TEST(ShippedKitFolders, EveryBoardFileIsUsable) {
    const std::filesystem::path root = std::filesystem::path(KVR_TEST_SOURCE_DIR) / "assets" / "doa";
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) GTEST_SKIP() << "no built-in kit folders yet";
    int boards = 0;
    for (const auto& e : std::filesystem::directory_iterator(root)) {
        if (!e.is_directory()) continue;
        const std::string group = e.path().filename().string();
        testing::internal::CaptureStderr();
        const auto profile = plugin_sidecars::doa_profile(e.path(), group);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << group;
        EXPECT_EQ(plugin_sidecars::builtin_dir(group).filename(), group);
        if (std::filesystem::exists(e.path() / "doa_mic_array.json")) {
            ++boards;
            ASSERT_TRUE(profile.contains("doa_camera")) << group;
            EXPECT_EQ(profile["doa_camera"]["array"], "generic") << group;
        }
    }
    if (boards == 0) GTEST_SKIP() << "no board files yet";
}

}  // namespace
}  // namespace kvr
