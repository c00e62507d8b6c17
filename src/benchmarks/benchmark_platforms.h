#pragma once
// The platform list (benchmark_platforms.csv) read by benchmarks::initialise: the display order of the
// report's platforms, their labels, classes, clocks and every column of their lines. Read-only after the
// set-up (GUI thread; no lock). None of these fails: an unknown platform id gives the empty answer.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvr::benchmarks {

// The report's platforms in display order: those of the platform list first (list order), then the ones it
// lacks (report order). Empty when the report holds no rows.
std::vector<std::string> chipsets();

// The class of a Core text: "Cortex-M", "Cortex-A", "Xtensa HiFi", "Xtensa LX", else its first word.
std::string core_class(const std::string& core);
// core_class of the platform's Core cell ("" when unknown or blank).
std::string platform_class(const std::string& platform_id);
// "<Core> (<exact chip>)", the core alone without a chip, the id itself without a core.
std::string chipset_label(const std::string& platform_id);
// Every column of the platform's line but Platform, in header order.
std::vector<std::pair<std::string, std::string>> platform_details(const std::string& platform_id);
// The platform's clock in MHz when above 0.
std::optional<double> clock_mhz(const std::string& platform_id);

}  // namespace kvr::benchmarks
