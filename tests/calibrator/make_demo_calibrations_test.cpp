// The developer tool that makes the demonstration calibrations answers --help with its usage and takes no
// other option: none of these writes anything (an option is never taken for the output folder's name).
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kvr::calibrator
