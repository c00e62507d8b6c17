#include <gtest/gtest.h>

#include <cmath>

#include "ambisonics/window/room_model.h"
#include "ambisonics/window/room_model_internal.h"

namespace kvr::ambisonics_window {
namespace {

constexpr double DEG = 180.0 / M_PI;

struct Seen {
    double azimuth, elevation, distance;  // degrees, degrees, metres
};

// Where a scene point lies from LISTENER in the sound field's frame.
Seen seen(double x, double y, double z) {
    const QVector3D l = LISTENER;
    const std::array<double, 3> f = _to_field(QVector3D(0, 0, 0));  // the origin maps to the origin
    EXPECT_EQ(std::abs(f[0]) + std::abs(f[1]) + std::abs(f[2]), 0.0);
    const double dx = x - l.x(), dy = y - l.y(), dz = z - l.z();
    const double front = -dz, left = -dx, up = dy;  // _to_field in double precision
    const double flat = std::hypot(front, left);
    return {std::atan2(left, front) * DEG, std::atan2(up, flat) * DEG, std::sqrt(flat * flat + up * up)};
}

TEST(RoomModel, ListeningPointBetweenTheMouths) {
    // Midway between the talker's mouth and the artificial mouth, on the talker's axis, at the height from which
    // the talker's mouth is MOUTH_ELEVATION up (worked out by hand: 1.1 - 0.16425 tan 10 degrees).
    EXPECT_FLOAT_EQ(LISTENER.x(), 1.33f);
    EXPECT_FLOAT_EQ(LISTENER.y(), 1.0710383f);
    EXPECT_FLOAT_EQ(LISTENER.z(), 2.58575f);
    EXPECT_NEAR(LISTENER.z() - MOUTH_Z, 0.16425, 1e-6);
    EXPECT_NEAR(MS_Z - LISTENER.z(), 0.16425, 1e-6);
    EXPECT_EQ(TALKER_POS.x, CROSSING.x);
    EXPECT_EQ(TALKER_POS.z, CROSSING.z);
}

TEST(RoomModel, SourcesSeenFromTheListeningPoint) {
    const std::array<double, 3> ms = artificial_mouth_position();
    EXPECT_DOUBLE_EQ(ms[0], 1.33);
    EXPECT_NEAR(ms[1], 1.0391113, 5e-8);
    EXPECT_DOUBLE_EQ(ms[2], 2.75);
    std::vector<std::tuple<const char*, std::array<double, 3>, Seen>> cases{
        {"talker's mouth", {1.33, 1.1, 2.4215}, {0.0, 10.0, 0.1668}},
        {"artificial mouth", ms, {180.0, -11.0, 0.1673}},
    };
    const Seen speakers[] = {
        {142.90, -2.47, 1.4069}, {-142.90, -2.47, 1.4069}, {28.03, -1.92, 1.8053}, {-28.03, -1.92, 1.8053}};
    const auto positions = speaker_positions();
    ASSERT_EQ(positions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        cases.emplace_back(SPEAKERS[i].name.data(),
                           std::array<double, 3>{positions[i].second.x, SPEAKER_HEIGHT, positions[i].second.z},
                           speakers[i]);
    for (const auto& [what, p, expected] : cases) {
        const Seen s = seen(p[0], p[1], p[2]);
        const double az = std::abs(std::abs(expected.azimuth) - 180.0) < 1e-9 ? std::abs(s.azimuth) : s.azimuth;
        EXPECT_NEAR(az, expected.azimuth, 0.005) << what;
        EXPECT_NEAR(s.elevation, expected.elevation, 0.005) << what;
        EXPECT_NEAR(s.distance, expected.distance, 0.00005) << what;
    }
}

TEST(RoomModel, SpeakerPositionsOnTheDiagonals) {
    const auto positions = speaker_positions();
    const char* names[] = {"front_left", "front_right", "rear_left", "rear_right"};
    const FloorPos expected[] = {
        {0.4821292, 3.7068770}, {2.1778708, 3.7068770}, {0.4821292, 0.9931230}, {2.1778708, 0.9931230}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(positions[i].first, names[i]);
        EXPECT_NEAR(positions[i].second.x, expected[i].x, 5e-8);
        EXPECT_NEAR(positions[i].second.z, expected[i].z, 5e-8);
        EXPECT_NEAR(std::hypot(positions[i].second.x - 1.33, positions[i].second.z - 2.35), 1.6, 1e-12);
    }
    // Mirror images about x = 1.33 and about z = 2.35.
    EXPECT_NEAR(positions[0].second.x + positions[1].second.x, 2 * 1.33, 1e-12);
    EXPECT_NEAR(positions[0].second.z + positions[2].second.z, 2 * 2.35, 1e-12);
    EXPECT_NEAR(positions[1].second.z + positions[3].second.z, 2 * 2.35, 1e-12);
}

TEST(RoomModel, SceneToFieldFrame) {
    struct Case {
        QVector3D v;
        std::array<double, 3> field;
    };
    for (const Case& c : {Case{{0, 0, -1}, {1, 0, 0}}, Case{{-1, 0, 0}, {0, 1, 0}}, Case{{0, 1, 0}, {0, 0, 1}},
                          Case{{1, 0, 0}, {0, -1, 0}}, Case{{0, 0, -2}, {2, 0, 0}}}) {
        const std::array<double, 3> f = _to_field(c.v);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f[i], c.field[i]) << c.v.x() << " " << c.v.y() << " " << c.v.z();
    }
}

TEST(RoomModel, SourceStylesInLegendOrder) {
    const char* names[] = {"hats", "artificial_mouth", "front_left", "front_right", "rear_left", "rear_right"};
    const unsigned colours[] = {0x43A047, 0xAB47BC, 0xFB8C00, 0xFDD835, 0x039BE5, 0xE91E63};
    const char* codes[] = {"HATS", "MS", "FL", "FR", "RL", "RR"};
    for (std::size_t i = 0; i < SOURCE_STYLE.size(); ++i) {
        EXPECT_EQ(SOURCE_STYLE[i].name, names[i]);
        EXPECT_EQ(SOURCE_STYLE[i].colour, colours[i]);
        EXPECT_EQ(SOURCE_STYLE[i].code, codes[i]);
        ASSERT_TRUE(source_style(names[i]));
        EXPECT_EQ(source_style(names[i])->code, codes[i]);
    }
    for (std::size_t i = 0; i < SPEAKERS.size(); ++i) EXPECT_EQ(SPEAKERS[i].name, SOURCE_STYLE[i + 2].name);
    EXPECT_FALSE(source_style("noise"));
    EXPECT_FALSE(source_style(""));
}

}  // namespace
}  // namespace kvr::ambisonics_window
