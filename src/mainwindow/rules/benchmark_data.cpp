#include "mainwindow/rules/benchmark_data.h"

#include "benchmarks/benchmark_platforms.h"
#include "benchmarks/benchmarks.h"

namespace kvr::gui {

BenchmarkData::~BenchmarkData() = default;

std::vector<std::string> BenchmarkData::chipsets() { return benchmarks::chipsets(); }
std::string BenchmarkData::chipset_label(const std::string& chipset) { return benchmarks::chipset_label(chipset); }
std::optional<std::filesystem::path> BenchmarkData::results_path() { return benchmarks::results_path(); }

}  // namespace kvr::gui
