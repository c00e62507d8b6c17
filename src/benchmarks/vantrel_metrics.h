#pragma once
// Per-track metrics from the benchmark report: the metrics cell of one configuration on one platform (cost,
// RAM, latency and its parts), the comparison rows over every platform, and the track pane's texts.
// Pure functions of their arguments and the benchmark store; GUI thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "benchmarks/benchmarks.h"

namespace kvr::vantrel_metrics {

inline constexpr std::string_view UNAVAILABLE = "N/A";

struct MetricsCell {
    std::optional<double> mcps;
    std::optional<std::int64_t> frame_size_samples, algorithmic_latency_samples, sample_rate_hz;
    std::optional<std::int64_t> heap_kb, stack_kb, text_kb, data_kb, bss_kb;
    std::optional<std::int64_t> retval;
    std::optional<std::int64_t> ram_kb;
    std::optional<double> buffering_ms;
    std::optional<std::int64_t> processing_samples;
    std::optional<double> processing_ms, algorithmic_ms;
    std::optional<std::int64_t> latency_samples;
    std::optional<double> latency_ms;
};

struct ComparisonRow {
    std::string platform;
    std::string label;
    std::vector<std::pair<std::string, std::string>> details;
    std::string platform_class;  // "class"
    std::optional<double> clock_mhz;
    std::optional<MetricsCell> cell;
    std::optional<double> cpu_load_pct;
};

struct DisplayTexts {
    std::string mcps, latency, ram;
};

// The cell of one configuration on `chipset`, or absent (no kit, mode or platform, or no matching row).
std::optional<MetricsCell> lookup(const std::optional<std::string>& vantrel, const std::optional<std::string>& mode,
                                  const benchmarks::Params& params, const std::optional<std::string>& chipset,
                                  std::optional<std::int64_t> sample_rate_hz = std::nullopt);
// One row per platform of chipsets(), in that order.
std::vector<ComparisonRow> compare(const std::optional<std::string>& vantrel, const std::optional<std::string>& mode,
                                   const benchmarks::Params& params,
                                   std::optional<std::int64_t> sample_rate_hz = std::nullopt);
// The cell that carries the configuration's latency: the first with latency_ms, else the first cell.
std::optional<MetricsCell> latency_of(const std::vector<ComparisonRow>& rows);
// "12.5 MCPS", "12.0 ms", "212 KiB", or "N/A" for each missing figure.
DisplayTexts fmt_cell(const std::optional<MetricsCell>& cell);
// "1.33 ms" below 10 ms, "42.7 ms" from 10 ms on, "N/A" when absent.
std::string fmt_latency_ms(std::optional<double> v);

// Reads VANTREL_VERBOSE_METRICS once (exactly "1" turns the "[metrics] lookup" lines on); tests pass a value.
void initialise(std::optional<bool> verbose = std::nullopt);

}  // namespace kvr::vantrel_metrics
