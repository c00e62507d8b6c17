// Crash reports: the block, the crash log (one per run, refreshed), pruning to ten, a save that fails, the
// foreign-traceback note, thread failures through run_guarded, unraisable failures, and two reports at once.
#include <barrier>
#include <iostream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "shell/logging_setup.h"
#include "shell/logging_setup_internal.h"
#include "support/data_dir.h"

namespace kvr {
namespace {

namespace ls = logging_setup;
namespace fs = std::filesystem;
using test::count_of;
using test::read_file;

// A run with the log open for the test's life, shut down at its end.
class LoggedRun : public testing::Test {
protected:
    void SetUp() override { ls::init_logging("3.0"); }
    void TearDown() override { ls::shutdown_logging(); }
    std::string log() const { return read_file(dir_.log()); }
    test::DataDir dir_;
};

TEST_F(LoggedRun, AReportWritesOneBlockAndCopiesTheLog) {
    std::cerr << "[before] a line\n";
    const auto dest = ls::report_crash("something broke", std::make_exception_ptr(std::runtime_error("boom")));
    ASSERT_TRUE(dest);
    EXPECT_EQ(ls::crash_log_path(), dest);
    EXPECT_EQ(dest->parent_path(), dir_.user_dir());
    const std::string text = log();
    const auto block = text.find("\n\n!!! CRASH something broke\n  when:   ");
    ASSERT_NE(block, std::string::npos) << text;
    const std::string rest = text.substr(block);
    EXPECT_NE(rest.find("\n  thread: MainThread\n  fatal:  yes\nTraceback (most recent call last):\n"),
              std::string::npos)
        << rest;
    EXPECT_NE(rest.find("\nruntime_error: boom\n[logging] crash log saved to " + dest->string() + "\n"),
              std::string::npos)
        << rest;
    // The copy ends with the block; the "saved" line comes after it.
    const std::string copy = read_file(*dest);
    EXPECT_TRUE(copy.ends_with("runtime_error: boom\n")) << copy;
    EXPECT_NE(copy.find("[before] a line"), std::string::npos);

    // A second report refreshes the same crash log.
    EXPECT_EQ(ls::report_crash("again", std::make_exception_ptr(std::logic_error("twice"))), dest);
    EXPECT_EQ(count_of(log(), "[logging] crash log saved to " + dest->string()), 2);
    EXPECT_TRUE(read_file(*dest).ends_with("logic_error: twice\n"));
    EXPECT_EQ(dir_.crash_logs().size(), 1u);
}

TEST_F(LoggedRun, TheFooterReachesThisRunsCrashLog) {
    const auto dest = ls::report_crash("before quitting", std::make_exception_ptr(std::runtime_error("x")));
    ASSERT_TRUE(dest);
    ls::shutdown_logging();
    const std::string copy = read_file(*dest);
    EXPECT_NE(copy.rfind("=== exited normally at "), std::string::npos);
}

TEST_F(LoggedRun, WithoutAFailureTheBlockShowsTheCurrentStack) {
    ASSERT_TRUE(ls::report_crash("Qt fatal error: no exception here"));
    EXPECT_NE(log().find("!!! CRASH Qt fatal error: no exception here\n"), std::string::npos);
    EXPECT_NE(log().find("  fatal:  yes\nStack (no exception):\n  File \""), std::string::npos) << log();
}

TEST_F(LoggedRun, TheFailureBeingHandledIsReportedWhenNoneIsGiven) {
    try {
        throw std::out_of_range("index 9");
    } catch (...) {
        ls::report_crash("handled here");
    }
    EXPECT_NE(log().find("out_of_range: index 9\n"), std::string::npos) << log();
}

TEST_F(LoggedRun, AnUnraisableFailureIsNotFatal) {
    ls::report_unraisable("", "AudioStream destructor", std::make_exception_ptr(std::runtime_error("freed twice")));
    ls::report_unraisable("Exception in stream close", "", std::make_exception_ptr(std::runtime_error("again")));
    const std::string text = log();
    EXPECT_NE(text.find("!!! CRASH unraisable exception (Exception ignored in: AudioStream destructor)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("!!! CRASH unraisable exception (Exception in stream close)\n"), std::string::npos) << text;
    EXPECT_EQ(count_of(text, "  fatal:  no (the app keeps running)\n"), 2);
}

TEST_F(LoggedRun, AThreadThatThrowsIsReportedUnderItsName) {
    std::thread([] { ls::run_guarded("Worker-7", [] { throw std::runtime_error("worker failed"); }); }).join();
    std::thread([] { ls::run_guarded("", [] { throw 42; }); }).join();
    std::thread([] { ls::run_guarded("Quiet", [] {}); }).join();
    const std::string text = log();
    EXPECT_NE(text.find("!!! CRASH unhandled exception in thread 'Worker-7'\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  thread: Worker-7\n  fatal:  yes\nTraceback (most recent call last):\n"), std::string::npos);
    EXPECT_NE(text.find("runtime_error: worker failed\n"), std::string::npos);
    EXPECT_NE(text.find("!!! CRASH unhandled exception in thread '?'\n"), std::string::npos);
    EXPECT_NE(text.find("\nint\n"), std::string::npos) << "a thrown non-exception is named by its type";
    EXPECT_EQ(text.find("'Quiet'"), std::string::npos);
    EXPECT_EQ(dir_.crash_logs().size(), 1u);
}

TEST_F(LoggedRun, AForeignTracebackMakesOneNote) {
    std::cerr << "Traceback (most recent call last):\n  File \"plugin\"\nValueError: bad\n" << std::flush;
    const auto dest = ls::crash_log_path();
    ASSERT_TRUE(dest);
    std::fprintf(stderr, "Traceback (most recent call last):\n  a second one\n");
    std::cout << "Traceback (most recent call last): a third, on standard output\n";
    const std::string text = log();
    EXPECT_EQ(
        count_of(
            text,
            "!!! CRASH a traceback was printed above by another component (it did not pass through the crash hooks)\n"),
        1)
        << text;
    EXPECT_EQ(count_of(text, "[logging] crash log saved to "), 1);
    EXPECT_EQ(dir_.crash_logs().size(), 1u);
    EXPECT_TRUE(read_file(*dest).ends_with("(it did not pass through the crash hooks)\n"));
}

TEST_F(LoggedRun, TwoSimultaneousReportsLandWhole) {
    std::barrier start(2);
    auto reporter = [&](std::string what) {
        ls::run_guarded("reporter-" + what, [&] {
            start.arrive_and_wait();
            ls::report_crash(what, std::make_exception_ptr(std::runtime_error("failure " + what)), false);
        });
    };
    std::thread a(reporter, "A"), b(reporter, "B");
    a.join();
    b.join();
    const std::string text = log();
    for (const std::string what : {"A", "B"}) {
        const auto at = text.find("\n!!! CRASH " + what + "\n");
        ASSERT_NE(at, std::string::npos) << text;
        const auto end = text.find("runtime_error: failure " + what + "\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string block = text.substr(at, end - at);
        EXPECT_EQ(block.find("!!! CRASH", 2), std::string::npos) << "another block cut into " << what << ":\n" << block;
        EXPECT_NE(block.find("  thread: reporter-" + what + "\n  fatal:  no (the app keeps running)\n"),
                  std::string::npos);
    }
    EXPECT_EQ(dir_.crash_logs().size(), 1u);
}

// ---- Crash logs without a run ----

TEST(CrashLog, AReportBeforeTheLogOpensSavesTheBlockAlone) {
    test::DataDir dir;
    testing::internal::CaptureStderr();
    const auto dest = ls::report_crash("early", std::make_exception_ptr(std::runtime_error("too soon")));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(dest);
    const std::string copy = read_file(*dest);
    EXPECT_TRUE(copy.starts_with("\n!!! CRASH early\n  when:   ")) << copy;
    EXPECT_TRUE(copy.ends_with("runtime_error: too soon\n"));
    EXPECT_NE(err.find(copy + "[logging] crash log saved to " + dest->string() + "\n"), std::string::npos) << err;
}

struct PruneCase {
    const char* name;
    int existing;
    int remaining;
};
void PrintTo(const PruneCase& c, std::ostream* os) { *os << c.name; }

class CrashLogPruning : public testing::TestWithParam<PruneCase> {};

TEST_P(CrashLogPruning, KeepsTheTenNewest) {
    test::DataDir dir;
    fs::create_directories(dir.user_dir());
    for (int i = 0; i < GetParam().existing; ++i)
        std::ofstream(dir.user_dir() /
                      ("crash_2000010" + std::to_string(i % 10) + "_00000" + std::to_string(i / 10) + ".log"))
            << i;
    std::ofstream(dir.user_dir() / "crash_notes.txt") << "not a crash log";
    ls::init_logging("1");
    const auto dest = ls::report_crash("prune", std::make_exception_ptr(std::runtime_error("x")));
    ls::shutdown_logging();
    ASSERT_TRUE(dest);
    const auto logs = dir.crash_logs();
    EXPECT_EQ(static_cast<int>(logs.size()), GetParam().remaining);
    EXPECT_EQ(logs.back(), *dest) << "the new crash log is the newest";
    // The oldest is pruned only when the new one makes eleven or more.
    EXPECT_EQ(fs::exists(dir.user_dir() / "crash_20000100_000000.log"), GetParam().existing < 10);
    EXPECT_TRUE(fs::exists(dir.user_dir() / "crash_notes.txt"));
}

INSTANTIATE_TEST_SUITE_P(Counts, CrashLogPruning,
                         testing::Values(PruneCase{"FiveKept", 5, 6}, PruneCase{"NineKept", 9, 10},
                                         PruneCase{"EleventhPrunesOldest", 10, 10}, PruneCase{"ManyPruned", 14, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrashLog, ASaveThatFailsSaysSoAndReturnsNothing) {
    test::DataDir dir;
    ls::init_logging("1");
    // Every name the next seconds could give is taken by a folder.
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s < 30; ++s) fs::create_directories(ls::_crash_log_name(now + s) / "occupied");
    const auto dest = ls::report_crash("cannot save", std::make_exception_ptr(std::runtime_error("x")));
    ls::shutdown_logging();
    EXPECT_FALSE(dest);
    const std::string text = read_file(dir.log());
    const auto block = text.find("!!! CRASH cannot save");
    const auto failed = text.find("[logging] couldn't write " + dir.user_dir().string() + "/crash_");
    ASSERT_NE(block, std::string::npos);
    ASSERT_NE(failed, std::string::npos) << text;
    EXPECT_LT(block, failed);
    EXPECT_EQ(text.find("[logging] crash log saved to "), std::string::npos);
}

}  // namespace
}  // namespace kvr
