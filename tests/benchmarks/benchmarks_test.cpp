// The benchmark report: CSV records, cell conversions, parameter cells, locating the report and loading it
// with its diagnostic lines; bad files cost the figures, never the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "benchmarks/benchmark_platforms.h"
#include "benchmarks/benchmark_platforms_internal.h"
#include "benchmarks/benchmarks.h"
#include "benchmarks/benchmarks_internal.h"
#include "benchmarks/csv_reader.h"
#include "common/diagnostics.h"
#include "plugins/plugin_wasm.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

namespace kvr::benchmarks {
namespace {

using Rec = std::vector<std::string>;

using Lines = test::DiagnosticLines;

const std::string HEADER =
    "RetVal,VantrelKit,Mode,Platform,Params,SampleRateHz,MCPS,HeapUsedBytes,StackUsedBytes,TextSectionBytes,"
    "DataSectionBytes,BssSectionBytes,FrameSizeSamples,AlgorithmicLatencySamples\n";

TEST(BenchmarksCsv, Records) {
    EXPECT_EQ(read_csv("a,b\r\nc,\"d,e\"\n\n\"x\"\"y\",\"line\r\nbreak\"\rlast"),
              (std::vector<Rec>{{"a", "b"}, {"c", "d,e"}, {}, {"x\"y", "line\r\nbreak"}, {"last"}}));
    EXPECT_EQ(read_csv("a,\n,"), (std::vector<Rec>{{"a", ""}, {"", ""}}));
    EXPECT_EQ(read_csv("\"\""), (std::vector<Rec>{{""}}));
    EXPECT_TRUE(read_csv("").empty());
    EXPECT_EQ(read_csv("\xEF\xBB\xBFPlatform,X")[0][0], "\xEF\xBB\xBFPlatform");  // a BOM stays in the first name
}

TEST(BenchmarksCells, Conversions) {
    using O = std::optional<std::string>;
    EXPECT_EQ(_to_int(O("1")), 1);
    EXPECT_EQ(_to_int(O("1.0")), 1);
    EXPECT_EQ(_to_int(O(" 1 ")), 1);
    EXPECT_EQ(_to_int(O("1e3")), 1000);
    EXPECT_EQ(_to_int(O("-0.5")), 0);
    EXPECT_EQ(_to_int(O("48000.0")), 48000);
    EXPECT_FALSE(_to_int(O("inf")).has_value());   // no integer value: absent
    EXPECT_FALSE(_to_int(O("1e30")).has_value());  // beyond the integer range: absent
    EXPECT_FALSE(_to_int(std::nullopt).has_value());
    EXPECT_FALSE(_to_float(O("NaN")).has_value());
    EXPECT_FALSE(_to_float(O("n/a")).has_value());
    EXPECT_FALSE(_to_float(O("1,5")).has_value());
    EXPECT_FALSE(_to_float(O("0x10")).has_value());
    EXPECT_EQ(_to_float(O("12.5")), 12.5);
    EXPECT_EQ(_to_float(O("-Infinity")), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(_nonneg_int(O("0")), 0);
    EXPECT_FALSE(_nonneg_int(O("-1")).has_value());
    EXPECT_EQ(_nonneg_int(O(" 256 ")), 256);
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> kb{
        {"0", 0}, {"1", 1}, {"1024", 1}, {"1025", 2}, {"1536.7", 2}, {"-1", std::nullopt}, {"n/a", std::nullopt}};
    for (const auto& [text, want] : kb) EXPECT_EQ(_bytes_to_kb(text), want) << text;
}

TEST(BenchmarksCells, ParseParams) {
    const std::vector<std::pair<std::string, Params>> cases{
        {"", {}},
        {"AI = Small", {{"AI", "Small"}}},
        {"AI=Small,Large", {{"AI", "Small,Large"}}},
        {"AI=Small, Large", {{"AI", "Small, Large"}}},
        {"Large,AI=Small", {{"AI", "Small"}}},
        {"AI=Small=2", {{"AI", "Small=2"}}},
        {"AGC=On,AGC=Off", {{"AGC", "Off"}}},
        {"AI=Small,AGC=Off", {{"AI", "Small"}, {"AGC", "Off"}}},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(parse_params(text), want) << text;
    EXPECT_TRUE(parse_params(std::nullopt).empty());
}

TEST(BenchmarksReport, LoadsRowsAndSaysSo) {
    test::TempDir dir;
    const Locations where{dir.path() / "bundle", dir.path() / "repo"};
    {
        Lines lines;
        initialise(where, false);
        EXPECT_EQ(lines.lines(), (std::vector<std::string>{"[benchmarks] no benchmark_results.csv found",
                                                           "[benchmarks] loaded 0 platform row(s)"}));
        EXPECT_TRUE(rows().empty());
        EXPECT_FALSE(results_path(where).has_value());
    }
    dir.write("repo/kvblock/library_header/vantrel_kits/benchmark_results.csv",
              HEADER +
                  "1,Kit,Mode,P1,\"AI=Small,AGC=Off\",48000.0,12.5,1025,0,1,-1,n/a,256,64\n"
                  "-3,Kit,Mode,P1,AI=Small,16000,9,9,9,9,9,9,128, 32\n"
                  "1,noop,Mode,P1,,48000,1,1,1,1,1,1,1,1\n"
                  "1,NOOP,Mode,,,0,1,1,1,1,1,1,1,1\n"
                  ",Kit,,P1\n"
                  "\n"
                  ",Kit,Other\n");
    Lines lines;
    initialise(where, false);
    const auto path = dir.path() / "repo/kvblock/library_header/vantrel_kits/benchmark_results.csv";
    EXPECT_EQ(lines.lines(), (std::vector<std::string>{"[benchmarks] loading results CSV: " + path.string(),
                                                       "[benchmarks] loaded 4 row(s); platforms=['P1', '']",
                                                       "[benchmarks] loaded 0 platform row(s)"}));
    const auto& bucket = rows().at({"Kit", "Mode", "P1"});
    ASSERT_EQ(bucket.size(), 2u);
    const Entry& passed = bucket[0].entry;
    EXPECT_EQ(passed.retval, 1);
    EXPECT_EQ(passed.mcps, 12.5);
    EXPECT_EQ(passed.heap_kb, 2);
    EXPECT_EQ(passed.stack_kb, 0);
    EXPECT_EQ(passed.text_kb, 1);
    EXPECT_FALSE(passed.data_kb.has_value());
    EXPECT_FALSE(passed.bss_kb.has_value());
    EXPECT_EQ(passed.sample_rate_hz, 48000);
    EXPECT_EQ(bucket[0].params, (Params{{"AI", "Small"}, {"AGC", "Off"}}));
    const Entry& failed = bucket[1].entry;
    EXPECT_EQ(failed.retval, -3);
    EXPECT_FALSE(failed.mcps.has_value() || failed.heap_kb.has_value());
    EXPECT_EQ(failed.frame_size_samples, 128);
    EXPECT_EQ(failed.algorithmic_latency_samples, 32);
    const auto& noop_caps = rows().at({"NOOP", "Mode", ""});
    EXPECT_FALSE(noop_caps[0].sample_rate_hz.has_value());  // 0 Hz reads as absent
    const auto& short_row = rows().at({"Kit", "Other", ""});
    EXPECT_FALSE(short_row[0].entry.retval.has_value());
    EXPECT_TRUE(short_row[0].params.empty());
    EXPECT_EQ(result_platforms(), (std::vector<std::string>{"P1", ""}));

    // The copy beside the executable wins; a folder of that name does not count.
    std::filesystem::create_directories(dir.path() / "bundle/benchmark_results.csv");
    EXPECT_EQ(results_path(where), path);
    std::filesystem::remove(dir.path() / "bundle/benchmark_results.csv");
    dir.write("bundle/benchmark_results.csv", HEADER);
    EXPECT_EQ(results_path(where), dir.path() / "bundle/benchmark_results.csv");
}

TEST(BenchmarksReport, VerboseLinesAndUnreadableReports) {
    test::TempDir dir;
    const Locations where{dir.path(), dir.path() / "repo"};
    dir.write("benchmark_results.csv", HEADER + "1,Kit,Mode,P1,AI=Small,48000,12.5,0,0,0,0,0,256,64\n");
    {
        Lines lines;
        initialise(where, true);
        ASSERT_EQ(lines.lines().size(), 4u);
        EXPECT_EQ(
            lines.lines()[1].rfind("[benchmarks]   Kit / Mode / {'AI': 'Small'} / P1 -> {'retval': 1, 'mcps': 12.5", 0),
            0u);
    }
    dir.write("benchmark_results.csv", HEADER + "1,Caf\xE9,Mode,P1\n");
    Lines lines;
    initialise(where, false);
    ASSERT_EQ(lines.lines().size(), 3u);
    EXPECT_EQ(lines.lines()[1].rfind(
                  "[benchmarks] couldn't read " + (dir.path() / "benchmark_results.csv").string() + ": not UTF-8", 0),
              0u);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(result_platforms().empty());
}

}  // namespace
}  // namespace kvr::benchmarks

namespace kvr::benchmarks {
namespace {

// The shipped report names real interfaces of the shipped kit module and real option labels, so real tracks
// find rows.
TEST(BenchmarksShippedReport, NamesShippedInterfacesAndLabels) {
    Lines lines;
    initialise(Locations{std::nullopt, KVR_TEST_SOURCE_DIR}, false);
    ASSERT_GE(rows().size(), 6u);
    const auto modules = plugin_wasm::load_plugins(KVR_TEST_KIT_MODULE);
    std::set<std::int64_t> retvals;
    for (const auto& [key, bucket] : rows()) {
        const auto& [row_kit, row_mode, platform] = key;
        // Plain names for what the lambdas below capture: clang 14 lets no lambda capture a structured binding.
        const std::string& kit = row_kit;
        const std::string& mode = row_mode;
        SCOPED_TRACE(kit + " / " + mode);
        const auto it = std::find_if(modules.begin(), modules.end(), [&](const auto& p) {
            return p->info().category == kit && p->info().name == mode;
        });
        ASSERT_NE(it, modules.end());
        for (const Measurement& m : bucket) {
            retvals.insert(m.entry.retval.value_or(0));
            for (const auto& param : m.params) {
                const std::string& name = param.first;
                const std::string& label = param.second;
                const auto& params = (*it)->info().params;
                const auto d =
                    std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.name == name; });
                ASSERT_NE(d, params.end()) << name;
                EXPECT_TRUE(
                    std::any_of(d->options.begin(), d->options.end(), [&](const auto& o) { return o.label == label; }))
                    << name << "=" << label;
            }
        }
    }
    EXPECT_EQ(retvals, (std::set<std::int64_t>{-4, -3, -1, 1}));
}

}  // namespace
}  // namespace kvr::benchmarks

