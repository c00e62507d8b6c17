// DoA values files: the fixed header, the settings block, the row formats, only_locked, and failed writes
// leaving an older file whole.
#include "doa/offline/doa_postprocess.h"
#include "doa/offline/doa_postprocess_internal.h"

#include "support/error_of.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <regex>
#include <sstream>

namespace kvr::doa_postprocess {
namespace {

namespace de = doa_engine;

de::TimelineEntry entry(std::int64_t sample, std::vector<de::DoaTrack> tracks) {
    de::TimelineEntry e;
    e.sample_index = sample;
    for (const auto& t : tracks) e.tracks.push_back(t);
    return e;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::string HEADER_TAIL =
    "#\n# Direction is a vector in the microphone array's frame:\n#   +x right, +y up, +z straight ahead (camera perspective).\n"
    "# It is SCALED BY CONFIDENCE, so its length equals the energy\n# column (0..1); normalise it if you want a pure direction.\n"
    "# azimuth_deg is positive to the right, elevation_deg positive up,\n# and both are unaffected by the scaling.\n#\n"
    "time_s\ttrack\tx\ty\tz\tenergy\tazimuth_deg\televation_deg\n";

TEST(DoaValues, ExampleRowAndWholeText) {
    const Timeline timeline = {entry(480, {{0.2702f, 0.1251f, 0.7425f, 0.8f}, {0, 0, 0, 0}})};
    Json settings = Json::object();
    settings["kit"] = "Ostrel";
    settings["abi_group"] = "Camera Vantrel";
    const auto [text, rows] =
        _values_text("D/rec_doa.txt", timeline, {.sample_rate = 48000, .source_name = "rec.wav", .settings = settings},
                     "2026-12-18T04:05:06");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(text,
              "# Kelvarinth Vantrel Interface \xe2\x80\x94 direction-of-arrival values\n# source: rec.wav\n"
              "# generated: 2026-12-18T04:05:06\n# sample_rate: 48000 Hz\n#\n# --- settings this run used ---\n"
              "# kit       : Ostrel\n# abi_group : Camera Vantrel\n" +
                  HEADER_TAIL + "0.0100\t0\t+0.2702\t+0.1251\t+0.7425\t0.80000\t+20.00\t+9.00\n");
}

TEST(DoaValues, HeaderOnlyFilesForEmptyOrUnlockedTimelines) {
    for (const Timeline& timeline : {Timeline{}, Timeline{entry(0, {{0, 0, 0, 0}, {0.1f, 0, 0, -0.5f}})}}) {
        const auto [text, rows] = _values_text("take_doa.txt", timeline, {.sample_rate = 16000}, "T");
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(lines_of(text).size(), 13U);
        EXPECT_EQ(lines_of(text)[1], "# source: take_doa");
        EXPECT_EQ(lines_of(text)[4], "#");
    }
}

TEST(DoaValues, SettingsColumnWidthAndValueForms) {
    Json settings = Json::object();
    settings["kit"] = "K";
    settings["input_columns"] = Json::array({0, 1, 2, 3});
    settings["n"] = 3;
    settings["path"] = "C:\\cal\r\nmore";
    settings["\xc3\xa9t\xc3\xa9"] = true;
    const auto [text, rows] = _values_text("x_doa.txt", {}, {.sample_rate = 48000, .settings = settings}, "T");
    const auto lines = lines_of(text);
    EXPECT_EQ(lines[6], "# kit           : K");
    EXPECT_EQ(lines[7], "# input_columns : [0, 1, 2, 3]");
    EXPECT_EQ(lines[8], "# n             : 3");
    EXPECT_EQ(lines[9], "# path          : C:\\cal  more");
    EXPECT_EQ(lines[10], "# \xc3\xa9t\xc3\xa9           : True");
    EXPECT_EQ(lines[11], "#");
    EXPECT_EQ(lines.size(), 13U + 2 + 5);
}

TEST(DoaValues, SignsAnglesAndOnlyLocked) {
    const Timeline timeline = {
        entry(0, {{-0.0f, 0.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, -0.5f, 0.5f}}),
        entry(96000, {{0, 0, 0, 0}, {0.3f, -0.0f, 0.4f, 0.5f}}),
    };
    const auto locked = _values_text("v_doa.txt", timeline, {.sample_rate = 48000}, "T");
    EXPECT_EQ(locked.second, 4);
    const auto lines = lines_of(locked.first);
    const auto rows = std::vector<std::string>(lines.begin() + 13, lines.end());
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "0.0000\t0\t-0.0000\t+0.0000\t+0.5000\t0.50000\t-0.00\t+0.00",
                        "0.0000\t1\t+0.0000\t+0.5000\t+0.0000\t0.50000\t+0.00\t+90.00",
                        "0.0000\t2\t+0.0000\t+0.0000\t-0.5000\t0.50000\t+180.00\t+0.00",
                        "2.0000\t1\t+0.3000\t-0.0000\t+0.4000\t0.50000\t+36.87\t-0.00",
                    }));
    const auto all = _values_text("v_doa.txt", timeline, {.sample_rate = 48000, .only_locked = false}, "T");
    EXPECT_EQ(all.second, 5);
    EXPECT_EQ(lines_of(all.first)[16], "2.0000\t0\t+0.0000\t+0.0000\t+0.0000\t0.00000\t+0.00\t+0.00");
}

TEST(DoaValues, WritesTheFileAndAFailedWriteLeavesTheOlderOne) {
    test::TempDir dir;
    const auto path = dir / "rec_doa.txt";
    const Timeline timeline = {entry(480, {{0.2702f, 0.1251f, 0.7425f, 0.8f}})};
    EXPECT_EQ(write_doa_values(path, timeline, {.sample_rate = 48000, .source_name = "rec.wav"}), 1);
    const std::string older = test::slurp(path);
    EXPECT_TRUE(std::regex_search(older, std::regex("\n# generated: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")));
    EXPECT_TRUE(older.ends_with("+9.00\n"));

    // Refused values: nothing is touched.
    EXPECT_THROW(write_doa_values(path, timeline, {.sample_rate = 0}), InvalidValueError);
    EXPECT_THROW(write_doa_values(path, timeline, {.sample_rate = 48000, .settings = Json::array({1})}),
                 InvalidValueError);
    EXPECT_EQ(test::slurp(path), older);
    // A write error while the new text goes out.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(write_doa_values(path, timeline, {.sample_rate = 48000}), std::filesystem::filesystem_error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(test::slurp(path), older);
    if (::geteuid() != 0) {  // root ignores permission bits
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        EXPECT_THROW(write_doa_values(path, timeline, {.sample_rate = 48000}), std::filesystem::filesystem_error);
        EXPECT_EQ(test::slurp(path), older);
    }
    // No folder is created.
    EXPECT_THROW(write_doa_values(dir / "missing" / "x_doa.txt", timeline, {.sample_rate = 48000}),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"rec_doa.txt"});
}

}  // namespace
}  // namespace kvr::doa_postprocess
