// The spaced-cardioid tracker through its named exports, called in the host's order: geometry checks,
// configuration record, model presets, search grids drawn as the host draws them, a talker found within half a
// second and ten degrees, directions between the grid's points read as they are, a talker taking over from
// another without a pause, steady directional noise kept below the scoring threshold with the gate on, the output
// hold, and track records written on every call.
#include <gtest/gtest.h>

#include <algorithm>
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
        for (const Capsule& c : caps) {
            mics.insert(mics.end(),
                        {float(c.pos_m[0]), float(c.pos_m[1]), float(c.pos_m[2]), float(c.axis[0]), float(c.axis[1]),
                         float(c.axis[2]), c.kind == Directivity::Cardioid ? 1.0f : 0.0f});
        }
        const std::uint32_t cols[4] = {1, 3, 5, 7};
        ASSERT_EQ(kvblock_spaced_cardioids_doa_set_mic_geometry(mics.data(), cols, 4, 8), 0);
        caps_ = caps;
    }

    void create(const char* model = "mini") {
        void* m = rnnoise_model_from_file_name_bin_heavy(model);
        ASSERT_NE(m, nullptr);
        h_ = kvblock_spaced_cardioids_doa_create_v3(m);
        ASSERT_NE(h_, nullptr);
    }

    // Runs the scene hop by hop (feed x 10, the host's default gain); returns the track records per hop. With
    // `starts`, hops of digital silence are left out as the host's replay leaves them out, and starts receives
    // the first frame of each hop fed.
    std::vector<std::vector<TrackRecord>> run(const std::vector<Source>& sources, double seconds,
                                              double noise_rms = 0.002, std::vector<std::size_t>* starts = nullptr) {
        const std::size_t frames = static_cast<std::size_t>(seconds * kFs);
        auto chans = render(caps_, sources, kFs, frames);
        for (std::size_t c = 0; c < chans.size(); ++c)
            chans[c] = add(chans[c], white_noise(kFs, seconds, 900 + c, noise_rms));
        std::vector<std::vector<TrackRecord>> out;
        std::vector<float> feed(8 * 128);
        for (std::size_t f = 0; f + 128 <= frames; f += 128) {
            if (starts) {
                double sq = 0.0;
                for (int m = 0; m < 4; ++m)
                    for (int k = 0; k < 128; ++k) sq += double(chans[m][f + k]) * chans[m][f + k];
                if (sq == 0.0) continue;
                starts->push_back(f);
            }
            std::fill(feed.begin(), feed.end(), 0.0f);
            for (int m = 0; m < 4; ++m)
                for (int k = 0; k < 128; ++k) feed[(2 * m + 1) * 128 + k] = 10.0f * chans[m][f + k];
            std::vector<TrackRecord> tr(3);
            float dirs[8];
            kvblock_spaced_cardioids_doa_process_block(h_, feed.data(), reinterpret_cast<float*>(tr.data()), dirs);
            out.push_back(tr);
        }
        return out;
    }

    static double angle_deg(const TrackRecord& t, const Vec3& u) {
        const double l = std::sqrt(double(t.x) * t.x + double(t.y) * t.y + double(t.z) * t.z);
        const double d = (t.x * u[0] + t.y * u[1] + t.z * u[2]) / l;
        return std::acos(std::max(-1.0, std::min(1.0, d))) * 180.0 / kPi;
    }

    static const TrackRecord& strongest(const std::vector<TrackRecord>& hop) {
        const TrackRecord* best = &hop[0];
        for (const auto& t : hop)
            if (t.energy > best->energy) best = &t;
        return *best;
    }

    void* h_ = nullptr;
    std::vector<Capsule> caps_;
};

