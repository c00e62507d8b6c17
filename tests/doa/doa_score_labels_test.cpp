// Ground-truth label files, predictions from a timeline and the angle measures of the scoring.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "doa/doa_score.h"
#include "doa/doa_score_internal.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

namespace kvr::doa_score {
namespace {

using Lines = std::vector<std::string>;
const double NaN = std::numeric_limits<double>::quiet_NaN();

using Diagnostics = kvr::test::DiagnosticLines;

std::vector<Label> parse_text(const std::string& text, Lines* diagnostics = nullptr) {
    kvr::test::TempDir dir;
    const auto path = dir.write("take_01.txt", text);
    Diagnostics d;
    auto labels = parse_labels(path);
    if (diagnostics) *diagnostics = d.lines();
    return labels;
}

TEST(LabelFile, TheFourLineExample) {
    Lines diagnostics;
    const auto labels = parse_text(
        "8.201596\t10.296267\t(-0.0273, 0.2234, 0.9743)\n"
        "23.220991\t25.218072\tspeaker2 (-0.4730, 0.3397, 0.8129)\n"
        "38.205304\t40.289216\tsrc3 -0.2983 0.1154 0.9475\n"
        "1.500000\t5.000000\tignore\n",
        &diagnostics);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0], (Label{8.201596, 10.296267, "gt1", Vec3{-0.0273, 0.2234, 0.9743}, false}));
    EXPECT_EQ(labels[1].to_string(), "Label(23.221, 25.218, 'speaker2', (-0.473, 0.3397, 0.8129))");
    EXPECT_EQ(labels[2], (Label{38.205304, 40.289216, "src3", Vec3{-0.2983, 0.1154, 0.9475}, false}));
    EXPECT_EQ(labels[3], (Label{1.5, 5.0, "ignore", std::nullopt, true}));
    EXPECT_EQ(labels[3].to_string(), "Label(1.500, 5.000, IGNORED)");
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(labels_path_for("/rec/a.b.wav"), std::filesystem::path("/rec/a.b.txt"));
    EXPECT_EQ(score_path_for("/rec/take_01.wav"), std::filesystem::path("/rec/take_01_score.png"));
}

TEST(LabelFile, LineEdgeCases) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Label> labels;
        long long skipped;
    };
    const std::vector<Case> cases{
        {"blank and comments", "\n   \n# a comment\n\t\n", {}, 0},
        {"swapped times", "5.0\t2.0\t(0, 0, 1)\n", {{2.0, 5.0, "gt1", Vec3{0, 0, 1}, false}}, 0},
        {"zero vector", "1\t2\t(0, 0, 0)\n", {}, 1},
        {"ignore words",
         " 1\t2\t IGNORE \n3\t4\tSkip\n5\t6\t-\n7\t8\tx\n9\t10\texclude\n",
         {{1, 2, "IGNORE", std::nullopt, true},
          {3, 4, "Skip", std::nullopt, true},
          {5, 6, "-", std::nullopt, true},
          {7, 8, "x", std::nullopt, true},
          {9, 10, "exclude", std::nullopt, true}},
         0},
        {"spaces only", "1 2 (0, 0, 1)\n", {{1, 2, "gt1", Vec3{0, 0, 1}, false}}, 0},
        {"empty Audacity text", "1.0\t2.0\t\n", {}, 0},
        {"decimal comma", "8,2\t9\t(0, 0, 1)\n", {}, 0},
        {"unreadable directions", "1\t2\t1, 2, 3\n1\t2\t(1 2 3)\n1\t2\t(5., 0, 1)\n1\t2\tmy src 1 2 3\n", {}, 4},
        {"text around the triple", "1\t2\tfoo(1,2,3)bar(4,5,6)\n", {{1, 2, "foo", Vec3{1, 2, 3}, false}}, 0},
        {"name with blanks and a tab",
         "1\t2\tmy talker (0, 0, 1)\n1\t2\tmy\ttalker (0, 0, 1)\n",
         {{1, 2, "my talker", Vec3{0, 0, 1}, false}, {1, 2, "my\ttalker", Vec3{0, 0, 1}, false}},
         0},
        {"default names count don't-care spans",
         "0\t1\tskip\n1\t2\t0 0 1\n",
         {{0, 1, "skip", std::nullopt, true}, {1, 2, "gt2", Vec3{0, 0, 1}, false}},
         0},
        {"numbers", "1\t2\t(.5, +3e-2, 1.5E3)\n", {{1, 2, "gt1", Vec3{0.5, 0.03, 1500}, false}}, 0},
        {"CR only and other terminators",
         "1\t2\t(0,0,1)\r3\t4\t(0,1,0)\x0b"
         "5\t6\t(1,0,0)\xe2\x80\xa8"
         "7\t8\tx",
         {{1, 2, "gt1", Vec3{0, 0, 1}, false},
          {3, 4, "gt2", Vec3{0, 1, 0}, false},
          {5, 6, "gt3", Vec3{1, 0, 0}, false},
          {7, 8, "x", std::nullopt, true}},
         0},
        {"non-finite times are no times", "inf\t2\t(0,0,1)\nnan\t2\t(0,0,1)\n1\t1e999\t(0,0,1)\n", {}, 0},
        {"non-finite components", "1\t2\tsrc inf 0 1\n1\t2\t(1e999, 0, 1)\n1\t2\tnan 0 1\n", {}, 3},
        {"invalid UTF-8 is replaced", "1\t2\t\xff (0, 0, 1)\n", {{1, 2, "\xef\xbf\xbd", Vec3{0, 0, 1}, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines diagnostics;
        EXPECT_EQ(parse_text(c.text, &diagnostics), c.labels);
        if (c.skipped == 0) {
            EXPECT_TRUE(diagnostics.empty());
        } else {
            EXPECT_EQ(diagnostics, (Lines{"[doa-score] take_01.txt: " + std::to_string(c.skipped) +
                                          " line(s) had times but no readable direction"}));
        }
    }
}

TEST(LabelFile, MissingOrUnreadableFilesGiveNothingQuietly) {
    kvr::test::TempDir dir;
    Diagnostics d;
    EXPECT_TRUE(parse_labels(dir / "missing.txt").empty());
    EXPECT_TRUE(parse_labels(dir.path()).empty());
    EXPECT_TRUE(d.lines().empty());
}

TEST(Predictions, EnergyFloorsSpansAndSlots) {
    doa_engine::TrackSet set;
    set.push_back({0, 0, 0.5f, 0.5f});
    set.push_back({0, 0, 0.49f, 0.49f});
    set.push_back({0, 0, 0, 0.9f});
    const doa_engine::Timeline timeline{{48000, set}};
    const auto p = predictions_from_timeline(timeline, 48000, 128);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].start_s, 1.0);
    EXPECT_NEAR(p[0].end_s, 1.0026667, 1e-7);
    EXPECT_EQ(p[0].slot, 0);
    doa_engine::TrackSet three;
    three.push_back({1, 0, 0, 0.0f});
    three.push_back({0, 1, 0, 0.7f});
    three.push_back({0, 0, 1, 0.8f});
    for (double floor : {0.0, -1.0}) {
        const auto q = predictions_from_timeline({{0, three}}, 48000, 128, floor);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].slot, 1);
        EXPECT_EQ(q[1].slot, 2);
    }
    doa_engine::TrackSet bad;
    bad.push_back({0, 0, 1, std::numeric_limits<float>::quiet_NaN()});
    bad.push_back({std::numeric_limits<float>::infinity(), 0, 1, 0.9f});
    bad.push_back({0, 0, 1, 0.9f});
    const auto r = predictions_from_timeline({{0, bad}}, 48000, 128);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].slot, 2);
    EXPECT_TRUE(predictions_from_timeline({}, 48000, 128).empty());
}

