#pragma once
// The main window's part for benchmark data: the platforms that have results, their friendly labels and the
// results file, as the benchmarks module read them at start-up (benchmarks::initialise, called by the module
// set-up). GUI thread only. Tests derive from it to give platforms.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/base/main_window_context.h"

namespace kvr::gui {

class BenchmarkData {
public:
    explicit BenchmarkData(MainWindowContext& context) : context_(context) {}
    virtual ~BenchmarkData();
    BenchmarkData(const BenchmarkData&) = delete;
    BenchmarkData& operator=(const BenchmarkData&) = delete;

    // Raw ids of the platforms that have results, in order.
    virtual std::vector<std::string> chipsets();
    // The friendly label of a platform id.
    virtual std::string chipset_label(const std::string& chipset);
    // The benchmark report "benchmark_results.csv" at the first place it is found, or none.
    virtual std::optional<std::filesystem::path> results_path();

protected:
    MainWindowContext& context_;
};

}  // namespace kvr::gui
