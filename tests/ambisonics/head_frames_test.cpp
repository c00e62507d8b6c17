#include <gtest/gtest.h>

#include <cmath>

#include "ambisonics/ambisonics.h"
#include "ambisonics/ambisonics_internal.h"

namespace kvr::ambisonics {
namespace {

void expect_matrix_near(const HeadMatrix& got, const HeadMatrix& want, const std::string& label) {
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(got[r][c], want[r][c], 1e-12) << label << " [" << r << "][" << c << "]";
}

TEST(HeadFrames, EdgeCases) {
    const HeadMatrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const double t = M_PI / 6.0;
    const HeadMatrix tilted{{{std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {-std::sin(t), 0, std::cos(t)}}};
    const HeadMatrix skew{{{0.3, 0.4, 0.5}, {0.1, -0.2, 0.7}, {0.9, 0.8, -0.6}}};
    struct Case {
        const char* label;
        HeadMatrix got;
        HeadMatrix want;
    };
    const Case cases[] = {
        {"yaw 0 is the identity", yaw_matrix(0.0), identity},
        {"yaw pi/2", yaw_matrix(M_PI / 2), HeadMatrix{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}},
        {"turn undoes yaw", turn_about_up(yaw_matrix(0.3), -0.3), identity},
        {"turn by 0 keeps the head", turn_about_up(skew, 0.0), skew},
        {"turn of identity is yaw", turn_about_up(identity, 0.7), yaw_matrix(0.7)},
        {"turns add", turn_about_up(yaw_matrix(0.4), 1.1), yaw_matrix(1.5)},
        {"tilted head turned by 90 deg", turn_about_up(tilted, M_PI / 2),
         HeadMatrix{{{0, std::cos(t), std::sin(t)}, {-1, 0, 0}, {0, -std::sin(t), std::cos(t)}}}},
    };
    for (const Case& c : cases) expect_matrix_near(c.got, c.want, c.label);

    // A source at az seen by a head turned by y: front cos(az - y), left sin(az - y).
    const HeadMatrix head = yaw_matrix(0.5);
    const double az = 1.2;
    const std::array<double, 3> d{std::cos(az), std::sin(az), 0.0};
    EXPECT_NEAR(head[0][0] * d[0] + head[0][1] * d[1], std::cos(az - 0.5), 1e-12);
    EXPECT_NEAR(head[1][0] * d[0] + head[1][1] * d[1], std::sin(az - 0.5), 1e-12);

    struct WrapCase {
        double in, want;
    };
    for (const WrapCase& w : {WrapCase{M_PI, -M_PI}, WrapCase{-M_PI, -M_PI}, WrapCase{1.5 * M_PI, -0.5 * M_PI},
                              WrapCase{0.0, 0.0}, WrapCase{-1.5 * M_PI, 0.5 * M_PI}, WrapCase{7.0, 7.0 - 2 * M_PI}})
        EXPECT_NEAR(_wrap(w.in), w.want, 1e-12) << w.in;
    EXPECT_EQ(_wrap(M_PI), -M_PI);
}

TEST(HeadFrames, RecordsAndModes) {
    AmbisonicsTrack a{"a.wav", {}, SAMPLE_RATE};
    AmbisonicsTrack b{"b.wav", {}, 44100};
    a.sections.push_back(Section{"s1", 0, 10});
    EXPECT_EQ(a.sections.size(), 1u);
    EXPECT_TRUE(b.sections.empty());
    EXPECT_TRUE(b.sources.empty());
    const FieldStats stats{0.1, 0.2, -3.0};
    EXPECT_EQ(stats.elevation, 0.0);
    ASSERT_EQ(RENDER_MODES.size(), 3u);
    EXPECT_EQ(RENDER_MODES[0], "beam");
    EXPECT_EQ(RENDER_MODES[1], "stereo");
    EXPECT_EQ(RENDER_MODES[2], "binaural");
    EXPECT_NEAR(STEREO_HALF_ANGLE, 0.7853981633974483, 1e-15);
    EXPECT_NEAR(HEAD_SHADOW_THETA_MIN, 5 * M_PI / 6, 1e-15);
}

}  // namespace
}  // namespace kvr::ambisonics
