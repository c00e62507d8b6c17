#pragma once
// The benchmark report (benchmark_results.csv): located beside the executables, else in the native library's
// folder under the source root; read once by initialise() during the module set-up, before the main window
// is built, into a store that is read-only afterwards (GUI thread; no lock). No Qt.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace kvr::benchmarks {

// Parameter name -> label, in the order the names first appear in the Params cell.
using Params = std::vector<std::pair<std::string, std::string>>;

// The measurement of one report row. Cost figures (mcps, memory) only for a passed run (retval 1).
struct Entry {
    std::optional<std::int64_t> retval;
    std::optional<double> mcps;
    std::optional<std::int64_t> heap_kb, stack_kb, text_kb, data_kb, bss_kb;
    std::optional<std::int64_t> sample_rate_hz;
    std::optional<std::int64_t> frame_size_samples;
    std::optional<std::int64_t> algorithmic_latency_samples;

    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Measurement {
    Params params;
    std::optional<std::int64_t> sample_rate_hz;
    Entry entry;
};

// (kit, mode, platform) -> the rows of that key in file order.
using Rows = std::map<std::tuple<std::string, std::string, std::string>, std::vector<Measurement>>;

inline constexpr std::string_view RESULTS_FILENAME = "benchmark_results.csv";
inline constexpr std::string_view PLATFORMS_FILENAME = "benchmark_platforms.csv";
inline constexpr std::array<std::string_view, 9> METRIC_KEYS{"mcps",
                                                             "frame_size_samples",
                                                             "algorithmic_latency_samples",
                                                             "sample_rate_hz",
                                                             "heap_kb",
                                                             "stack_kb",
                                                             "text_kb",
                                                             "data_kb",
                                                             "bss_kb"};

// Where the module looks: the bundle folder (absent in a run without one) and the source root (the bundle
// folder in a shipped build, else the source tree).
struct Locations {
    std::optional<std::filesystem::path> bundle;
    std::filesystem::path repo;
};

// The program's own locations.
Locations default_locations();

// Reads the report (and, once built, the platform list) into the store. Called once by the module set-up;
// tests call it again on a temporary tree. `verbose` stands for VANTREL_VERBOSE_METRICS being exactly "1"
// (absent: read from the environment). Writes its "[benchmarks]" lines through the diagnostics sink.
void initialise(const Locations& where = default_locations(), std::optional<bool> verbose = std::nullopt);

// The store filled by initialise (empty before it).
const Rows& rows();
const std::vector<std::string>& result_platforms();

// The report the loader reads and the Debug action opens: the first candidate that is a regular file, now.
std::optional<std::filesystem::path> results_path(const Locations& where = default_locations());

// The entry measured for a track: kit, mode, the track's parameter labels, platform and rate (absent or 0: any
// rate). Only the mode's discriminating parameters (labels that vary across its rows) are compared; the first
// matching row in file order wins. The entry is the store's own (valid until the next initialise); null when
// nothing matches.
const Entry* row(const std::string& vantrel, const std::string& mode, const Params& params, const std::string& platform,
                 std::optional<std::int64_t> sample_rate_hz = std::nullopt);

// The parameter map of a Params cell ("AI=Small,AGC=Off").
Params parse_params(const std::optional<std::string>& text);

}  // namespace kvr::benchmarks
