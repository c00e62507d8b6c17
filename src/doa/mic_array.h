#pragma once
// Mic-array geometry of the two built-in boards and the tracker's search grids (scan directions), computed on
// the application side exactly as the tracker computes them, so that what is drawn is what it scans. The
// generic-array reader is parse_mic_geometry (registry/mic_geometry.h). Pure functions; any thread.
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "registry/mic_geometry.h"

namespace kvr::doa_engine {

// The DoA tracker's failure type.
class DoaEngineError : public UserError {
public:
    using UserError::UserError;
};

// Each search grid's default number of scan directions.
inline constexpr std::array<std::pair<std::string_view, int>, 2> GRID_DEFAULT_POINTS{{
    {"halfsphere", 1000},
    {"ring", 360},
}};

// The board's four mic records in wiring order, at the corners of an h_mm x v_mm rectangle centred on the
// origin in the plane z = 0, all facing +z. `array` must be a board token ("vantrel_cardioid" or "drasken4");
// any other token is a programming error (std::invalid_argument).
std::vector<MicRecord> board_mics(std::string_view array, double h_mm, double v_mm);

// One unit vector (x, y, z) per scan direction of `search_grid` ("halfsphere" or "ring", compared exactly), in
// the tracker's order, in 32-bit float arithmetic. `num_points` absent or 0 gives the grid's default count; a
// negative count gives no rows. Throws DoaEngineError "Unknown DoA search grid '<name>'." for any other name.
std::vector<std::array<float, 3>> search_points(std::string_view search_grid = "halfsphere",
                                                std::optional<long long> num_points = std::nullopt);

}  // namespace kvr::doa_engine
