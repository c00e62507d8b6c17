// Board geometry and search grids: the board tables, the grids' rows and counts, and bit-identity with the
// kit module's own grid generator (built natively).
#include "doa/mic_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "doa/mic_array_internal.h"
#include "dsp/srp_tracker.h"

namespace kvr::doa_engine {
namespace {

struct BoardCase {
    const char* array;
    double h, v;
    std::vector<std::array<double, 3>> positions;
    int pattern;
};

TEST(BoardMics, CornersInWiringOrderAtDefaultAndCustomSpans) {
    const std::vector<BoardCase> cases = {
        {"vantrel_cardioid", 48.0, 48.0, {{-24, -24, 0}, {-24, 24, 0}, {24, 24, 0}, {24, -24, 0}}, PATTERN_CARDIOID},
        {"drasken4", 110.0, 42.0, {{55, 21, 0}, {55, -21, 0}, {-55, -21, 0}, {-55, 21, 0}}, PATTERN_OMNI},
        {"drasken4", 100.0, 40.0, {{50, 20, 0}, {50, -20, 0}, {-50, -20, 0}, {-50, 20, 0}}, PATTERN_OMNI},
        {"vantrel_cardioid", 60.0, 30.0, {{-30, -15, 0}, {-30, 15, 0}, {30, 15, 0}, {30, -15, 0}}, PATTERN_CARDIOID},
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(std::string(c.array) + " " + std::to_string(c.h) + "x" + std::to_string(c.v));
        const auto mics = board_mics(c.array, c.h, c.v);
        ASSERT_EQ(mics.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const MicRecord expected{c.positions[i][0], c.positions[i][1], c.positions[i][2], 0.0, 0.0, 1.0, c.pattern};
            EXPECT_EQ(mics[i], expected) << "mic " << i + 1;
        }
    }
    EXPECT_THROW(board_mics("generic", 48.0, 48.0), std::invalid_argument);
}

TEST(PatternTables, NamesAreTheReverseOfTheCodes) {
    for (const auto& [name, code] : PATTERN_CONSTANTS_) EXPECT_EQ(pattern_name_(code), name);
    EXPECT_EQ(pattern_name_(0), "omni");
    EXPECT_EQ(pattern_name_(1), "cardioid");
    EXPECT_FALSE(pattern_name_(2));
    EXPECT_EQ(table_lookup_(GRID_CONSTANTS_, "halfsphere"), 0);
    EXPECT_EQ(table_lookup_(GRID_CONSTANTS_, "ring"), 1);
    EXPECT_EQ(table_lookup_(GRID_DEFAULT_POINTS, "halfsphere"), 1000);
    EXPECT_EQ(table_lookup_(GRID_DEFAULT_POINTS, "ring"), 360);
}

struct RowCase {
    const char* grid;
    std::size_t row;
    std::array<double, 3> xyz;
};

TEST(SearchPoints, RowsToFourDecimals) {
    const std::vector<RowCase> cases = {
        {"halfsphere", 0, {0.0316, 0.0, 0.9995}},
        {"halfsphere", 1, {-0.0404, -0.0370, 0.9985}},
        {"halfsphere", 2, {0.0062, 0.0704, 0.9975}},
        {"halfsphere", 999, {-0.8638, 0.5039, 0.0005}},
        {"ring", 0, {0.0, 0.0, 1.0}},
        {"ring", 1, {0.0175, 0.0, 0.9998}},
        {"ring", 45, {0.7071, 0.0, 0.7071}},
        {"ring", 90, {1.0, 0.0, 0.0}},
        {"ring", 180, {0.0, 0.0, -1.0}},
        {"ring", 270, {-1.0, 0.0, 0.0}},
        {"ring", 359, {-0.0175, 0.0, 0.9998}},
    };
    for (const RowCase& c : cases) {
        const auto rows = search_points(c.grid);
        ASSERT_GT(rows.size(), c.row);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(rows[c.row][a], c.xyz[a], 0.00005) << c.grid << " row " << c.row << " axis " << a;
    }
}

TEST(SearchPoints, CountsAndHalfSphereShape) {
    EXPECT_EQ(search_points().size(), 1000u);
    EXPECT_EQ(search_points("halfsphere", 0).size(), 1000u);
    EXPECT_EQ(search_points("ring").size(), 360u);
    EXPECT_EQ(search_points("ring", 0).size(), 360u);
    EXPECT_EQ(search_points("ring", 720).size(), 720u);
    EXPECT_EQ(search_points("halfsphere", 1).size(), 1u);
    EXPECT_TRUE(search_points("halfsphere", -5).empty());
    EXPECT_TRUE(search_points("ring", -1).empty());
    for (const auto& p : search_points("halfsphere")) {
        EXPECT_GT(p[2], 0.0f);
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0f, 1e-6f);
    }
}

TEST(SearchPoints, UnknownGridIsRefused) {
    for (const char* name : {"Ring", "cone", "", "HALFSPHERE"}) {
        try {
            search_points(name);
            ADD_FAILURE() << name;
        } catch (const DoaEngineError& e) {
            EXPECT_EQ(std::string(e.what()), "Unknown DoA search grid '" + std::string(name) + "'.");
        }
    }
    static_assert(std::is_base_of_v<UserError, DoaEngineError>);
}

// What is drawn must be what the tracker scans: the same bits as the module's generator.
TEST(SearchPoints, BitIdenticalToTheModuleGenerator) {
    for (const auto& [grid, id] : GRID_CONSTANTS_) {
        for (int n : {1000, 360, 720, 4096}) {
            const auto rows = search_points(grid, n);
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) {
                float u[3];
                kvdsp_srp_grid_point(id, n, k, u);
                ASSERT_EQ(std::memcmp(rows[k].data(), u, sizeof u), 0) << grid << " n " << n << " row " << k;
            }
        }
    }
}

}  // namespace
}  // namespace kvr::doa_engine
