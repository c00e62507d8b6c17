// The benchmark report: CSV records, cell conversions, parameter cells, locating the report and loading it
// with its diagnostic lines; bad files cost the figures, never the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "benchmarks/benchmarks.h"
#include "benchmarks/benchmarks_internal.h"
#include "benchmarks/csv_reader.h"
#include "common/diagnostics.h"
#include "plugins/plugin_wasm.h"
#include "support/temp_dir.h"

namespace kvr::benchmarks {
namespace {

using Rec = std::vector<std::string>;

// Collects the diagnostic lines of its lifetime.
struct Lines {
    std::vector<std::string> got;
    DiagnosticSink previous;
    Lines() : previous(set_diagnostic_sink([this](std::string_view l) { got.emplace_back(l); })) {}
    ~Lines() { set_diagnostic_sink(previous); }
};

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
    EXPECT_FALSE(_to_int(O("inf")).has_value());     // no integer value: absent
    EXPECT_FALSE(_to_int(O("1e30")).has_value());    // beyond the integer range: absent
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
        EXPECT_EQ(lines.got, std::vector<std::string>{"[benchmarks] no benchmark_results.csv found"});
        EXPECT_TRUE(rows().empty());
        EXPECT_FALSE(results_path(where).has_value());
    }
    dir.write("repo/kvblock/library_header/vantrel_kits/benchmark_results.csv",
              HEADER + "1,Kit,Mode,P1,\"AI=Small,AGC=Off\",48000.0,12.5,1025,0,1,-1,n/a,256,64\n"
                       "-3,Kit,Mode,P1,AI=Small,16000,9,9,9,9,9,9,128, 32\n"
                       "1,noop,Mode,P1,,48000,1,1,1,1,1,1,1,1\n"
                       "1,NOOP,Mode,,,0,1,1,1,1,1,1,1,1\n"
                       ",Kit,,P1\n"
                       "\n"
                       ",Kit,Other\n");
    Lines lines;
    initialise(where, false);
    const auto path = dir.path() / "repo/kvblock/library_header/vantrel_kits/benchmark_results.csv";
    EXPECT_EQ(lines.got, (std::vector<std::string>{"[benchmarks] loading results CSV: " + path.string(),
                                                   "[benchmarks] loaded 4 row(s); platforms=['P1', '']"}));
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
        ASSERT_EQ(lines.got.size(), 3u);
        EXPECT_EQ(lines.got[1].rfind("[benchmarks]   Kit / Mode / {'AI': 'Small'} / P1 -> {'retval': 1, 'mcps': 12.5", 0), 0u);
    }
    dir.write("benchmark_results.csv", HEADER + "1,Caf\xE9,Mode,P1\n");
    Lines lines;
    initialise(where, false);
    ASSERT_EQ(lines.got.size(), 2u);
    EXPECT_EQ(lines.got[1].rfind("[benchmarks] couldn't read " + (dir.path() / "benchmark_results.csv").string() + ": not UTF-8", 0), 0u);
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
        const auto& [kit, mode, platform] = key;
        SCOPED_TRACE(kit + " / " + mode);
        const auto it = std::find_if(modules.begin(), modules.end(),
                                     [&](const auto& p) { return p->info().category == kit && p->info().name == mode; });
        ASSERT_NE(it, modules.end());
        for (const Measurement& m : bucket) {
            retvals.insert(m.entry.retval.value_or(0));
            for (const auto& [name, label] : m.params) {
                const auto& params = (*it)->info().params;
                const auto d = std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.name == name; });
                ASSERT_NE(d, params.end()) << name;
                EXPECT_TRUE(std::any_of(d->options.begin(), d->options.end(), [&](const auto& o) { return o.label == label; }))
                    << name << "=" << label;
            }
        }
    }
    EXPECT_EQ(retvals, (std::set<std::int64_t>{-4, -3, -1, 1}));
}

}  // namespace
}  // namespace kvr::benchmarks