namespace kvr::benchmarks {
namespace {

TEST(BenchmarkPlatforms, ClassesChipsAndLabels) {
    const std::vector<std::pair<std::string, std::string>> classes{{"", ""},
                                                                   {"   ", ""},
                                                                   {"Arm Cortex M55 HE", "Cortex-M"},
                                                                   {"Arm Cortex A78 prime", "Cortex-A"},
                                                                   {"Arm Cortex m7", "Cortex-M"},
                                                                   {"Xtensa HiFi 5s", "Xtensa HiFi"},
                                                                   {"Xtensa Fusion F1", "Xtensa HiFi"},
                                                                   {"Xtensa LX7", "Xtensa LX"},
                                                                   {"RISC-V Hazard3", "RISC-V"},
                                                                   {"arm Cortex M7", "arm"},
                                                                   {"Arm M7", "Arm"},
                                                                   {"Xtensa", "Xtensa"}};
    for (const auto& [core, cls] : classes) EXPECT_EQ(core_class(core), cls) << core;
    const std::vector<std::pair<std::string, std::string>> chips{
        {"NXP i.MX RT1062 (MIMXRT1062DVL6A)", "MIMXRT1062DVL6A"},
        {"Raspberry Pi RP2350A", "Raspberry Pi RP2350A"},
        {"-", ""},
        {"  ", ""},
        {"A (B) (C)", "C"},
        {"Chip(X)", "Chip(X)"},
        {"Chip ()", ""}};
    for (const auto& [mcu, chip] : chips) EXPECT_EQ(_exact_chip(mcu), chip) << mcu;
}

TEST(BenchmarkPlatforms, OrderLabelsDetailsAndClocks) {
    test::TempDir dir;
    const Locations where{dir.path() / "bundle", dir.path() / "repo"};
    dir.write("repo/kvblock/library_header/vantrel_kits/benchmark_results.csv",
              HEADER + "1,Kit,Mode,C\n1,Kit,Mode,D\n1,Kit,Mode,A\n1,Kit,Mode,\n");
    dir.write("repo/kvblock/zoo_benchmark/benchmark_platforms.csv",
              "MCU,Platform,Core,ClockMHz,Board\n"
              "NXP i.MX RT1062 (MIMXRT1062DVL6A),A,Arm Cortex M7,600,EVK\n"
              ",B,Xtensa LX7,240,\n"
              "-,C,Arm Cortex M55 HE, 600.5 ,\n"
              "X,A,Arm Cortex M7,NaN,Board 2\n"
              ",,Arm,1,\n");
    Lines lines;
    initialise(where, false);
    EXPECT_EQ(lines.lines().back(), "[benchmarks] loaded 3 platform row(s)");
    EXPECT_EQ(lines.lines()[lines.lines().size() - 2],
              "[benchmarks] loading platforms CSV: " +
                  (dir.path() / "repo/kvblock/zoo_benchmark/benchmark_platforms.csv").string());
    EXPECT_EQ(chipsets(), (std::vector<std::string>{"A", "C", "D", ""}));
    EXPECT_EQ(chipset_label("A"), "Arm Cortex M7 (X)");  // the later line of A wins, at A's first place
    EXPECT_EQ(chipset_label("C"), "Arm Cortex M55 HE");
    EXPECT_EQ(chipset_label("D"), "D");
    EXPECT_EQ(chipset_label(""), "");
    EXPECT_EQ(platform_class("A"), "Cortex-M");
    EXPECT_EQ(platform_class("D"), "");
    EXPECT_EQ(platform_details("A"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"MCU", "X"}, {"Core", "Arm Cortex M7"}, {"ClockMHz", "NaN"}, {"Board", "Board 2"}}));
    EXPECT_TRUE(platform_details("D").empty());
    EXPECT_FALSE(clock_mhz("A").has_value());
    EXPECT_EQ(clock_mhz("C"), 600.5);
    EXPECT_FALSE(clock_mhz("D").has_value());