TEST(Angles, EveryCaseOfTheMeasures) {
    struct Pair {
        Vec3 a, b;
        double angular, azimuth;
    };
    for (const Pair& c : {Pair{{0, 0, 2}, {0, 0, 0.5}, 0, 0}, Pair{{1, 0, 0}, {-1, 0, 0}, 180, 180},
                          Pair{{0, 0, 1}, {0, 1, 0}, 90, 0}, Pair{{0, 0, 0}, {0, 0, 1}, NaN, NaN},
                          Pair{{0, 0, 1}, {0, 0, 0}, NaN, NaN}, Pair{{0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}, 0, 0}}) {
        const double a = detail::angular_error(c.a, c.b), z = detail::azimuth_error(c.a, c.b);
        if (std::isnan(c.angular)) {
            EXPECT_TRUE(std::isnan(a));
            EXPECT_TRUE(std::isnan(z));
        } else {
            EXPECT_NEAR(a, c.angular, 1e-5);
            EXPECT_FALSE(std::isnan(a));  // a dot product a hair above 1 is clamped
            EXPECT_NEAR(z, c.azimuth, 1e-5);
        }
    }
    for (const auto& [est, truth, d] : {std::tuple{179.0, -179.0, 2.0}, std::tuple{0.0, 180.0, 180.0},
                                        std::tuple{-90.0, 90.0, 180.0}, std::tuple{350.0, 10.0, 20.0}})
        EXPECT_DOUBLE_EQ(detail::circ_abs_err(est, truth), d);
    EXPECT_EQ(detail::circ_abs_err(std::vector<double>{179.0, 0.0}, -179.0), (std::vector<double>{2.0, 179.0}));
    for (const auto& [v, az] : {std::pair{Vec3{1, 0, 0}, 90.0}, std::pair{Vec3{-1, 0, 0}, -90.0},
                                std::pair{Vec3{0, 0, -1}, 180.0}, std::pair{Vec3{0, 1, 0}, 0.0}})
        EXPECT_DOUBLE_EQ(detail::azimuth_deg(v), az);
    EXPECT_NEAR(detail::circ_mean_deg({350.0, 10.0}), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(detail::circ_mean_deg({179.0, -179.0})), 180.0, 1e-9);
    EXPECT_EQ(detail::circ_mean_deg({}), 0.0);
}

}  // namespace
}  // namespace kvr::doa_score
