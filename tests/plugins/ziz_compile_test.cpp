// Generated .ziz files compile with the system C compiler against the C header, and the program built from
// one holds exactly the record's values (float bit patterns, strings, channel maps, sub-structs).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "plugins/ziz_calib.h"
#include "support/temp_dir.h"
#include "ziz_test_support.h"

namespace {

using namespace kvr::ziz_calib;

std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "<popen failed>";
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    if (status != 0) out += "\n<exit status " + std::to_string(status) + ">";
    return out;
}

std::string sh_quote(const std::string& s) {
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

TEST(ZizCompile, GeneratedFilesCompileAndHoldTheRecord) {
    const kvr::test::TempDir temp;
    const std::filesystem::path& dir = temp.path();

    std::vector<Calibration> records;
    std::uint32_t seed = 100;
    for (const int m : {2, 3, 4, 6, 8}) records.push_back(ziz_test::make_calibration(m, 32, seed++));
    ziz_test::Options bare;
    bare.optional_arrays = bare.wind = bare.front = bare.tuning = false;
    bare.description.clear();
    records.push_back(ziz_test::make_calibration(1, 64, seed++, bare));
    records.back().name = "Caf\xC3\xA9 \"quoted\" \\ */ 2024";
    records.push_back(ziz_test::make_calibration(2, 32, seed++));
    records.back().front = Front{1, {}, FloatArray(), std::nullopt};

    const std::string source = std::string(KVR_TEST_SOURCE_DIR);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Calibration& cal = records[i];
        const std::string file = "cal" + std::to_string(i) + ".ziz";
        write(cal, dir / file);
        const auto exe = dir / ("harness" + std::to_string(i));
        const std::string compile =
            sh_quote(KVR_TEST_C_COMPILER) + " -std=c11 -Wall -Wno-unused-const-variable -Werror -o " +
            sh_quote(exe.string()) + " -I" + sh_quote(dir.string()) + " -I" + sh_quote(source + "/kits") + " -I" +
            sh_quote(source + "/tests/plugins") + " '-DZIZ_FILE=\"" + file +
            "\"' -DZIZ_SYMBOL=" + "kvblock_generalized_beamformer_calib_" + c_identifier(cal.name) + " " +
            sh_quote(source + "/tests/plugins/ziz_compile_harness.c") + " 2>&1";
        const std::string diagnostics = run(compile);
        ASSERT_EQ(diagnostics, "") << cal.name;
        EXPECT_EQ(run(sh_quote(exe.string())), ziz_test::expected_description(cal, true)) << cal.name;
    }
}

}  // namespace