TEST_F(Tracker, GeometryIsCheckedWholeAndARefusalKeepsThePreviousOne) {
    const float good[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    struct Case {
        const char* name;
        int n, width, bad_mic_field;
        float bad_value;
        std::uint32_t bad_col;
    } cases[] = {
        {"two mics", 2, 8, -1, 0, 0},
        {"seventeen mics", 17, 8, -1, 0, 0},
        {"feed width 0", 4, 0, -1, 0, 0},
        {"feed width 65", 4, 65, -1, 0, 0},
        {"column past the feed", 4, 8, -1, 0, 8},
        {"NaN position", 4, 8, 1, NAN, 0},
        {"infinite facing", 4, 8, 4, INFINITY, 0},
        {"pattern 0.5", 4, 8, 6, 0.5f, 0},
    };
    push_board(false);
    for (const Case& c : cases) {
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
    void* mini = rnnoise_model_from_file_name_bin_heavy("mini");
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
    for (const Step& s : steps) {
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
        {KVDSP_GRID_HALFSPHERE, 1000, 0, 0.0316f, 0.0f, 0.9995f},
        {KVDSP_GRID_HALFSPHERE, 1000, 1, -0.0404f, -0.0370f, 0.9985f},
        {KVDSP_GRID_HALFSPHERE, 1000, 2, 0.0062f, 0.0704f, 0.9975f},
        {KVDSP_GRID_HALFSPHERE, 1000, 999, -0.8638f, 0.5039f, 0.0005f},
        {KVDSP_GRID_RING, 360, 0, 0.0f, 0.0f, 1.0f},
        {KVDSP_GRID_RING, 360, 45, 0.7071f, 0.0f, 0.7071f},
        {KVDSP_GRID_RING, 360, 90, 1.0f, 0.0f, 0.0f},
        {KVDSP_GRID_RING, 360, 359, -0.0175f, 0.0f, 0.9998f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("grid " + std::to_string(c.grid) + " row " + std::to_string(c.k));
        float u[3];
        kvdsp_srp_grid_point(c.grid, c.n, c.k, u);
        EXPECT_NEAR(u[0], c.x, 6e-5);
        EXPECT_NEAR(u[1], c.y, 6e-5);
        EXPECT_NEAR(u[2], c.z, 6e-5);
    }
}

TEST_F(Tracker, FindsATalkerWithinHalfASecondAndTenDegrees) {
    // From the start, and (after_s > 0) after another talker at 40 degrees for a second and a pause until after_s:
    // the search after the pause is as quick as the first.
    struct Case {
        const char* name;
        bool drasken, ring;
        double az, el, after_s;
    } cases[] = {
        {"Vantrel board, talker right and up", false, false, 30, 10, 0},
        {"Vantrel board, talker left and down", false, false, -45, -15, 0},
        {"Vantrel board, talker ahead", false, false, 0, 0, 0},
        {"Drasken board, talker left", true, false, -35, 5, 0},
        {"Drasken board, talker left after another one and a pause", true, false, -35, 5, 3.0},
        {"Drasken board on the ring, talker at 60", true, true, 60, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvblock_doa_exports_reset_globals();
        if (h_) kvblock_spaced_cardioids_doa_destroy(h_);
        h_ = nullptr;
        push_board(c.drasken);
        if (c.ring) kvblock_spaced_cardioids_doa_set_search_grid(KVDSP_GRID_RING, 0);
        create();
        kvblock_spaced_cardioids_doa_set_bypass_mask(h_, 0);
        const Vec3 truth = doa_direction(c.az, c.el);
        std::vector<float> talk(static_cast<std::size_t>(c.after_s * kFs), 0.0f);
        const std::vector<float> speech = speech_like(kFs, 2.0, 51, 0.05);
        talk.insert(talk.end(), speech.begin(), speech.end());
        std::vector<Source> scene{Source{talk, truth, 1.0}};
        if (c.after_s > 0) scene.push_back(Source{speech_like(kFs, 1.0, 52, 0.05), doa_direction(40, 0), 1.0});
        auto hops = run(scene, c.after_s + 2.0);
        if (c.ring)  // the host folds ring results into the front half-space
            for (auto& hop : hops)
                for (auto& t : hop) t.z = std::fabs(t.z);
        const std::size_t from = static_cast<std::size_t>(c.after_s * kFs / 128);
        int first = -1;  // hops after `from`
        for (std::size_t k = from; k < hops.size() && first < 0; ++k)
            if (strongest(hops[k]).energy >= 0.5f) first = static_cast<int>(k - from);
        ASSERT_GE(first, 0) << "no slot reached energy 0.5";
        EXPECT_LE(first * 128 / kFs, 0.5);
        EXPECT_LE(angle_deg(strongest(hops[from + static_cast<std::size_t>(first)]), truth), 10.0);
        // Later on, whenever the strongest slot counts as a confident track it points at the talker.
        for (std::size_t k = (from + hops.size()) / 2; k < hops.size(); ++k) {
            const TrackRecord& t = strongest(hops[k]);
            if (t.energy >= 0.5f) {
                EXPECT_LE(angle_deg(t, truth), 10.0) << "hop " << k;
            }
        }
    }
}

// Talkers from directions between the default grid's points, at least 2.2 degrees from the nearest one, on the
// Drasken board (long baselines, narrow peaks): the strongest track reads each within 1 degree (its median over
// the second second), not at the grid point.
TEST_F(Tracker, ReadsADirectionBetweenTheGridsPoints) {
    struct Case {
        double az, el;
    } cases[] = {{-21, -3}, {-51, 0}, {-18, 9}, {27, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("azimuth " + std::to_string(c.az) + ", elevation " + std::to_string(c.el));
        const Vec3 truth = doa_direction(c.az, c.el);
        double nearest = 180.0;
        for (int k = 0; k < KVDSP_GRID_DEFAULT_HALFSPHERE; ++k) {
            float g[3];
            kvdsp_srp_grid_point(KVDSP_GRID_HALFSPHERE, KVDSP_GRID_DEFAULT_HALFSPHERE, k, g);
            const double d = g[0] * truth[0] + g[1] * truth[1] + g[2] * truth[2];
            nearest = std::min(nearest, std::acos(std::min(1.0, d)) * 180.0 / kPi);
        }
        ASSERT_GE(nearest, 2.2) << "the case should lie between grid points";
        kvblock_doa_exports_reset_globals();
        if (h_) kvblock_spaced_cardioids_doa_destroy(h_);
        h_ = nullptr;
        push_board(true);
        create();
        kvblock_spaced_cardioids_doa_set_bypass_mask(h_, 0);
        const auto hops = run({Source{speech_like(kFs, 2.0, 61, 0.05), truth, 1.0}}, 2.0);
        std::vector<double> errors;
        for (std::size_t k = hops.size() / 2; k < hops.size(); ++k)
            if (strongest(hops[k]).energy > 0.0f) errors.push_back(angle_deg(strongest(hops[k]), truth));
        ASSERT_FALSE(errors.empty());
        std::nth_element(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errors.size() / 2), errors.end());
        EXPECT_LE(errors[errors.size() / 2], 1.0);
    }
}

TEST_F(Tracker, FollowsATalkerWhoTakesOverWithoutAPause) {
    // Two talkers 0.5 s apart in a take without a noise floor: the host's replay leaves the silent hops out, so
    // the second talker's first syllable follows the first talker's last one directly, and reads weaker in the
    // high band. From 0.44 s after the change on every confident track points at the second talker.
    const Vec3 a = doa_direction(30, 0), b = doa_direction(-40, 0);
    for (bool drasken : {false, true}) {
        SCOPED_TRACE(drasken ? "Drasken board" : "Vantrel board");
        kvblock_doa_exports_reset_globals();
        if (h_) kvblock_spaced_cardioids_doa_destroy(h_);
        h_ = nullptr;
        push_board(drasken);
        create();
        kvblock_spaced_cardioids_doa_set_bypass_mask(h_, 0);
        std::vector<float> second(static_cast<std::size_t>(2.0 * kFs), 0.0f);
        const std::vector<float> talk = speech_like(kFs, 1.5, 22, 0.1);
        second.insert(second.end(), talk.begin(), talk.end());
        std::vector<std::size_t> starts;
        const auto hops =
            run({Source{speech_like(kFs, 1.5, 21, 0.1), a, 1.0}, Source{second, b, 1.0}}, 3.5, 0.0, &starts);
        std::size_t change = 0;
        while (change < starts.size() && starts[change] < static_cast<std::size_t>(2.0 * kFs)) ++change;
        ASSERT_LT(change, starts.size());
        const double from_s = static_cast<double>(starts[change]) / kFs + 0.44;
        int confident = 0;
        for (std::size_t k = change; k < hops.size(); ++k) {
            const TrackRecord& t = strongest(hops[k]);
            if (static_cast<double>(starts[k]) / kFs < from_s || t.energy < 0.5f) continue;
            ++confident;
            EXPECT_LE(angle_deg(t, b), 10.0) << "at " << static_cast<double>(starts[k]) / kFs << " s";
        }
        EXPECT_GT(confident, 100);
    }
}

TEST_F(Tracker, SteadyDirectionalNoiseStaysBelowTheScoringThresholdWithTheGateOn) {
    push_board(false);
    create();
    kvblock_spaced_cardioids_doa_set_bypass_mask(h_, 0);
    const auto hops = run({Source{pink_noise(kFs, 3.0, 61, 0.05), doa_direction(-40, 0), 1.0}}, 3.0);
    float max_energy = 0.0f, last_energy = 0.0f;
    for (std::size_t k = hops.size() / 3; k < hops.size(); ++k)
        max_energy = std::max(max_energy, strongest(hops[k]).energy);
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
        for (std::size_t t = 0; t < first.size(); ++t)
            (t < static_cast<std::size_t>(kFs) ? second[t] : first[t]) = 0.0f;
        const auto hops = run({Source{first, a, 1.0}, Source{second, b, 1.0}}, 2.2);
        const TrackRecord& mid = strongest(hops[static_cast<std::size_t>(1.3 * kFs / 128)]);
        ASSERT_GT(mid.energy, 0.0f);
        if (hold == 0.0f) {
            EXPECT_LE(angle_deg(mid, b), 5.0);
        } else {
            EXPECT_LE(angle_deg(mid, a), 5.0);
        }
        EXPECT_LE(angle_deg(strongest(hops.back()), b), 5.0);
    }
}

// A tracker on n omnis along x (spacing in metres), every hop observed, half-sphere grid of np points.
void line_tracker(kvdsp_srp_t& s, int n, double spacing, int np) {
    kvdsp_srp_config_t cfg{};
    cfg.n_mics = n;
    for (int m = 0; m < n; ++m) {
        cfg.pos[m][0] = static_cast<float>(spacing * m);
        cfg.pos[m][1] = static_cast<float>(0.004 * (m % 2));
        cfg.dir[m][2] = 1.0f;
        cfg.rows[m] = n - 1 - m;
    }
    cfg.fs = 48000;
    cfg.sound_speed = 343;
    cfg.grid_id = KVDSP_GRID_HALFSPHERE;
    cfg.n_points = np;
    cfg.vad_threshold_db = 6;
    ASSERT_EQ(kvdsp_srp_init(&s, &cfg), 0);
}

TEST(TrackerCore, CorrelationsMatchBitByBitPolarityCoincidence) {
    // Three hops through the engine against a count made sample by sample from the same front end: each hop's
    // observation takes mic i's signs at 64 .. 191 of the last two hops against mic j's shifted by the lag
    // (signs before the first sample are 0), r = (128 - 2 disagreements) / 128, c += alpha (r - c). Lags up
    // to 43 exercise the sliding window's refills.
    struct Case {
        int n;
        double spacing;
    } cases[] = {{3, 0.15}, {4, 0.02}, {6, 0.04}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " mics");
        static kvdsp_srp_t s;
        line_tracker(s, c.n, c.spacing, 200);
        kvdsp_srp_set_schedule(&s, 1, 8);
        kvdsp_srp_set_bypass(&s, 1);  // every observation counts fully, whatever the onsets
        constexpr int kHops = 3, kLen = kHops * 128;
        const auto src = speech_like(kFs, 0.02, 5, 0.1);
        std::vector<std::vector<float>> x(c.n, std::vector<float>(kLen));
        for (int m = 0; m < c.n; ++m)
            for (int f = 0; f < kLen; ++f)
                x[m][f] = src[(f + 7 * m) % src.size()] + 0.01f * static_cast<float>((f * 37 + m * 11) % 13 - 6);
        kvdsp_track_t t[3];
        for (int h = 0; h < kHops; ++h) {
            std::vector<float> block(static_cast<std::size_t>(c.n) * 128);
            for (int m = 0; m < c.n; ++m)
                for (int f = 0; f < 128; ++f)
                    block[static_cast<std::size_t>(s.cfg.rows[m]) * 128 + f] = x[m][h * 128 + f];
            kvdsp_srp_process_hop(&s, block.data(), kvdsp_planar(128), t, nullptr);
        }
        // Reference signs from the front end as defined (state 0 at the start, flushed per hop): the first-order
        // stage, the second-order one over its output's second difference, then the tilt (a difference over two
        // samples).
        ASSERT_EQ(s.steep, 1);
        std::vector<std::vector<int>> sign(c.n, std::vector<int>(kLen));
        for (int m = 0; m < c.n; ++m) {
            float x1 = 0.0f, y1 = 0.0f, d1 = 0.0f, q1 = 0.0f, q2 = 0.0f;
            for (int f = 0; f < kLen; ++f) {
                const float y = x[m][f] - x1 + s.dc_r * y1;
                const float d = y - y1;
                const float q = (d - d1) - s.hp_a1 * q1 - s.hp_a2 * q2;
                const float o = q - q2;  // the band's tilt
                x1 = x[m][f];
                y1 = y;
                d1 = d;
                q2 = q1;
                q1 = q;
                sign[m][f] = o > 0.0f;
                if (f % 128 == 127) {
                    y1 = kvdsp_flush(y1);
                    d1 = kvdsp_flush(d1);
                    q1 = kvdsp_flush(q1);
                    q2 = kvdsp_flush(q2);
                }
            }
        }
        auto at = [&](int m, int t) { return t >= 0 ? sign[m][t] : 0; };
        for (int p = 0; p < s.n_eval; ++p) {
            const int L = s.lag_max[p], i = s.pi[p], j = s.pj[p];
            for (int lag = -L; lag <= L; ++lag) {
                float want = 0.0f;
                for (int h = 0; h < kHops; ++h) {
                    int dis = 0;
                    for (int k = 64; k < 192; ++k) dis += at(i, (h - 1) * 128 + k) != at(j, (h - 1) * 128 + k - lag);
                    const float r = static_cast<float>(128 - 2 * dis) * (1.0f / 128.0f);
                    want += s.corr_alpha * (r - want);
                }
                ASSERT_EQ(s.corr[s.off[p] + lag + L], want) << "pair " << p << " lag " << lag;
            }
        }
    }
}

TEST(TrackerCore, FrozenTableIsTheQuadraticInterpolationOfTheCorrelations) {
    // Full tables (large grid) and tables holding only the entries a small grid looks up.
    for (int np : {1000, 40}) {
        SCOPED_TRACE(std::to_string(np) + " points");
        static kvdsp_srp_t s;
        line_tracker(s, 4, 0.05, np);
        kvdsp_srp_set_schedule(&s, 1, 8);
        const auto noise = white_noise(kFs, 0.2, 9, 0.1);
        std::vector<float> block(4 * 128);
        kvdsp_track_t t[3];
        for (int h = 0; h < 17; ++h) {  // two sweeps: the table of the third start holds smoothed correlations
            for (std::size_t k = 0; k < block.size(); ++k) block[k] = noise[(h * 512 + k * 3) % noise.size()];
            kvdsp_srp_process_hop(&s, block.data(), kvdsp_planar(128), t, nullptr);
        }
        ASSERT_EQ(s.slice, 17 % s.slices);
        ASSERT_EQ(s.n_ref > 0, np == 40);
        int checked = 0;
        for (int p = 0; p < s.n_eval; ++p) {
            const int L = s.lag_max[p];
            const float* c = s.corr + s.off[p];
            std::vector<bool> used(static_cast<std::size_t>(16 * L + 1), s.n_ref == 0);
            for (int g = 0; g < s.n_points; ++g) used[s.lag_at[g][p] / sizeof(float) - s.up_off[p]] = true;
            for (int q = 0; q <= 16 * L; ++q) {
                if (!used[q]) continue;
                const int i = std::min(std::max((q + 4) / 8, 1), 2 * L - 1);
                const float f = static_cast<float>(q - 8 * i) / 8.0f;
                const float want =
                    c[i] + 0.5f * f * (c[i + 1] - c[i - 1]) + 0.5f * f * f * (c[i + 1] - 2.0f * c[i] + c[i - 1]);
                ASSERT_EQ(s.up[s.up_off[p] + q], want) << "pair " << p << " step " << q;
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
        EXPECT_NE(s.corr[0], 0.0f);  // the observations did arrive
    }
}

TEST(TrackerCore, PairsSharingABaselineShareALookUpWithTheSameMap) {
    // The Drasken board's rectangle: its two long sides have the same baseline, its two short ones opposite
    // baselines. The map over the frozen correlations must equal the plain mean over all six pairs.
    static kvdsp_srp_t s;
    kvdsp_srp_config_t cfg{};
    const auto caps = drasken_board();
    cfg.n_mics = 4;
    for (int m = 0; m < 4; ++m) {
        for (int k = 0; k < 3; ++k) cfg.pos[m][k] = static_cast<float>(caps[m].pos_m[k]);
        cfg.dir[m][2] = 1.0f;
        cfg.rows[m] = m;
    }
    cfg.fs = 48000;
    cfg.sound_speed = 343;
    cfg.vad_threshold_db = 6;
    ASSERT_EQ(kvdsp_srp_init(&s, &cfg), 0);
    EXPECT_EQ(s.n_eval, 6);
    EXPECT_EQ(s.n_lead, 4);
    kvdsp_srp_set_schedule(&s, 16, 16);  // one observation per sweep, on its last hop
    auto ch = render(caps, {Source{speech_like(kFs, 0.2, 3, 0.1), doa_direction(-30, 10), 1.0}}, kFs, 32 * 128);
    std::vector<float> block(4 * 128), frozen(KVDSP_SRP_LAG_BUDGET);
    kvdsp_track_t t[3];
    for (int h = 0; h < 32; ++h) {
        for (int m = 0; m < 4; ++m)
            for (int k = 0; k < 128; ++k) block[static_cast<std::size_t>(m) * 128 + k] = ch[m][h * 128 + k];
        if (h == 31) std::copy(s.corr, s.corr + KVDSP_SRP_LAG_BUDGET, frozen.begin());  // as frozen at hop 16
        kvdsp_srp_process_hop(&s, block.data(), kvdsp_planar(128), t, nullptr);
    }
    ASSERT_EQ(s.refreshes, 2);
    double worst = 0.0;
    for (int g = 0; g < s.n_points; ++g) {
        double want = 0.0;
        for (int p = 0; p < s.n_eval; ++p) {
            const float *a = cfg.pos[s.pi[p]], *b = cfg.pos[s.pj[p]];
            const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float* u = s.grid[g];
            float lag = (u[0] * d[0] + u[1] * d[1] + u[2] * d[2]) * 48000.0f / 343.0f;
            const int L = s.lag_max[p];
            lag = std::min(std::max(lag, 1.0f - L), L - 1.0f);
            const int q = static_cast<int>(std::lround((lag + L) * 8.0f));
            const float* c = frozen.data() + s.off[p];
            const int i = std::min(std::max((q + 4) / 8, 1), 2 * L - 1);
            const float f = static_cast<float>(q - 8 * i) / 8.0f;
            want += c[i] + 0.5f * f * (c[i + 1] - c[i - 1]) + 0.5f * f * f * (c[i + 1] - 2.0f * c[i] + c[i - 1]);
        }
        worst = std::max(worst, std::fabs(s.map[g] - want / s.n_eval));
    }
    EXPECT_LT(worst, 1e-5);
}

// The bytes of an object, for comparisons bit for bit.
template <class T>
std::vector<unsigned char> bytes_of(const T& v) {
    std::vector<unsigned char> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

TEST(TrackerCore, PlanarAndInterleavedBlocksGiveTheSameTracksBitForBit) {
    // The front end reads planar blocks (the kit module's streams) through code of its own: the same talker fed
    // planar and interleaved (six channels, the microphones on rows out of order) must give the same tracks,
    // peaks and correlations on every hop, for the steep front end with the tie band, observed every hop or
    // every fourth one (the blocker's warm-up), and for a voice band (its low-pass and first-order blocker).
    struct Case {
        const char* name;
        float band_hi_hz;
        int obs_hops;
    } cases[] = {{"high band, tie band", 0.0f, 0}, {"high band, every hop", 0.0f, 1}, {"voice band", 6000.0f, 4}};
    const auto caps = drasken_board();
    const int rows[4] = {4, 1, 5, 2};
    constexpr int kWidth = 6, kHops = 400;
    constexpr std::size_t kFrames = std::size_t{kHops} * 128;
    auto ch =
        render(caps, {Source{speech_like(kFs, kFrames / kFs, 21, 0.1), doa_direction(-30, 10), 1.0}}, kFs, kFrames);
    for (std::size_t m = 0; m < ch.size(); ++m) ch[m] = add(ch[m], white_noise(kFs, kFrames / kFs, 40 + m, 0.002));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static kvdsp_srp_t a, b;
        kvdsp_srp_config_t cfg{};
        cfg.n_mics = 4;
        for (int m = 0; m < 4; ++m) {
            for (int k = 0; k < 3; ++k) cfg.pos[m][k] = static_cast<float>(caps[m].pos_m[k]);
            cfg.dir[m][2] = 1.0f;
            cfg.rows[m] = rows[m];
        }
        cfg.fs = 48000;
        cfg.sound_speed = 343;
        cfg.vad_threshold_db = 6;
        cfg.band_hi_hz = c.band_hi_hz;
        ASSERT_EQ(kvdsp_srp_init(&a, &cfg), 0);
        ASSERT_EQ(kvdsp_srp_init(&b, &cfg), 0);
        if (c.obs_hops > 0) {
            kvdsp_srp_set_schedule(&a, c.obs_hops, 8);
            kvdsp_srp_set_schedule(&b, c.obs_hops, 8);
        }
        std::vector<float> planar(std::size_t{kWidth} * 128), inter(std::size_t{kWidth} * 128);
        kvdsp_track_t ta[3], tb[3];
        kvdsp_peak_dir_t da[2], db[2];
        for (int h = 0; h < kHops; ++h) {
            for (int m = 0; m < 4; ++m)
                for (int k = 0; k < 128; ++k) {
                    const float v = 10.0f * ch[m][static_cast<std::size_t>(h) * 128 + k];
                    planar[static_cast<std::size_t>(rows[m]) * 128 + k] = v;
                    inter[static_cast<std::size_t>(k) * kWidth + rows[m]] = v;
                }
            kvdsp_srp_process_hop(&a, planar.data(), kvdsp_planar(128), ta, da);
            kvdsp_srp_process_hop(&b, inter.data(), kvdsp_interleaved(kWidth), tb, db);
            ASSERT_EQ(bytes_of(ta), bytes_of(tb)) << "hop " << h;
            ASSERT_EQ(bytes_of(da), bytes_of(db)) << "hop " << h;
        }
        EXPECT_EQ(bytes_of(a.corr), bytes_of(b.corr));
        EXPECT_EQ(bytes_of(a.tie_corr), bytes_of(b.tie_corr));
        EXPECT_GT(a.refreshes, 10);
        EXPECT_GT(ta[0].energy + ta[1].energy + ta[2].energy, 0.3f);  // a talker tracked, not an empty state
    }
}

TEST(TrackerCore, LargeArraysAndGridsStillFindATalker) {
    // Sixteen omnis on a 60 mm circle and the largest grid: the schedule stretches the observations and the
    // sweep to stay within the per-hop budget; the strongest track still points at the talker.
    static kvdsp_srp_t s;
    std::vector<Capsule> caps;
    kvdsp_srp_config_t cfg{};
    cfg.n_mics = 16;
    for (int m = 0; m < 16; ++m) {
        const double phi = 2 * kPi * m / 16;
        Capsule cap;
        cap.pos_m = {0.03 * std::cos(phi), 0.03 * std::sin(phi), 0.0};
        caps.push_back(cap);
        for (int k = 0; k < 3; ++k) cfg.pos[m][k] = static_cast<float>(cap.pos_m[k]);
        cfg.dir[m][2] = 1.0f;
        cfg.rows[m] = m;
    }
    cfg.fs = 48000;
    cfg.sound_speed = 343;
    cfg.n_points = KVDSP_SRP_MAX_POINTS;
    cfg.vad_threshold_db = 6;
    ASSERT_EQ(kvdsp_srp_init(&s, &cfg), 0);
    EXPECT_GT(s.obs_every, 1);
    EXPECT_GT(s.slices, KVDSP_SRP_SLICES);
    const Vec3 truth = doa_direction(35, 20);
    const double seconds = 3.0;
    auto ch = render(caps, {Source{speech_like(kFs, seconds, 77, 0.05), truth, 1.0}}, kFs,
                     static_cast<std::size_t>(seconds * kFs));
    for (std::size_t m = 0; m < ch.size(); ++m) ch[m] = add(ch[m], white_noise(kFs, seconds, 300 + m, 0.002));
    std::vector<float> block(16 * 128);
    kvdsp_track_t t[3];
    int confident = 0;
    for (std::size_t f = 0; f + 128 <= ch[0].size(); f += 128) {
        for (int m = 0; m < 16; ++m)
            for (int k = 0; k < 128; ++k) block[static_cast<std::size_t>(m) * 128 + k] = 10.0f * ch[m][f + k];
        kvdsp_srp_process_hop(&s, block.data(), kvdsp_planar(128), t, nullptr);
        const kvdsp_track_t* best = &t[0];
        for (const auto& k : t)
            if (k.energy > best->energy) best = &k;
        if (f < ch[0].size() / 3 || best->energy < 0.5f) continue;
        ++confident;  // after the first second, every confident track points at the talker
        const double d = (best->x * truth[0] + best->y * truth[1] + best->z * truth[2]) / best->energy;
        ASSERT_LE(std::acos(std::min(1.0, d)) * 180.0 / kPi, 10.0) << "frame " << f;
    }
    EXPECT_GT(confident, 100);
}

TEST_F(Tracker, EveryCallFillsTheTrackRecords) {
    push_board(false);
    create();
    std::vector<float> feed(8 * 128, 0.0f);
    unsigned char tracks[60];
    float dirs[8];
    std::memset(tracks, 0xFF, sizeof tracks);
    EXPECT_EQ(kvblock_spaced_cardioids_doa_process_block(h_, feed.data(), reinterpret_cast<float*>(tracks), dirs), 0);
    for (unsigned char byte : tracks) EXPECT_EQ(byte, 0u);  // silence: three empty slots
    // Calls that cannot run still leave well-defined empty records.
    std::memset(tracks, 0xFF, sizeof tracks);
    EXPECT_EQ(kvblock_spaced_cardioids_doa_process_block(nullptr, feed.data(), reinterpret_cast<float*>(tracks), dirs),
              -1);
    for (unsigned char byte : tracks) EXPECT_EQ(byte, 0u);
    kvblock_spaced_cardioids_doa_set_tracked_source_rate(nullptr, 0.5f);  // no-ops, no crash
    kvblock_spaced_cardioids_doa_set_hold_latency(nullptr, 0.5f);
    kvblock_spaced_cardioids_doa_set_bypass_mask(nullptr, 0);
    kvblock_spaced_cardioids_doa_destroy(nullptr);
}

}  // namespace
