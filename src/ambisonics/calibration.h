#pragma once
// Stage 1 of the renderer: the Pellavine B-format calibration tables (netCDF-4 files shipped under
// assets/ambisonics/), the stage-1 filter bank built from a table, and the live-Z test.
// Thread rules: plain functions without state; every load_calibration call reads its file again.
#include <array>
#include <complex>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "ambisonics/ambisonics.h"
#include "common/errors.h"

namespace kvr::ambisonics {

// The three ways a calibration table cannot be loaded, which the renderer tells apart from other failures.
class CalibrationLoadError : public UserError {
public:
    using UserError::UserError;
};

// No calibration file where one was looked for.
class CalibrationNotFoundError : public CalibrationLoadError {
public:
    using CalibrationLoadError::CalibrationLoadError;
};

// The netCDF-4 reading facility cannot be used.
class CalibrationReaderUnavailableError : public CalibrationLoadError {
public:
    using CalibrationLoadError::CalibrationLoadError;
};

// The file cannot be opened or read, or does not hold a usable table.
class CalibrationIoError : public CalibrationLoadError {
public:
    using CalibrationLoadError::CalibrationLoadError;
};

// One B-format calibration table: complex weights [out][in][bin] (row-major, out = in = 3 or 4, bins =
// nfft/2 + 1, zero-centred responses), a biquad pre-filter on every capsule but W, the design FFT length and rate.
struct CalibrationTable {
    std::size_t size = 3;
    std::vector<std::complex<double>> matrix;
    std::vector<double> prefilter{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    int nfft = 0;
    int sample_rate = SAMPLE_RATE;

    std::size_t bins() const { return static_cast<std::size_t>(nfft) / 2 + 1; }
    std::complex<double>& at(std::size_t o, std::size_t i, std::size_t b) {
        return matrix[(o * size + i) * bins() + b];
    }
    const std::complex<double>& at(std::size_t o, std::size_t i, std::size_t b) const {
        return matrix[(o * size + i) * bins() + b];
    }
};

// A filter bank on the processing grid: [outputs][inputs][NFFT/2 + 1] complex, row-major.
struct FilterBank {
    std::size_t outputs = 0;
    std::size_t inputs = 0;
    std::vector<std::complex<double>> values;

    static constexpr std::size_t BINS = NFFT / 2 + 1;
    std::complex<double>& at(std::size_t o, std::size_t i, std::size_t b) {
        return values[(o * inputs + i) * BINS + b];
    }
    const std::complex<double>& at(std::size_t o, std::size_t i, std::size_t b) const {
        return values[(o * inputs + i) * BINS + b];
    }
};

// Reads the horizontal 3 x 3 table, or with `four` the 3-D 4 x 4 table, from `path` or, without one, from the
// shipped asset. Throws CalibrationNotFoundError, CalibrationReaderUnavailableError or CalibrationIoError (also for
// a file whose dimensions, labels, frequencies or weights do not describe a table).
CalibrationTable load_calibration(const std::optional<std::filesystem::path>& path = std::nullopt, bool four = false);

// The stage-1 filter bank [W, F, L, U][W, L, R, Z][1025] of a table at `sample_rate`. Throws InvalidValueError
// for a pre-filter without six numbers or a table that is not 3 x 3 or 4 x 4 with nfft in 2 ... NFFT.
FilterBank calibration_filters(const CalibrationTable& cal, int sample_rate = SAMPLE_RATE);

// Whether the Z column (column 3) carries signal: more than Z_DEAD_DB below W's power, tested on at most
// 399,999 evenly stepped rows. False for fewer than four columns or no rows.
bool has_live_z(const CapsuleArray<float>& capsules);
bool has_live_z(const CapsuleArray<double>& capsules);

}  // namespace kvr::ambisonics
