#pragma once
// The private conversions of the benchmark report, reachable from tests.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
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

// The platform list: id -> its columns (name as in the header, trimmed cell), ids in first-line order.
using PlatformColumns = std::vector<std::pair<std::string, std::string>>;
using Platforms = std::vector<std::pair<std::string, PlatformColumns>>;

// The module's store, filled by initialise on the thread that starts the program and read-only afterwards.
struct Store {
    Rows rows;
    std::vector<std::string> platforms;  // the platforms the result rows name
    Platforms platform_list;             // the platforms CSV, as loaded
    // The memo of _discriminating: (kit, mode) -> names; filled on first use (GUI thread only), cleared with
    // the store.
    std::map<std::pair<std::string, std::string>, std::set<std::string>> discriminating;
};
Store& store();

// The platform list's candidate paths, best first, and the loader (its two "[benchmarks]" lines included).
std::vector<std::filesystem::path> _platforms_paths(const Locations& where);
Platforms _load_platforms(const Locations& where);

// The names whose label varies across the rows of (vantrel, mode), on every platform; memoised.
const std::set<std::string>& _discriminating(const std::string& vantrel, const std::string& mode);
// Whether two labels name the same value: equal texts, or numbers equal within 1e-09 (relative or absolute).
bool _same_label(const std::string& a, const std::string& b);

// The report's or the platform list's text, or the reason it cannot be read (not UTF-8 included).
std::pair<std::optional<std::string>, std::string> read_text(const std::filesystem::path& path);

}  // namespace kvr::benchmarks