    // The copy beside the executable wins; a byte-order mark before Platform leaves the list empty.
    dir.write("bundle/benchmark_platforms.csv", "\xEF\xBB\xBFPlatform,Core\nA,Arm Cortex A53\n");
    initialise(where, false);
    EXPECT_EQ(lines.lines().back(), "[benchmarks] loaded 0 platform row(s)");
    EXPECT_EQ(chipsets(), (std::vector<std::string>{"C", "D", "A", ""}));
}

TEST(BenchmarkPlatforms, ShippedListCoversTheReportsPlatforms) {
    Lines lines;
    initialise(Locations{std::nullopt, KVR_TEST_SOURCE_DIR}, false);
    std::set<std::string> classes;
    for (const auto& id : chipsets()) {
        EXPECT_NE(chipset_label(id), id) << id;
        classes.insert(platform_class(id));
    }
    EXPECT_TRUE(classes.count("Cortex-M") && classes.count("Cortex-A") && classes.count("Xtensa HiFi") &&
                classes.count("Xtensa LX") && classes.count("RISC-V"));
    EXPECT_EQ(chipset_label("STM32H743"), "Arm Cortex M7 (STM32H743ZIT6)");
    EXPECT_FALSE(clock_mhz("Simulator").has_value());  // reported, but no clock: no CPU share
    const auto ids = chipsets();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Simulator"), ids.end());
}

}  // namespace
}  // namespace kvr::benchmarks

