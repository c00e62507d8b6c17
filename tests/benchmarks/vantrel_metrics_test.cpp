// Per-track metrics: cells, latency parts, RAM sums, CPU load, comparison rows and the pane's texts.
#include <gtest/gtest.h>

#include "benchmarks/benchmarks.h"
#include "benchmarks/vantrel_metrics.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

namespace kvr::vantrel_metrics {
namespace {

const std::string HEADER =
    "RetVal,VantrelKit,Mode,Platform,Params,SampleRateHz,MCPS,HeapUsedBytes,StackUsedBytes,TextSectionBytes,"
    "DataSectionBytes,BssSectionBytes,FrameSizeSamples,AlgorithmicLatencySamples\n";

// A report and platform list on a temporary tree, loaded for the test's lifetime; diagnostic lines collected.
struct Fixture {
    test::DiagnosticLines diag;
    test::TempDir dir;
    explicit Fixture(const std::string& rows, bool verbose = false) {
        dir.write("repo/kvblock/library_header/vantrel_kits/benchmark_results.csv", HEADER + rows);
        dir.write("repo/kvblock/zoo_benchmark/benchmark_platforms.csv",
                  "Platform,Core,MCU,ClockMHz\nA,Arm Cortex M7,X (Y),600\nB,Xtensa LX7,,\nC,RISC-V Z,,400\n");
        benchmarks::initialise(benchmarks::Locations{std::nullopt, dir.path() / "repo"}, false);
        initialise(verbose);
        diag.clear();
    }
    ~Fixture() { initialise(false); }
};

TEST(VantrelMetrics, CellsAndLatency) {
    Fixture f(
        "1,K,M,A,AI=Off,48000,150,10240,4096,,,,256,64\n"
        "-3,K,M,B,AI=Off,48000,,,,,,,256,64\n"
        "1,K,N,A,,48000,1,0,0,0,0,0,64,0\n"
        "1,K,P,A,,,1,,,,,,64,\n");
    const auto cell = lookup(std::string("K"), std::string("M"), {{"AI", "Off"}}, std::string("A"), 48000);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->ram_kb, 14);
    EXPECT_DOUBLE_EQ(*cell->buffering_ms, 256 * 1000.0 / 48000);
    EXPECT_EQ(cell->processing_samples, 256);
    EXPECT_DOUBLE_EQ(*cell->algorithmic_ms, 64 * 1000.0 / 48000);
    EXPECT_EQ(cell->latency_samples, 576);
    EXPECT_DOUBLE_EQ(*cell->latency_ms, 12.0);
    EXPECT_EQ(fmt_cell(cell).latency, "12.0 ms");
    EXPECT_EQ(fmt_cell(cell).mcps, "150 MCPS");
    EXPECT_EQ(fmt_cell(cell).ram, "14 KiB");

    const auto failed = lookup(std::string("K"), std::string("M"), {{"AI", "Off"}}, std::string("B"), 48000);
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->mcps || failed->ram_kb);
    EXPECT_EQ(fmt_cell(failed).mcps, "N/A");
    EXPECT_EQ(fmt_cell(failed).latency, "12.0 ms");
    EXPECT_EQ(fmt_cell(failed).ram, "N/A");

    const auto short_frame = lookup(std::string("K"), std::string("N"), {}, std::string("A"), 48000);
    EXPECT_EQ(fmt_latency_ms(short_frame->latency_ms), "2.67 ms");
    EXPECT_EQ(short_frame->ram_kb, 0);
    const auto no_rate = lookup(std::string("K"), std::string("P"), {}, std::string("A"));
    EXPECT_FALSE(no_rate->buffering_ms || no_rate->latency_samples || no_rate->ram_kb);
    EXPECT_EQ(no_rate->processing_samples, 64);
    EXPECT_FALSE(lookup(std::string("K"), std::string("M"), {}, std::string(""), 48000).has_value());
    EXPECT_FALSE(lookup(std::nullopt, std::string("M"), {}, std::string("A")).has_value());
}

TEST(VantrelMetrics, CompareRowsAndTexts) {
    Fixture f("1,K,M,A,,48000,150,1024,,,,,256,64\n-3,K,M,B,,48000,,,,,,,256,64\n1,K,M,C,,48000,,,,,,,256,\n", true);
    const auto rows = compare(std::string("K"), std::string("M"), {}, 48000);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].platform, "A");
    EXPECT_EQ(rows[0].label, "Arm Cortex M7 (Y)");
    EXPECT_EQ(rows[0].platform_class, "Cortex-M");
    EXPECT_DOUBLE_EQ(*rows[0].cpu_load_pct, 25.0);
    EXPECT_FALSE(rows[1].cpu_load_pct.has_value());  // no clock and no MCPS
    EXPECT_EQ(f.diag.lines().size(), 3u);            // one "[metrics] lookup" line per platform
    EXPECT_EQ(f.diag.lines()[0].rfind("[metrics] lookup 'K' / 'M' / {} @ A/48000Hz -> ", 0), 0u);
    EXPECT_TRUE(compare(std::string("K"), std::string(""), {}).empty());
    const auto other = compare(std::string("K"), std::string("Z"), {}, 48000);
    ASSERT_EQ(other.size(), 3u);
    EXPECT_FALSE(other[0].cell.has_value());
    EXPECT_EQ(other[0].label, "Arm Cortex M7 (Y)");

    // latency_of: the first cell with a latency, else the first cell, else none.
    std::vector<ComparisonRow> picked{rows[2], rows[1]};
    EXPECT_EQ(latency_of(picked)->latency_samples, 576);
    EXPECT_FALSE(latency_of({rows[2]})->latency_ms.has_value());
    EXPECT_FALSE(latency_of(other).has_value());
    EXPECT_FALSE(latency_of({}).has_value());

    const auto none = fmt_cell(std::nullopt);
    EXPECT_EQ(none.mcps + none.latency + none.ram, "N/AN/AN/A");
    const std::vector<std::pair<std::optional<double>, std::string>> ms{
        {1.3333, "1.33 ms"},  {9.999, "10.00 ms"}, {9.996, "10.00 ms"},  {10.0, "10.0 ms"},
        {42.6667, "42.7 ms"}, {0.0, "0.00 ms"},    {std::nullopt, "N/A"}};
    for (const auto& [v, text] : ms) EXPECT_EQ(fmt_latency_ms(v), text);
    MetricsCell c;
    for (const auto& [v, text] : std::vector<std::pair<double, std::string>>{{12.5, "12.5 MCPS"},
                                                                             {3.0, "3 MCPS"},
                                                                             {0.5, "0.5 MCPS"},
                                                                             {100000.0, "100000 MCPS"},
                                                                             {1000000.0, "1e+06 MCPS"}}) {
        c.mcps = v;
        EXPECT_EQ(fmt_cell(c).mcps, text);
    }
}

}  // namespace
}  // namespace kvr::vantrel_metrics
