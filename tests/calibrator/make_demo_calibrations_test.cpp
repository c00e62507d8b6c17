// The developer tool that makes the demonstration calibrations answers --help with its usage and takes no
// other option: none of these writes anything (an option is never taken for the output folder's name). Run
// for real, it remakes the shipped files line for line but for the time of making them: a change of the
// calibrator that moves a single bit of a measurement shows here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace kvr::calibrator {
namespace {

TEST(MakeDemoCalibrations, HelpAndOptionsWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        bool usage_on_stdout;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, true}, {{"-h"}, 0, true}, {{"--out"}, 2, false}, {{}, 2, false}, {{"a", "b"}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        test::TempDir cwd;
        // Run inside `cwd`, where a folder named after an option would appear.
        std::vector<std::string> args = {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh", cwd.path().string(),
                                         KVR_MAKE_DEMO_CALIBRATIONS_EXE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ChildResult r = test::run_child("/bin/sh", args);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        const std::string& usage = c.usage_on_stdout ? r.out : r.err;
        EXPECT_TRUE(usage.starts_with("usage: make_demo_calibrations <output folder>\n")) << usage;
        EXPECT_EQ(c.usage_on_stdout ? r.err : r.out, "");
        EXPECT_TRUE(cwd.listing().empty()) << testing::PrintToString(cwd.listing());
    }
}

// The file's lines without its "created" ones (the time of making, in the comment and the description).
std::string without_created(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream kept;
    for (std::string line; std::getline(in, line);) {
        if (line.find("created: ") == std::string::npos) kept << line << '\n';
    }
    return kept.str();
}

TEST(MakeDemoCalibrations, RemakesTheShippedFiles) {
    test::TempDir out;
    const test::ChildResult r = test::run_child(KVR_MAKE_DEMO_CALIBRATIONS_EXE, {out.path().string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* name : {"demonstration_pair.ziz", "demonstration_quad.ziz"}) {
        SCOPED_TRACE(name);
        const std::string shipped = without_created(std::filesystem::path(KVR_SHIPPED_ZIZ_DIR) / name);
        ASSERT_GT(shipped.size(), 10000u);
        EXPECT_TRUE(without_created(out.path() / name) == shipped) << "the remade file differs from the shipped one";
    }
}

}  // namespace
}  // namespace kvr::calibrator
