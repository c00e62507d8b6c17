#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ambisonics/ambisonics_internal.h"
#include "ambisonics/front_estimate.h"
#include "plane_wave.h"

namespace kvr::ambisonics {
namespace {

std::vector<double> noise(std::size_t n, unsigned seed, double sigma) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> d(0.0, sigma);
    std::vector<double> s(n);
    for (double& v : s) v = d(gen);
    return s;
}

// Noise switched on and off: on while `on(k)` holds.
template <class On>
std::vector<double> gated(std::vector<double> s, On on) {
    for (std::size_t k = 0; k < s.size(); ++k)
        if (!on(k)) s[k] = 0.0;
    return s;
}

// A quiet diffuse bed: independent noise from 16 horizontal directions.
void add_diffuse(CapsuleArray<float>& capsules, std::size_t n, double sigma, unsigned seed) {
    for (int d = 0; d < 16; ++d) test::add_plane_wave(capsules, noise(n, seed + d, sigma), 2.0 * M_PI * d / 16.0);
}

TEST(FrontEstimate, ReadingCountsFollowTheLength) {
    ViewRenderer r;
    struct Case {
        std::size_t n, excerpts, readings;
    };
    for (const Case& c : {Case{3071, 0, 0}, Case{3072, 1, 1}, Case{22527, 1, 19}, Case{22528, 1, 20},
                          Case{50048, 1, 46}, Case{50049, 2, 92}}) {
        const CapsuleArray<float> capsules{std::vector<float>(c.n * 4, 0.0f), 4};
        const FrontReadings readings = _front_readings(capsules, r, 40, 1.0);
        EXPECT_EQ(readings.starts.size(), c.excerpts) << c.n;
        EXPECT_EQ(readings.azimuth.size(), c.readings) << c.n;
        EXPECT_EQ(readings.level_db.size(), c.readings) << c.n;
        // Silent blocks never count.
        for (double d : readings.directivity) ASSERT_EQ(d, 0.0);
        EXPECT_FALSE(estimate_front(capsules, &r).has_value()) << c.n;
    }
    EXPECT_EQ(_excerpt_starts(50049, 50048, 40), (std::vector<std::size_t>{0, 1}));
    // Seven minutes at 48 kHz: 40 full excerpts of 50048 samples (46 readings each: 1840), the last at the end.
    const std::size_t seven_minutes = 7 * 60 * 48000;
    const std::vector<std::size_t> starts = _excerpt_starts(seven_minutes, 50048, 40);
    ASSERT_EQ(starts.size(), 40u);
    EXPECT_EQ(starts.front(), 0u);
    EXPECT_EQ(starts.back(), seven_minutes - 50048);
    EXPECT_EQ(_excerpt_starts(seven_minutes, 50048, 1), (std::vector<std::size_t>{0}));
}

TEST(FrontEstimate, TalkerDiffuseFieldAndOpposingTalkers) {
    const std::size_t n = 96000;
    const double talker_az = -14.0 * M_PI / 180.0;
    CapsuleArray<float> talker{{}, 4};
    test::add_plane_wave(talker, gated(noise(n, 1, 0.1), [](std::size_t k) { return (k / 6000) % 2 == 0; }), talker_az);
    add_diffuse(talker, n, 0.002, 100);
    ViewRenderer r;
    const std::optional<double> front = estimate_front(talker, &r);
    ASSERT_TRUE(front.has_value());
    EXPECT_NEAR(*front, -0.244, 0.02);
    EXPECT_EQ(r.mode.load(), RenderMode::beam);

    CapsuleArray<float> diffuse{{}, 4};
    add_diffuse(diffuse, n, 0.05, 200);
    EXPECT_FALSE(estimate_front(diffuse, &r).has_value());

    CapsuleArray<float> opposed{{}, 4};
    test::add_plane_wave(opposed, gated(noise(n, 3, 0.1), [](std::size_t k) { return (k / 6000) % 2 == 0; }), M_PI / 2);
    test::add_plane_wave(opposed, gated(noise(n, 4, 0.1), [](std::size_t k) { return (k / 6000) % 2 == 1; }),
                         -M_PI / 2);
    EXPECT_FALSE(estimate_front(opposed, &r).has_value());
}

TEST(FrontEstimate, PrivateRendererUsesTheLiveZ) {
    const std::size_t n = 60000;
    CapsuleArray<float> talker{{}, 4};
    test::add_plane_wave(talker, noise(n, 9, 0.1), 0.5, 0.3);
    const std::optional<double> front = estimate_front(talker);
    ASSERT_TRUE(front.has_value());
    EXPECT_NEAR(*front, 0.5, 0.02);
}

}  // namespace
}  // namespace kvr::ambisonics
