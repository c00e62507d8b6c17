#pragma once
// Writes calibration matrix files (netCDF-4): the generator of the shipped tables and the tests' fixtures.
// Not part of the renderer. Thread rules: a plain function; the netCDF library is not re-entrant, so one
// thread at a time.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kvr::ambisonics {

struct CalibrationFileLayout {
    std::vector<std::string> out_labels{"W", "X", "Y"};
    std::vector<std::string> in_labels{"W", "L", "R"};
    std::vector<double> frequencies;
    std::vector<std::string> reim_labels{"real", "imag"};
    // The data variable's axes, as indices into (out_channel, channel, frequency, reim); any permutation.
    std::array<int, 4> axis_order{0, 1, 2, 3};
    std::string variable_name = "filter_matrix";
    // Weight part for (out label index, in label index, frequency index, reim label index).
    std::function<double(std::size_t, std::size_t, std::size_t, std::size_t)> weight;
    // Dimensions left out of the file (by name), for malformed fixtures.
    std::vector<std::string> omit_dimensions{};
};

// Writes the file; throws std::runtime_error with the netCDF message on failure.
void write_calibration_file(const std::filesystem::path& path, const CalibrationFileLayout& layout);

// The layout of a shipped table: frequency-flat weights mapping W, L, R (, Z) to W, X, Y (, Z) with 1 and 1/2,
// 321 frequencies from 0 to 16 kHz at 50 Hz.
CalibrationFileLayout shipped_layout(bool four);

}  // namespace kvr::ambisonics
