#include "mainwindow/benchmark_data.h"

namespace kvr::gui {

BenchmarkData::~BenchmarkData() = default;

std::vector<std::string> BenchmarkData::chipsets() { return {}; }
std::string BenchmarkData::chipset_label(const std::string& chipset) { return chipset; }
std::optional<std::filesystem::path> BenchmarkData::results_path() { return std::nullopt; }

}  // namespace kvr::gui
