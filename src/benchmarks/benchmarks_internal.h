#pragma once
// The private conversions of the benchmark report, reachable from tests.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks/benchmarks.h"

namespace kvr::benchmarks {

// A real number, or absent for blank, "nan" (any case) and text that is not a decimal number.
std::optional<double> _to_float(const std::optional<std::string>& s);
// _to_float truncated toward zero; an infinite value or one beyond the integer range reads as absent.
std::optional<std::int64_t> _to_int(const std::optional<std::string>& s);
// _to_int, absent below 0.
std::optional<std::int64_t> _nonneg_int(const std::optional<std::string>& s);
// A byte count in KiB rounded up; absent below 0.
std::optional<std::int64_t> _bytes_to_kb(const std::optional<std::string>& s);
// The report's candidate paths, best first.
std::vector<std::filesystem::path> _results_paths(const Locations& where);

}  // namespace kvr::benchmarks
