// The entry function: run's result is the exit status; an escaping failure is reported as "unhandled
// exception in main()" and gives 1; when the report fails, both tracebacks go to standard error.
#include <stdexcept>

#include <gtest/gtest.h>

#include "shell/entry.h"
#include "support/data_dir.h"

namespace kvr {
namespace {

using test::count_of;

struct Recorded {
    std::vector<std::string> titles;
    std::vector<bool> fatal;
    std::string failure;
};

shell::EntrySteps steps_with(Recorded& rec, std::function<void()> set_up, std::function<int()> run) {
    return {std::move(set_up),
            std::move(run),
            [&rec](const std::string& what, std::exception_ptr exc, bool fatal) {
                rec.titles.push_back(what);
                rec.fatal.push_back(fatal);
                try {
                    std::rethrow_exception(exc);
                } catch (const std::exception& e) {
                    rec.failure = e.what();
                }
                return std::optional<std::filesystem::path>();
            },
            {}};
}

TEST(Entry, RunsResultIsTheExitStatus) {
    Recorded rec;
    bool set_up = false;
    EXPECT_EQ(shell::program_main(steps_with(
                  rec, [&] { set_up = true; }, [] { return 0; })),
              0);
    EXPECT_EQ(shell::program_main(steps_with(
                  rec, [] {}, [] { return 7; })),
              7);
    EXPECT_TRUE(set_up);
    EXPECT_TRUE(rec.titles.empty());
}

TEST(Entry, AFailureInSetUpOrRunIsReportedAndGivesOne) {
    for (const bool in_set_up : {true, false}) {
        Recorded rec;
        bool ran = false;
        const int status = shell::program_main(steps_with(
            rec,
            [&] {
                if (in_set_up) throw std::runtime_error("set-up failed");
            },
            [&]() -> int {
                ran = true;
                throw std::runtime_error("run failed");
            }));
        EXPECT_EQ(status, 1);
        EXPECT_EQ(ran, !in_set_up) << "nothing runs after a failed set-up";
        ASSERT_EQ(rec.titles.size(), 1u);
        EXPECT_EQ(rec.titles[0], "unhandled exception in main()");
        EXPECT_TRUE(rec.fatal[0]);
        EXPECT_EQ(rec.failure, in_set_up ? "set-up failed" : "run failed");
    }
}

TEST(Entry, WhenTheReportFailsBothTracebacksGoToStandardError) {
    shell::EntrySteps steps{[] { throw std::runtime_error("first failure"); },
                            [] { return 0; },
                            [](const std::string&, std::exception_ptr, bool) -> std::optional<std::filesystem::path> {
                                throw std::logic_error("report failure");
                            },
                            {}};
    testing::internal::CaptureStderr();
    const int status = shell::program_main(steps);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(count_of(err, "Traceback (most recent call last):\n"), 2) << err;
    const auto first = err.find("runtime_error: first failure\n");
    const auto second = err.find("logic_error: report failure\n");
    ASSERT_NE(first, std::string::npos) << err;
    ASSERT_NE(second, std::string::npos) << err;
    EXPECT_LT(first, second);
}

TEST(Entry, TheDefaultReportSavesACrashLogBeforeAnyLogExists) {
    test::DataDir dir;
    testing::internal::CaptureStderr();
    const int status =
        shell::program_main({[] { throw std::runtime_error("module set-up failed"); }, [] { return 0; }, {}, {}});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    const auto logs = dir.crash_logs();
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = test::read_file(logs[0]);
    EXPECT_NE(text.find("!!! CRASH unhandled exception in main()\n"), std::string::npos) << text;
    EXPECT_NE(text.find("runtime_error: module set-up failed\n"), std::string::npos);
}

}  // namespace
}  // namespace kvr