namespace kvr::benchmarks {
namespace {

TEST(BenchmarkRows, TheWorkedExampleAndLabels) {
    test::TempDir dir;
    dir.write("repo/kvblock/library_header/vantrel_kits/benchmark_results.csv",
              HEADER +
                  "1,K,M,P,\"AI=Small,AGC=Off\",48000,1\n"
                  "1,K,M,P,\"AI=Medium,AGC=Off\",48000,2\n"
                  "1,K,M,P,\"AI=Medium,AGC=Off,Beam=0\",48000,3\n"
                  "1,K,M,Q,\"AI=Small\",,4\n"
                  "1,K,M,Q,\"AI=Medium\",16000,5\n");
    Lines lines;
    initialise(Locations{std::nullopt, dir.path() / "repo"}, false);
    EXPECT_EQ(_discriminating("K", "M"), (std::set<std::string>{"AI"}));
    auto mcps = [](const Entry* e) { return e ? e->mcps : std::optional<double>(-1.0); };
    struct Case {
        Params params;
        std::optional<std::int64_t> rate;
        std::string platform;
        std::optional<double> want;
    };
    const std::vector<Case> cases{
        {{{"AI", "Medium"}, {"AGC", "On"}}, 48000, "P", 2.0},
        {{{"AI", "Small"}, {"Beam", "30"}}, std::nullopt, "P", 1.0},
        {{{"AI", "Small"}}, 16000, "P", -1.0},
        {{{"AGC", "Off"}}, 48000, "P", -1.0},
        {{{"AI", "Large"}}, 48000, "P", -1.0},
        {{{"AI", "Small"}}, 0, "P", 1.0},
        {{{"AI", "Small"}}, 16000, "Q", 4.0},  // a row without a rate passes every rate test
        {{{"AI", "Medium"}}, 16000, "Q", 5.0},
        {{{"AI", "Medium"}}, 16000, "R", -1.0},  // a platform without rows
    };
    for (const Case& c : cases) EXPECT_EQ(mcps(row("K", "M", c.params, c.platform, c.rate)), c.want) << c.platform;
    EXPECT_EQ(mcps(row("K", "Other", {}, "P", 48000)), -1.0);

    EXPECT_TRUE(_same_label("0", "0.0"));
    EXPECT_TRUE(_same_label("Off", "Off"));
    EXPECT_FALSE(_same_label("Off", "off"));
    EXPECT_FALSE(_same_label("", "0"));
    EXPECT_TRUE(_same_label("1", "1.0000000005"));
    EXPECT_TRUE(_same_label("2000000000", "2000000001"));
    EXPECT_FALSE(_same_label("1", "1.00001"));
    EXPECT_TRUE(_same_label("inf", "Infinity"));
    EXPECT_FALSE(_same_label("inf", "1e308"));
}

}  // namespace
}  // namespace kvr::benchmarks
