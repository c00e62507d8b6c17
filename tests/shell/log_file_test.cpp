// The diagnostic log: banner, footer, rotation to application.log.1, shut-down, a log that cannot be opened,
// and the salvage of a previous run that died (a native fault in a child program).
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "shell/logging_setup.h"
#include "shell/logging_setup_internal.h"
#include "support/child_process.h"
#include "support/data_dir.h"

namespace kvr {
namespace {

namespace ls = logging_setup;
using test::count_of;
using test::read_file;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(DiagnosticLog, BannerOpensTheLogAndTheFooterClosesIt) {
    test::DataDir dir;
    std::streambuf* cout_before = std::cout.rdbuf();
    std::FILE* stdout_before = stdout;
    ls::init_logging("1.2.3");
    std::cout << "[test] to standard output\n";
    std::fprintf(stderr, "[test] to stdio's stderr %d\n", 7);
    ls::shutdown_logging();
    ls::shutdown_logging();  // idempotent: one footer
    EXPECT_EQ(std::cout.rdbuf(), cout_before);
    EXPECT_EQ(stdout, stdout_before);

    const std::string log = read_file(dir.log());
    const auto lines = lines_of(log);
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[0], "=== Kelvarinth Vantrel Interface v1.2.3 ===");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(  started at: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("  platform:   Linux ")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("  arch:       ")) << lines[3];
    ASSERT_GT(lines[4].size(), 14u);  // the runtime line: a 14-character label, the value from column 15
    EXPECT_EQ(lines[4].substr(0, 2), "  ");
    EXPECT_EQ(lines[4][13], ' ');
    EXPECT_NE(lines[4][14], ' ');
    EXPECT_TRUE(lines[5].starts_with("  locale:     ")) << lines[5];
    EXPECT_EQ(lines[6], "  log file:   " + dir.log().string());
    EXPECT_EQ(lines[7], std::string(40, '='));
    EXPECT_NE(log.find("[test] to standard output\n"), std::string::npos);
    EXPECT_NE(log.find("[test] to stdio's stderr 7\n"), std::string::npos);
    EXPECT_EQ(count_of(log, "=== exited normally at "), 1);
    EXPECT_TRUE(
        std::regex_search(lines.back(), std::regex(R"(^=== exited normally at \d{4}-\d\d-\d\d \d\d:\d\d:\d\d ===$)")));
    EXPECT_TRUE(dir.crash_logs().empty()) << "a clean run leaves no crash log";
}

TEST(DiagnosticLog, PreviousRunSurvivesOneMoreRunAsDotOne) {
    test::DataDir dir;
    for (const char* marker : {"[run] first", "[run] second", "[run] third"}) {
        ls::init_logging("1.0");
        std::cerr << marker << std::endl;
        ls::shutdown_logging();
    }
    const std::string current = read_file(dir.log());
    const std::string previous = read_file(dir.user_dir() / "application.log.1");
    EXPECT_TRUE(current.starts_with("=== Kelvarinth Vantrel Interface v1.0 ==="));
    EXPECT_NE(current.find("[run] third"), std::string::npos);
    EXPECT_NE(previous.find("[run] second"), std::string::npos);
    EXPECT_EQ(previous.find("[run] first"), std::string::npos);
}

TEST(DiagnosticLog, ShutdownWithoutInitChangesNothing) {
    test::DataDir dir;
    std::streambuf* before = std::cerr.rdbuf();
    ls::shutdown_logging();
    EXPECT_EQ(std::cerr.rdbuf(), before);
    EXPECT_FALSE(std::filesystem::exists(dir.log()));
    EXPECT_EQ(ls::get_log_path(), dir.log());
    EXPECT_EQ(ls::log_path(), dir.log());
    EXPECT_EQ(ls::log_file_path(), dir.log());
}

TEST(DiagnosticLog, ALogThatCannotBeOpenedLeavesTheStreamsAlone) {
    test::DataDir dir;
    // The per-user folder's place is taken by a file: its directory cannot be made.
    std::ofstream(dir.user_dir()) << "not a folder";
    std::streambuf* before = std::cerr.rdbuf();
    testing::internal::CaptureStderr();
    ls::init_logging("1.0");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::cerr.rdbuf(), before);
    EXPECT_EQ(count_of(err, "[logging] couldn't open " + dir.log().string() + ": "), 1) << err;
    EXPECT_EQ(ls::get_log_path(), dir.log());
    ls::shutdown_logging();  // nothing to do
    EXPECT_EQ(std::cerr.rdbuf(), before);
}

// ---- Salvage of a previous run ----

struct SalvageCase {
    const char* name;
    std::string previous_log;
    bool salvaged;
};
void PrintTo(const SalvageCase& c, std::ostream* os) { *os << c.name; }

class PreviousRunSalvage : public testing::TestWithParam<SalvageCase> {};

