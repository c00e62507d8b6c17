// The directions an Apply DoA summary names: lit tracks binned by azimuth, the fullest bins first, small
// clusters and unlit tracks left out, the circle closed at +-180 degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "doa/offline/apply_doa.h"

namespace kvr::doa_postprocess {
namespace {

// One entry per track: a unit direction at (azimuth, elevation) degrees, lit unless `energy` is 0.
doa_engine::Timeline timeline_of(const std::vector<std::pair<double, double>>& directions, float energy = 1.0f) {
    doa_engine::Timeline out;
    std::int64_t at = 0;
    for (const auto& [az, el] : directions) {
        const double a = az * std::numbers::pi / 180.0, e = el * std::numbers::pi / 180.0;
        doa_engine::TrackSet set;
        set.push_back({static_cast<float>(std::cos(e) * std::sin(a)), static_cast<float>(std::sin(e)),
                       static_cast<float>(std::cos(e) * std::cos(a)), energy});
        out.push_back({at, set});
        at += 160;
    }
    return out;
}

std::vector<std::pair<double, double>> repeated(double az, double el, int n) {
    return std::vector<std::pair<double, double>>(static_cast<std::size_t>(n), {az, el});
}

TEST(DominantDirections, TheFullestClustersFirstSmallOnesAndUnlitTracksLeftOut) {
    std::vector<std::pair<double, double>> d = repeated(30.0, 10.0, 50);
    for (const auto& x : repeated(34.0, 10.0, 10)) d.push_back(x);  // the same cluster, the next bin
    for (const auto& x : repeated(-90.0, -20.0, 25)) d.push_back(x);
    for (const auto& x : repeated(150.0, 0.0, 5)) d.push_back(x);  // 5 of 90: under 15 %
    doa_engine::Timeline t = timeline_of(d);
    for (const auto& e : timeline_of(repeated(150.0, 0.0, 40), 0.0f)) t.push_back(e);  // unlit: not counted
    const std::vector<DominantDirection> found = dominant_directions(t);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0].azimuth_deg, 30.67, 0.05);
    EXPECT_NEAR(found[0].elevation_deg, 10.0, 1e-4);
    EXPECT_NEAR(found[0].share, 60.0 / 90.0, 1e-9);
    EXPECT_NEAR(found[1].azimuth_deg, -90.0, 1e-4);
    EXPECT_NEAR(found[1].elevation_deg, -20.0, 1e-4);
    EXPECT_NEAR(found[1].share, 25.0 / 90.0, 1e-9);
    EXPECT_EQ(dominant_directions(t, 1).size(), 1u);
}

TEST(DominantDirections, ABroadClusterWithTheLargerShareComesFirst) {
    // The fullest single bin (30 tracks at 0 degrees) is found first, but the cluster over two bins at 85 and 95
    // degrees holds more tracks: the list leads with the direction that holds the most.
    std::vector<std::pair<double, double>> d = repeated(0.0, 0.0, 30);
    for (const auto& x : repeated(85.0, 0.0, 25)) d.push_back(x);
    for (const auto& x : repeated(95.0, 0.0, 25)) d.push_back(x);
    const std::vector<DominantDirection> found = dominant_directions(timeline_of(d));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0].azimuth_deg, 90.0, 1e-3);
    EXPECT_NEAR(found[0].share, 50.0 / 80.0, 1e-9);
    EXPECT_NEAR(found[1].azimuth_deg, 0.0, 1e-4);
    EXPECT_NEAR(found[1].share, 30.0 / 80.0, 1e-9);
    const std::vector<DominantDirection> one = dominant_directions(timeline_of(d), 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].azimuth_deg, 90.0, 1e-3);
}

TEST(DominantDirections, ACircleClosedAtTheBackAndNothingWithoutALitTrack) {
    std::vector<std::pair<double, double>> d = repeated(176.0, 0.0, 10);
    for (const auto& x : repeated(-176.0, 0.0, 10)) d.push_back(x);
    const std::vector<DominantDirection> found = dominant_directions(timeline_of(d));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(std::abs(found[0].azimuth_deg), 180.0, 1e-3);
    EXPECT_NEAR(found[0].share, 1.0, 1e-9);
    EXPECT_TRUE(dominant_directions(timeline_of(repeated(0.0, 0.0, 10), 0.0f)).empty());
    EXPECT_TRUE(dominant_directions({}).empty());
}

// The tracker keeps its other slots lit on a room's reflections, as strong together as the talker: with one
// talker asked for, only each update's strongest track counts, as the video draws it, and the list names the
// talker alone; with three asked for, every lit slot counts. Equal energies keep slot order.
TEST(DominantDirections, EachUpdateCountsOnlyTheTalkersAskedFor) {
    const auto unit = [](double az, float energy) {
        const double a = az * std::numbers::pi / 180.0;
        return doa_engine::DoaTrack{static_cast<float>(energy * std::sin(a)), 0.0f,
                                    static_cast<float>(energy * std::cos(a)), energy};
    };
    doa_engine::Timeline t;
    for (int k = 0; k < 30; ++k) {
        doa_engine::TrackSet set;
        // the ghosts first in slot order, the talker at -80 in the last slot, a little stronger
        set.push_back(unit(40.0, 0.30f));
        set.push_back(unit(-20.0, 0.28f));
        set.push_back(unit(-80.0, 0.35f));
        t.push_back({std::int64_t{160} * k, set});
    }
    const std::vector<DominantDirection> one = dominant_directions(t, 3, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].azimuth_deg, -80.0, 1e-3);
    EXPECT_NEAR(one[0].share, 1.0, 1e-9);
    const std::vector<DominantDirection> two = dominant_directions(t, 3, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0].azimuth_deg, -80.0, 1e-3);
    EXPECT_NEAR(two[1].azimuth_deg, 40.0, 1e-3);
    EXPECT_EQ(dominant_directions(t).size(), 3u);
    // equal energies: the earlier slot counts
    doa_engine::Timeline tie;
    doa_engine::TrackSet set;
    set.push_back(unit(10.0, 0.4f));
    set.push_back(unit(-60.0, 0.4f));
    tie.push_back({0, set});
    const std::vector<DominantDirection> first = dominant_directions(tie, 3, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].azimuth_deg, 10.0, 1e-3);
}

}  // namespace
}  // namespace kvr::doa_postprocess
