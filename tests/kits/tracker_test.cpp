// The spaced-cardioid tracker through its named exports, called in the host's order: geometry checks,
// configuration record, model presets, search grids drawn as the host draws them, a talker found within half a
// second and ten degrees, steady directional noise kept below the scoring threshold with the gate on, the
// output hold, and track records written on every call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "doa_exports_internal.h"
#include "dsp/srp_tracker.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;
constexpr double kFs = 48000;
constexpr double kPi = 3.14159265358979323846;

struct TrackRecord {
    float x, y, z, energy;
    std::uint32_t id;
};
static_assert(sizeof(TrackRecord) == 20);

class Tracker : public ::testing::Test {
protected:
    void SetUp() override { kvblock_doa_exports_reset_globals(); }
    void TearDown() override {
        if (h_) kvblock_spaced_cardioids_doa_destroy(h_);
    }

    // The Vantrel board as the host describes it: cardioids on rows 1, 3, 5, 7 of an 8-wide feed.
    void push_board(bool drasken) {
        const auto caps = drasken ? drasken_board() : vantrel_board();
        std::vector<float> mics;
        for (const Capsule &c : caps) {
            mics.insert(mics.end(), {float(c.pos_m[0]), float(c.pos_m[1]), float(c.pos_m[2]), float(c.axis[0]),
                                     float(c.axis[1]), float(c.axis[2]), c.kind == Directivity::Cardioid ? 1.0f : 0.0f});
        }
        const std::uint32_t cols[4] = {1, 3, 5, 7};
        ASSERT_EQ(kvblock_spaced_cardioids_doa_set_mic_geometry(mics.data(), cols, 4, 8), 0);
        caps_ = caps;
    }

    void create(const char *model = "mini") {
        void *m = rnnoise_model_from_file_name_bin_heavy(model);
        ASSERT_NE(m, nullptr);
        h_ = kvblock_spaced_cardioids_doa_create_v3(m);
        ASSERT_NE(h_, nullptr);
    }

    // Runs the scene hop by hop (feed x 10, the host's default gain); returns the track records per hop.
    std::vector<std::vector<TrackRecord>> run(const std::vector<Source> &sources, double seconds, double noise_rms = 0.002) {
        const std::size_t frames = static_cast<std::size_t>(seconds * kFs);
        auto chans = render(caps_, sources, kFs, frames);
        for (std::size_t c = 0; c < chans.size(); ++c) chans[c] = add(chans[c], white_noise(kFs, seconds, 900 + c, noise_rms));
        std::vector<std::vector<TrackRecord>> out;
        std::vector<float> feed(8 * 128);
        for (std::size_t f = 0; f + 128 <= frames; f += 128) {
            std::fill(feed.begin(), feed.end(), 0.0f);
            for (int m = 0; m < 4; ++m)
                for (int k = 0; k < 128; ++k) feed[(2 * m + 1) * 128 + k] = 10.0f * chans[m][f + k];
            std::vector<TrackRecord> tr(3);
            float dirs[8];
            kvblock_spaced_cardioids_doa_process_block(h_, feed.data(), reinterpret_cast<float *>(tr.data()), dirs);
            out.push_back(tr);
        }
        return out;
    }

    static double angle_deg(const TrackRecord &t, const Vec3 &u) {
        const double l = std::sqrt(double(t.x) * t.x + double(t.y) * t.y + double(t.z) * t.z);
        const double d = (t.x * u[0] + t.y * u[1] + t.z * u[2]) / l;
        return std::acos(std::max(-1.0, std::min(1.0, d))) * 180.0 / kPi;
    }

    static const TrackRecord &strongest(const std::vector<TrackRecord> &hop) {
        const TrackRecord *best = &hop[0];
        for (const auto &t : hop)
            if (t.energy > best->energy) best = &t;
        return *best;
    }

    void *h_ = nullptr;
    std::vector<Capsule> caps_;
};

