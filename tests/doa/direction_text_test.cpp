// Direction text, dot trim and edge arrow.
#include "doa/doa_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvr::doa_projection {
namespace {

const double SIN5 = std::sin(5.0 * M_PI / 180.0);
const double COS5 = std::cos(5.0 * M_PI / 180.0);

TEST(FormatDirection, FourDecimalsTiesToEvenAndSignedZero) {
    const struct {
        cv::Vec3d v;
        const char* text;
    } cases[] = {
        {{0.1234, -0.05, 0.991}, "(0.1234, -0.0500, 0.9910)"},
        {{-0.00004, 0.99995, 0}, "(-0.0000, 1.0000, 0.0000)"},
        {{-0.0, 1, -1}, "(-0.0000, 1.0000, -1.0000)"},
        // Exact binary ties go to the even digit.
        {{0.03125, 0.09375, -0.03125}, "(0.0312, 0.0938, -0.0312)"},
        {{12345.678951, -1e-9, 1e20}, "(12345.6790, -0.0000, 100000000000000000000.0000)"},
        {{std::numeric_limits<double>::infinity(), std::nan(""), -std::numeric_limits<double>::infinity()},
         "(inf, nan, -inf)"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_direction(c.v[0], c.v[1], c.v[2]), c.text);
}

TEST(ParseDirection, AcceptedForms) {
    const struct {
        const char* text;
        cv::Vec3d expected;
    } cases[] = {
        {"(0.1234, -0.0500, 0.9910)", {0.1234, -0.05, 0.991}},
        {"0.1 0.2 0.3", {0.1, 0.2, 0.3}},
        {"[0.1, 0.2, 0.3]", {0.1, 0.2, 0.3}},
        {"(0.1,0.2,0.3)", {0.1, 0.2, 0.3}},
        {"  \t(0.1, 0.2, 0.3)\n ", {0.1, 0.2, 0.3}},
        {"0.1,,0.2,0.3,", {0.1, 0.2, 0.3}},
        {"((([0.1, 0.2, 0.3])))", {0.1, 0.2, 0.3}},
        {"+1 .5 5.", {1, 0.5, 5}},
        {"1e2, -2.5E-1, 3e+0", {100, -0.25, 3}},
        {"1e999 -1e999 -1e-999", {HUGE_VAL, -HUGE_VAL, -0.0}},
        {"0.1\u00a00.2\u20030.3", {0.1, 0.2, 0.3}},  // Unicode white space separates too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = parse_direction(c.text);
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, c.expected);
    }
    const auto words = parse_direction("(nan, Infinity, -INF)");
    ASSERT_TRUE(words);
    EXPECT_TRUE(std::isnan((*words)[0]));
    EXPECT_EQ((*words)[1], HUGE_VAL);
    EXPECT_EQ((*words)[2], -HUGE_VAL);
    EXPECT_TRUE(std::signbit((*parse_direction("-0 0 0"))[0]));
}

TEST(ParseDirection, RefusedForms) {
    for (const char* text : {"", "   ", "()", "(0.1, 0.2)", "(0.1, 0.2, 0.3, 0.4)", "(0.1, up, 0.3)",
                             "(0.1, 0.2, 0.3) x", "(0.1; 0.2; 0.3)", "0x10 1 2", "1e 2 3", "1e+ 2 3", ". 1 2",
                             "1..2 3 4", "- 1 2", "nan1 2 3", "1 2 3e5.5", "(1, 2, 3)(4)", "1 2 infinit"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_direction(text), std::nullopt);
    }
}

TEST(ParseDirection, ReadsBackWhatFormatWrites) {
    for (const cv::Vec3d& v :
         {cv::Vec3d(0.1234, -0.05, 0.991), cv::Vec3d(-1, 0, 0), cv::Vec3d(0.70710678, 0.5, -0.25)}) {
        const auto text = format_direction(v[0], v[1], v[2]);
        const auto back = parse_direction(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(format_direction((*back)[0], (*back)[1], (*back)[2]), text);
    }
}

TEST(AngleTrimRotation, ZeroIsNoTrimAndTheAnglesMoveStraightAhead) {
    EXPECT_EQ(angle_trim_rotation(0, 0), std::nullopt);
    EXPECT_EQ(angle_trim_rotation(0.0, -0.0), std::nullopt);

    const auto right = angle_trim_rotation(5, 0);
    ASSERT_TRUE(right);
    const cv::Vec3d ahead_right = *right * cv::Vec3d(0, 0, 1);
    EXPECT_NEAR(ahead_right[0], -SIN5, 1e-15);
    EXPECT_NEAR(ahead_right[1], 0, 1e-15);
    EXPECT_NEAR(ahead_right[2], COS5, 1e-15);

    const cv::Vec3d ahead_up = *angle_trim_rotation(0, 5) * cv::Vec3d(0, 0, 1);
    EXPECT_NEAR(ahead_up[0], 0, 1e-15);
    EXPECT_NEAR(ahead_up[1], -SIN5, 1e-15);
    EXPECT_NEAR(ahead_up[2], COS5, 1e-15);

    // R = Rx(e) * Ry(a): the elevation turn comes after the azimuth turn.
    const double a = -20 * M_PI / 180, e = 10 * M_PI / 180;
    const cv::Matx33d expected(std::cos(a), 0, std::sin(a),                                         //
                               std::sin(e) * std::sin(a), std::cos(e), -std::sin(e) * std::cos(a),  //
                               -std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
    const cv::Matx33d r = *angle_trim_rotation(20, 10);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r.val[i], expected.val[i], 1e-15) << i;
}

TEST(TrimAngles, GivesBackTheAnglesThatBuiltTheRotation) {
    const struct {
        double az, el, az_back, el_back;
    } cases[] = {
        {12.5, -3.25, 12.5, -3.25}, {-30, 45, -30.0, 45.0}, {190, 0, -170.0, 0.0},
        {0, 100, 0.0, 80.0},        {5, -3, 5.0, -3.0},     {0.00004, 0.00006, 0.0, 0.0001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.az << ", " << c.el);
        const TrimAngles back = trim_angles(angle_trim_rotation(c.az, c.el));
        EXPECT_EQ(back.az_deg, c.az_back);
        EXPECT_EQ(back.el_deg, c.el_back);
    }
    const TrimAngles none = trim_angles(std::nullopt);
    EXPECT_EQ(none.az_deg, 0.0);
    EXPECT_EQ(none.el_deg, 0.0);
    // Rounding noise beyond +-1 in the sine of the elevation is clamped, never NaN.
    const TrimAngles clamped = trim_angles(cv::Matx33d(1, 0, 0, 0, 0, -1, 0, 1.0000000001, 0));
    EXPECT_EQ(clamped.el_deg, 90.0);
}

TEST(TrimmedDirection, AppliesTheTrimInTheArrayFrame) {
    const cv::Vec3d trimmed = trimmed_direction(0, 0, 1, angle_trim_rotation(5, 0));
    EXPECT_NEAR(trimmed[0], -0.08716, 1e-5);
    EXPECT_NEAR(trimmed[1], 0, 1e-15);
    EXPECT_NEAR(trimmed[2], 0.99619, 1e-5);
    EXPECT_NEAR(trimmed_direction(0, 0, 1, angle_trim_rotation(0, 5))[1], SIN5, 1e-15);  // up in the array frame
    EXPECT_EQ(trimmed_direction(0.3, -0.2, 2, std::nullopt), cv::Vec3d(0.3, -0.2, 2));
}

TEST(EdgeArrowPoints, Table) {
    const cv::Size vga(640, 480);
    const struct {
        const char* name;
        cv::Vec3d v;
        cv::Size frame;
        int margin, arrow_len;
        std::optional<EdgeArrow> expected;
    } cases[] = {
        {"left", {1, 0, 0}, vga, 20, 25, EdgeArrow{{45, 240}, {20, 240}}},
        {"right", {-1, 0, 0}, vga, 20, 25, EdgeArrow{{595, 240}, {620, 240}}},
        {"top", {0, 1, 0}, vga, 20, 25, EdgeArrow{{320, 45}, {320, 20}}},
        {"bottom", {0, -1, 0}, vga, 20, 25, EdgeArrow{{320, 435}, {320, 460}}},
        {"bottom border met first", {-1, -1, 0}, vga, 20, 25, EdgeArrow{{522, 442}, {540, 460}}},
        {"length does not matter", {2, 0, 0}, vga, 20, 25, EdgeArrow{{45, 240}, {20, 240}}},
        {"behind the camera", {0.3, 0.2, -0.9}, vga, 20, 25, EdgeArrow{{40, 53}, {20, 40}}},
        {"other margin and length", {1, 0, 0}, vga, 10, 40, EdgeArrow{{50, 240}, {10, 240}}},
        {"straight ahead", {0, 0, 1}, vga, 20, 25, std::nullopt},
        {"straight behind", {0, 0, -1}, vga, 20, 25, std::nullopt},
        {"zero vector", {0, 0, 0}, vga, 20, 25, std::nullopt},
        {"shorter than 1e-9", {1e-10, 0, 0}, vga, 20, 25, std::nullopt},
        {"bearing below 0.001", {0.0009, 0, 1}, vga, 20, 25, std::nullopt},
        // Narrower than twice the margin on both axes: no border bounds the ray, the tip lies 1,000,000 out.
        {"frame narrower than the margins",
         {1, 0, 0},
         {30, 30},
         20,
         25,
         EdgeArrow{{15 - 1'000'000 + 25, 15}, {15 - 1'000'000, 15}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto arrow = edge_arrow_points(c.v[0], c.v[1], c.v[2], c.frame, c.margin, c.arrow_len);
        ASSERT_EQ(arrow.has_value(), c.expected.has_value());
        if (!arrow) continue;
        EXPECT_EQ(arrow->base, c.expected->base);
        EXPECT_EQ(arrow->tip, c.expected->tip);
    }
}

TEST(EdgeArrowPoints, DefaultsAndTrim) {
    const auto arrow = edge_arrow_points(1, 0, 0, {640, 480});
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->tip, cv::Point(20, 240));
    // The trim turns straight ahead (no bearing) into a source off to the right of the picture.
    const auto trimmed = edge_arrow_points(0, 0, 1, {640, 480}, 20, 25, angle_trim_rotation(5, 0));
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->tip, cv::Point(620, 240));
    EXPECT_EQ(trimmed->base, cv::Point(595, 240));
}

}  // namespace
}  // namespace kvr::doa_projection
