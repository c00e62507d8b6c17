#pragma once
// The tables behind board_mics, search_points and the engine block writer; reachable from tests.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace kvr::doa_engine {

// Pickup pattern name to the code the tracker understands, and back.
inline constexpr std::array<std::pair<std::string_view, int>, 2> PATTERN_CONSTANTS_{{
    {"omni", 0},
    {"cardioid", 1},
}};
// Code to name: the reverse of PATTERN_CONSTANTS_; nullopt for a code it does not hold.
std::optional<std::string_view> pattern_name_(int code);

struct Board_ {
    std::string_view token;
    std::string_view pattern;
    std::array<std::pair<int, int>, 4> corners;  // (sx, sy) of mic 1 to mic 4
};
inline constexpr std::array<Board_, 2> BOARDS_{{
    {"vantrel_cardioid", "cardioid", {{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}}},
    {"drasken4", "omni", {{{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}}},
}};

// Each board's own rectangle (h_mm, v_mm).
inline constexpr std::array<std::pair<std::string_view, std::pair<double, double>>, 2> ARRAY_DEFAULT_SPACING_MM_{{
    {"drasken4", {110.0, 42.0}},
    {"vantrel_cardioid", {48.0, 48.0}},
}};

// Search grid name to the grid id the tracker knows.
inline constexpr std::array<std::pair<std::string_view, int>, 2> GRID_CONSTANTS_{{
    {"halfsphere", 0},
    {"ring", 1},
}};

// The value of `key` in a small (name, value) table, or nullopt.
template <typename Table>
constexpr auto table_lookup_(const Table& table, std::string_view key)
    -> std::optional<typename Table::value_type::second_type> {
    for (const auto& [name, value] : table)
        if (name == key) return value;
    return std::nullopt;
}

}  // namespace kvr::doa_engine