TEST_P(PreviousRunSalvage, CopiesOnlyALogThatEndedInAFailure) {
    test::DataDir dir;
    std::filesystem::create_directories(dir.user_dir());
    std::ofstream(dir.log(), std::ios::binary) << GetParam().previous_log;
    // The copy is named from the previous log's last write: 2026-01-02 03:04:05 local time.
    std::tm tm{};
    tm.tm_year = 126, tm.tm_mon = 0, tm.tm_mday = 2, tm.tm_hour = 3, tm.tm_min = 4, tm.tm_sec = 5, tm.tm_isdst = -1;
    const std::time_t when = std::mktime(&tm);
    utimbuf times{when, when};
    ASSERT_EQ(utime(dir.log().c_str(), &times), 0);

    ls::init_logging("2.0");
    ls::shutdown_logging();
    const std::string log = read_file(dir.log());
    const auto salvaged = dir.user_dir() / "crash_20260102_030405.log";
    if (GetParam().salvaged) {
        ASSERT_TRUE(std::filesystem::exists(salvaged));
        EXPECT_EQ(read_file(salvaged), GetParam().previous_log);
        EXPECT_NE(log.find("[logging] previous session ended with a traceback; saved a copy of its log to " +
                           salvaged.string() + "\n"),
                  std::string::npos);
        EXPECT_FALSE(ls::crash_log_path()) << "the salvaged copy is not this run's crash log";
    } else {
        EXPECT_TRUE(dir.crash_logs().empty());
        EXPECT_EQ(log.find("previous session ended"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, PreviousRunSalvage,
    testing::Values(
        SalvageCase{"NativeFaultDump", "=== banner ===\n[x] work\n\nFatal native fault: Segmentation fault (SIGSEGV)\n",
                    true},
        SalvageCase{"Traceback", "=== banner ===\nTraceback (most recent call last):\n  File \"x\"\nerror: y\n", true},
        SalvageCase{"CrashBlockWithoutSave", "=== banner ===\n\n!!! CRASH unhandled exception\n", true},
        SalvageCase{"AlreadySavedItsOwnCopy",
                    "\n!!! CRASH unhandled exception\n[logging] crash log saved to /x/crash_1.log\n", false},
        SalvageCase{"CleanRun",
                    "=== Kelvarinth Vantrel Interface v1 ===\n=== exited normally at 2026-01-01 00:00:00 ===\n",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NativeFault, ASegfaultDumpsIntoTheLogAndTheNextStartSalvagesIt) {
    test::DataDir dir;
    const std::vector<std::pair<std::string, std::string>> env = {{"XDG_DATA_HOME", dir.root().string()}};
    const auto crashed = test::run_child(KVR_SHELL_DRIVER, {"segv"}, env);
    EXPECT_EQ(crashed.signal, SIGSEGV) << crashed.err;
    const std::string dump = read_file(dir.log());
    EXPECT_NE(dump.find("[driver] mode segv\n"), std::string::npos);
    EXPECT_NE(dump.find("\nFatal native fault: Segmentation fault (SIGSEGV)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(most recent call first):\n"), std::string::npos);
    EXPECT_NE(dump.find("main"), std::string::npos) << "the faulting thread's frames follow";
#if !defined(__SANITIZE_THREAD__)  // ThreadSanitizer holds back signals sent to a thread it is watching
    const auto other = dump.find("\nThread ", dump.find("Fatal native fault"));
    ASSERT_NE(other, std::string::npos) << "the parked thread's stack follows:\n" << dump;
    EXPECT_NE(dump.find("(most recent call first):\n", other), std::string::npos);
#endif
    EXPECT_TRUE(dir.crash_logs().empty()) << "no crash log in the run that faulted";

    const auto next = test::run_child(KVR_SHELL_DRIVER, {"plain"}, env);
    EXPECT_EQ(next.exit_code, 0) << next.err;
    const auto copies = dir.crash_logs();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_file(copies[0]), dump);
    EXPECT_NE(
        read_file(dir.log()).find("[logging] previous session ended with a traceback; saved a copy of its log to " +
                                  copies[0].string()),
        std::string::npos);
}

// The dump's header and each thread's title are whole lines however busy the log is: another thread writing
// lines to standard error (and so to the log) all the while cannot cut into them.
TEST(NativeFault, TheDumpsLinesStayWholeWhileAnotherThreadWritesToTheLog) {
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        test::DataDir dir;
        const auto crashed =
            test::run_child(KVR_SHELL_DRIVER, {"segv-chatter"}, {{"XDG_DATA_HOME", dir.root().string()}});
        EXPECT_EQ(crashed.signal, SIGSEGV) << crashed.err;
        const std::string dump = read_file(dir.log());
        // The chatter makes the log long: a failure shows the part from the first word of the header on.
        const std::string tail = dump.substr(std::min(dump.find("Fatal"), dump.size()), 4000);
        EXPECT_NE(dump.find("\nFatal native fault: Segmentation fault (SIGSEGV)\n"), std::string::npos) << tail;
        const std::regex title("^(Current thread|Thread) [0-9]+ \\(most recent call first\\):$");
        int titles = 0;
        for (const std::string& line : lines_of(dump)) titles += std::regex_match(line, title) ? 1 : 0;
        EXPECT_GE(titles, 2) << tail;
    }
}

}  // namespace
}  // namespace kvr
