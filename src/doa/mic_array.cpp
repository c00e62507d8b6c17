// Board geometry and search grids.
#include "doa/mic_array.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/text_forms.h"
#include "doa/mic_array_internal.h"

namespace kvr::doa_engine {

std::optional<std::string_view> pattern_name_(int code) {
    for (const auto& [name, value] : PATTERN_CONSTANTS_)
        if (value == code) return name;
    return std::nullopt;
}

std::vector<MicRecord> board_mics(std::string_view array, double h_mm, double v_mm) {
    for (const Board_& board : BOARDS_) {
        if (board.token != array) continue;
        const int code = *table_lookup_(PATTERN_CONSTANTS_, board.pattern);
        std::vector<MicRecord> mics;
        for (const auto& [sx, sy] : board.corners)
            mics.push_back({sx * h_mm / 2.0, sy * v_mm / 2.0, 0.0, 0.0, 0.0, 1.0, code});
        return mics;
    }
    throw std::invalid_argument("board_mics: not a board token: " + std::string(array));
}

std::vector<std::array<float, 3>> search_points(std::string_view search_grid, std::optional<long long> num_points) {
    const auto grid_id = table_lookup_(GRID_CONSTANTS_, search_grid);
    if (!grid_id) throw DoaEngineError("Unknown DoA search grid " + text_forms::quoted(search_grid) + ".");
    const long long n = num_points && *num_points != 0 ? *num_points : *table_lookup_(GRID_DEFAULT_POINTS, search_grid);
    std::vector<std::array<float, 3>> rows;
    if (n <= 0) return rows;
    rows.reserve(static_cast<std::size_t>(n));
    // Float arithmetic in the tracker's order (the build never contracts to fused multiply-adds).
    const float two_pi = static_cast<float>(2.0 * 3.141592653589793);
    const float golden = static_cast<float>(1.618033988749895);
    const float count = static_cast<float>(n);
    const float twice_count = static_cast<float>(2 * n);
    for (long long i = 0; i < n; ++i) {
        const float k = static_cast<float>(i);
        if (*grid_id == 1) {
            const float th = (two_pi * k) / count;
            rows.push_back({std::sin(th), 0.0f, std::cos(th)});
        } else {
            const float th = (two_pi * k) / golden;
            const float c = 1.0f - (2.0f * (k + 0.5f)) / twice_count;
            const float ph = std::acos(c);
            rows.push_back({std::cos(th) * std::sin(ph), std::sin(th) * std::sin(ph), std::cos(ph)});
        }
    }
    return rows;
}

}  // namespace kvr::doa_engine