TEST_F(Tracker, GeometryIsCheckedWholeAndARefusalKeepsThePreviousOne) {
    const float good[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    struct Case {
        const char *name;
        int n, width, bad_mic_field;
        float bad_value;
        std::uint32_t bad_col;
    } cases[] = {
        {"two mics", 2, 8, -1, 0, 0},       {"seventeen mics", 17, 8, -1, 0, 0},
        {"feed width 0", 4, 0, -1, 0, 0},   {"feed width 65", 4, 65, -1, 0, 0},
        {"column past the feed", 4, 8, -1, 0, 8}, {"NaN position", 4, 8, 1, NAN, 0},
        {"infinite facing", 4, 8, 4, INFINITY, 0}, {"pattern 0.5", 4, 8, 6, 0.5f, 0},
    };
    push_board(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> mics;
        for (int m = 0; m < std::max(c.n, 0); ++m) mics.insert(mics.end(), good, good + 7);
        if (c.bad_mic_field >= 0) mics[7 + c.bad_mic_field] = c.bad_value;
        std::vector<std::uint32_t> cols(static_cast<std::size_t>(std::max(c.n, 1)), 0);
        cols[0] = c.bad_col;
        EXPECT_EQ(kvblock_spaced_cardioids_doa_set_mic_geometry(mics.data(), cols.data(), c.n, c.width), -1);
        std::uint32_t cfg[6];
        ASSERT_EQ(kvblock_spaced_cardioids_doa_get_config(cfg), 0);
        EXPECT_EQ(cfg[0], 8u);
        EXPECT_EQ(cfg[1], 4u);
    }
    std::vector<float> zero_facing(28, 0.0f);
    const std::uint32_t cols[4] = {0, 1, 2, 3};
    EXPECT_EQ(kvblock_spaced_cardioids_doa_set_mic_geometry(zero_facing.data(), cols, 4, 4), -1);
    EXPECT_EQ(kvblock_spaced_cardioids_doa_set_mic_geometry(nullptr, cols, 4, 4), -1);
}

TEST_F(Tracker, ConfigurationRecordModelsAndCreateRefusals) {
    std::uint32_t cfg[6];
    EXPECT_EQ(kvblock_spaced_cardioids_doa_get_config(cfg), -1);  // no geometry yet
    void *mini = rnnoise_model_from_file_name_bin_heavy("mini");
    EXPECT_NE(mini, nullptr);
    EXPECT_NE(rnnoise_model_from_file_name_bin_heavy("big"), nullptr);
    EXPECT_EQ(rnnoise_model_from_file_name_bin_heavy("tiny"), nullptr);
    EXPECT_EQ(rnnoise_model_from_file_name_bin_heavy(""), nullptr);
    EXPECT_EQ(kvblock_spaced_cardioids_doa_create_v3(mini), nullptr);  // no geometry accepted yet
    push_board(false);
    EXPECT_EQ(kvblock_spaced_cardioids_doa_create_v3(nullptr), nullptr);

    struct Step {
        int grid, points;
        std::uint32_t expect_points, expect_grid;
    } steps[] = {{-1, 0, 1000, 0}, {1, 0, 360, 1}, {0, 99999, 4096, 0}, {7, 10, 4096, 0}, {1, 90, 90, 1}};
    for (const Step &s : steps) {
        SCOPED_TRACE("grid " + std::to_string(s.grid) + " points " + std::to_string(s.points));
        if (s.grid >= 0) kvblock_spaced_cardioids_doa_set_search_grid(s.grid, s.points);
        ASSERT_EQ(kvblock_spaced_cardioids_doa_get_config(cfg), 0);
        const std::uint32_t expected[6] = {8, 4, 128, s.expect_points, s.expect_grid, 0};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(cfg[k], expected[k]) << k;
    }
    rnnoise_model_free_heavy(mini);
    rnnoise_model_free_heavy(nullptr);
}

TEST(TrackerGrid, PointsAgreeWithTheHostsDrawing) {
    struct Case {
        int grid, n, k;
        float x, y, z;
    } cases[] = {
        {KVDSP_GRID_HALFSPHERE, 1000, 0, 0.0316f, 0.0f, 0.9995f},   {KVDSP_GRID_HALFSPHERE, 1000, 1, -0.0404f, -0.0370f, 0.9985f},
        {KVDSP_GRID_HALFSPHERE, 1000, 2, 0.0062f, 0.0704f, 0.9975f}, {KVDSP_GRID_HALFSPHERE, 1000, 999, -0.8638f, 0.5039f, 0.0005f},
        {KVDSP_GRID_RING, 360, 0, 0.0f, 0.0f, 1.0f},                  {KVDSP_GRID_RING, 360, 45, 0.7071f, 0.0f, 0.7071f},
        {KVDSP_GRID_RING, 360, 90, 1.0f, 0.0f, 0.0f},                 {KVDSP_GRID_RING, 360, 359, -0.0175f, 0.0f, 0.9998f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("grid " + std::to_string(c.grid) + " row " + std::to_string(c.k));
        float u[3];
        kvdsp_srp_grid_point(c.grid, c.n, c.k, u);
        EXPECT_NEAR(u[0], c.x, 6e-5);
        EXPECT_NEAR(u[1], c.y, 6e-5);
        EXPECT_NEAR(u[2], c.z, 6e-5);
    }
}

TEST_F(Tracker, FindsATalkerWithinHalfASecondAndTenDegrees) {
    struct Case {
        const char *name;
        bool drasken, ring;
        double az, el;
    } cases[] = {
        {"Vantrel board, talker right and up", false, false, 30, 10},
        {"Vantrel board, talker left and down", false, false, -45, -15},
        {"Vantrel board, talker ahead", false, false, 0, 0},
        {"Drasken board, talker left", true, false, -35, 5},
        {"Drasken board on the ring, talker at 60", true, true, 60, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kvblock_doa_exports_reset_globals();
        if (h_) kvblock_spaced_cardioids_doa_destroy(h_);
        h_ = nullptr;
        push_board(c.drasken);
        if (c.ring) kvblock_spaced_cardioids_doa_set_search_grid(KVDSP_GRID_RING, 0);
        create();
        kvblock_spaced_cardioids_doa_set_bypass_mask(h_, 0);
        const Vec3 truth = doa_direction(c.az, c.el);
        auto hops = run({Source{speech_like(kFs, 2.0, 51, 0.05), truth, 1.0}}, 2.0);
        if (c.ring)  // the host folds ring results into the front half-space
            for (auto &hop : hops)
                for (auto &t : hop) t.z = std::fabs(t.z);
        int first = -1;
        for (std::size_t k = 0; k < hops.size() && first < 0; ++k)
            if (strongest(hops[k]).energy >= 0.5f) first = static_cast<int>(k);
        ASSERT_GE(first, 0) << "no slot reached energy 0.5";
        EXPECT_LE(first * 128 / kFs, 0.5);
        EXPECT_LE(angle_deg(strongest(hops[static_cast<std::size_t>(first)]), truth), 10.0);
        // Later on, whenever the strongest slot counts as a confident track it points at the talker.
        for (std::size_t k = hops.size() / 2; k < hops.size(); ++k) {
            const TrackRecord &t = strongest(hops[k]);
            if (t.energy >= 0.5f) {
                EXPECT_LE(angle_deg(t, truth), 10.0) << "hop " << k;
            }
        }
    }
}

TEST_F(Tracker, SteadyDirectionalNoiseStaysBelowTheScoringThresholdWithTheGateOn) {
    push_board(false);
    create();
    kvblock_spaced_cardioids_doa_set_bypass_mask(h_, 0);
    const auto hops = run({Source{pink_noise(kFs, 3.0, 61, 0.05), doa_direction(-40, 0), 1.0}}, 3.0);
    float max_energy = 0.0f, last_energy = 0.0f;
    for (std::size_t k = hops.size() / 3; k < hops.size(); ++k) max_energy = std::max(max_energy, strongest(hops[k]).energy);
    last_energy = strongest(hops.back()).energy;
    EXPECT_GT(last_energy, 0.0f);  // still a live track, so the camera window does not re-open its path
    EXPECT_LE(max_energy, 0.25f);

    // Gate bypassed (mask 1, and any other value): the same noise is a confident track.
    kvblock_spaced_cardioids_doa_set_bypass_mask(h_, 5);
    const auto open = run({Source{pink_noise(kFs, 1.0, 62, 0.05), doa_direction(-40, 0), 1.0}}, 1.0);
    EXPECT_GE(strongest(open.back()).energy, 0.5f);
    EXPECT_LE(angle_deg(strongest(open.back()), doa_direction(-40, 0)), 10.0);
}

TEST_F(Tracker, HoldKeepsTheOutputDirectionUntilTheSourceHasStayedAway) {
    // The source steps by 18 degrees at 1 s: the slot follows it at once (rate 1); its output follows at once
    // without hold, and only after the hold time with one.
    const Vec3 a = doa_direction(-10, 0), b = doa_direction(8, 0);
    for (float hold : {0.0f, 0.8f}) {
        SCOPED_TRACE("hold " + std::to_string(hold));
        kvblock_doa_exports_reset_globals();
        if (h_) kvblock_spaced_cardioids_doa_destroy(h_);
        push_board(true);
        create();
        kvblock_spaced_cardioids_doa_set_bypass_mask(h_, 1);
        kvblock_spaced_cardioids_doa_set_hold_latency(h_, hold);
        kvblock_spaced_cardioids_doa_set_tracked_source_rate(h_, 1.0f);
        std::vector<float> first = white_noise(kFs, 2.2, 71, 0.05), second = first;
        for (std::size_t t = 0; t < first.size(); ++t) (t < static_cast<std::size_t>(kFs) ? second[t] : first[t]) = 0.0f;
        const auto hops = run({Source{first, a, 1.0}, Source{second, b, 1.0}}, 2.2);
        const TrackRecord &mid = strongest(hops[static_cast<std::size_t>(1.3 * kFs / 128)]);
        ASSERT_GT(mid.energy, 0.0f);
        if (hold == 0.0f) {
            EXPECT_LE(angle_deg(mid, b), 5.0);
        } else {
            EXPECT_LE(angle_deg(mid, a), 5.0);
        }
        EXPECT_LE(angle_deg(strongest(hops.back()), b), 5.0);
    }
}

TEST_F(Tracker, EveryCallFillsTheTrackRecords) {
    push_board(false);
    create();
    std::vector<float> feed(8 * 128, 0.0f);
    unsigned char tracks[60];
    float dirs[8];
    std::memset(tracks, 0xFF, sizeof tracks);
    EXPECT_EQ(kvblock_spaced_cardioids_doa_process_block(h_, feed.data(), reinterpret_cast<float *>(tracks), dirs), 0);
    for (unsigned char byte : tracks) EXPECT_EQ(byte, 0u);  // silence: three empty slots
    // Calls that cannot run still leave well-defined empty records.
    std::memset(tracks, 0xFF, sizeof tracks);
    EXPECT_EQ(kvblock_spaced_cardioids_doa_process_block(nullptr, feed.data(), reinterpret_cast<float *>(tracks), dirs), -1);
    for (unsigned char byte : tracks) EXPECT_EQ(byte, 0u);
    kvblock_spaced_cardioids_doa_set_tracked_source_rate(nullptr, 0.5f);  // no-ops, no crash
    kvblock_spaced_cardioids_doa_set_hold_latency(nullptr, 0.5f);
    kvblock_spaced_cardioids_doa_set_bypass_mask(nullptr, 0);
    kvblock_spaced_cardioids_doa_destroy(nullptr);
}

}  // namespace
