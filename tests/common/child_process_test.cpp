// Child processes that end with their work: how a child ended, its whole group killed at the deadline and on a
// cancel (what it started too), the address-space limit it and its own children run under, a forked body, and a
// signal that ends the program killing the group before the program ends, with the folder of its work removed.
#include "common/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "common/signal_cleanup.h"
#include "support/temp_dir.h"

namespace kvr::child_process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const SH = "/bin/sh";

std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls `condition` until it holds or a generous deadline passes.
bool wait_until(const std::function<bool()>& condition, std::chrono::seconds timeout = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Whether process `pid` is gone (a zombie that init has not reaped yet counts as gone).
bool gone(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The pid a shell script wrote to `file` once it has written it.
pid_t pid_written_to(const fs::path& file) {
    pid_t pid = 0;
    EXPECT_TRUE(wait_until([&] {
        std::ifstream in(file);
        return static_cast<bool>(in >> pid) && pid > 0;
    }));
    return pid;
}

TEST(ChildProcess, SaysHowTheChildEnded) {
    test::TempDir dir;
    const struct {
        const char* script;
        End end;
        int code;
    } rows[] = {{"exit 0", End::Exited, 0}, {"exit 3", End::Exited, 3}, {"kill -9 $$", End::Signalled, SIGKILL}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        Child child = Child::spawn({SH, "-c", row.script}, current_environment(), {}, {});
        const Ended ended = child.wait();
        EXPECT_EQ(ended.end, row.end);
        EXPECT_EQ(ended.code, row.code);
    }
    // Standard output and error go to their files; the environment given is the child's whole environment.
    Child child =
        Child::spawn({SH, "-c", "echo \"$KVR_PROBE\"; echo err >&2"}, {"KVR_PROBE=given"}, dir / "out", dir / "err");
    EXPECT_EQ(child.wait().end, End::Exited);
    EXPECT_EQ(slurp(dir / "out"), "given\n");
    EXPECT_EQ(slurp(dir / "err"), "err\n");
    // A program that cannot be run ends with 127.
    Child missing = Child::spawn({(dir / "no such program").string()}, current_environment(), {}, {});
    const Ended ended = missing.wait();
    EXPECT_EQ(ended.end, End::Exited);
    EXPECT_EQ(ended.code, 127);
}

TEST(ChildProcess, TheDeadlineAndACancelKillTheWholeGroup) {
    test::TempDir dir;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "deadline");
        const fs::path pid_file = dir / (cancel ? "cancel.pid" : "deadline.pid");
        // The child starts a grandchild that would outlive it, and waits.
        Child child = Child::spawn({SH, "-c", "sleep 300 & echo $! > '" + pid_file.string() + "'; wait"},
                                   current_environment(), {}, {});
        const pid_t grandchild = pid_written_to(pid_file);
        ASSERT_GT(grandchild, 0);
        EXPECT_EQ(::getpgid(grandchild), child.pid()) << "a group of its own, its children in it";
        std::atomic<bool> flag{false};
        std::jthread canceller;
        Limits limits;
        if (cancel) {
            limits.cancel = &flag;
            canceller = std::jthread([&flag] {
                std::this_thread::sleep_for(50ms);
                flag.store(true);
            });
        } else {
            limits.deadline = std::chrono::steady_clock::now() + 100ms;
        }
        const Ended ended = child.wait(limits);
        EXPECT_EQ(ended.end, cancel ? End::Cancelled : End::TimedOut);
        EXPECT_TRUE(wait_until([&] { return gone(grandchild); })) << "the grandchild outlived the work";
    }
}

TEST(ChildProcess, AChildNotWaitedForEndsWithItsOwner) {
    test::TempDir dir;
    pid_t pid = 0;
    {
        Child child = Child::spawn({SH, "-c", "sleep 300"}, current_environment(), {}, {});
        pid = child.pid();
    }
    EXPECT_TRUE(wait_until([&] { return gone(pid); }));
}

TEST(ChildProcess, TheAddressSpaceLimitHoldsForTheChildAndWhatItStarts) {
    test::TempDir dir;
    const std::uint64_t limit = std::uint64_t{512} << 20;
    // `ulimit -v` of a shell the child starts reads its inherited limit in KiB.
    Child child = Child::spawn({SH, "-c", "sh -c 'ulimit -v'"}, current_environment(), dir / "out", {},
                               {.address_space_bytes = limit});
    EXPECT_EQ(child.wait().end, End::Exited);
    EXPECT_EQ(slurp(dir / "out"), std::to_string(limit >> 10) + "\n");
}

TEST(ChildProcess, AForkedBodyRunsInTheChild) {
    test::TempDir dir;
    struct Args {
        int code;
    } args{7};
    Child child = Child::fork([](void* a) { ::_exit(static_cast<Args*>(a)->code); }, &args);
    const Ended ended = child.wait();
    EXPECT_EQ(ended.end, End::Exited);
    EXPECT_EQ(ended.code, 7);
    // A body that never returns is ended at the deadline.
    Child stuck = Child::fork(
        [](void*) {
            for (;;) ::pause();
        },
        nullptr);
    EXPECT_EQ(stuck.wait({.deadline = std::chrono::steady_clock::now() + 50ms}).end, End::TimedOut);
}

// A signal that ends the program while the child works: the child's group is killed, the folder of the work goes,
// and the program ends by that signal. Run in a forked program of its own, so the signal stays there.
TEST(ChildProcess, ASignalThatEndsTheProgramEndsTheChildAndRemovesTheFolderOfItsWork) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        test::TempDir dir;
        const fs::path work = dir / "work";
        fs::create_directories(work / "deep");
        std::ofstream(work / "deep" / "partial.o") << "x";
        const fs::path pid_file = dir / "grandchild.pid";
        const pid_t program = ::fork();
        if (program == 0) {
            for (const int s : {SIGTERM, SIGINT, SIGHUP}) ::signal(s, SIG_DFL);
            const signal_cleanup::RemoveTreeOnSignal interrupted(work);
            Child child = Child::spawn({SH, "-c", "sleep 300 & echo $! > '" + pid_file.string() + "'; wait"},
                                       current_environment(), {}, {});
            child.wait();
            ::_exit(0);
        }
        const pid_t grandchild = pid_written_to(pid_file);
        ASSERT_GT(grandchild, 0);
        ::kill(program, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(wait_until([&] { return gone(grandchild); })) << "the child's work outlived the program";
        EXPECT_FALSE(fs::exists(work));
    }
}

// The program killed outright (no handler runs): the parent-death signal ends its child.
TEST(ChildProcess, AChildEndsWhenItsProgramIsKilled) {
    test::TempDir dir;
    const fs::path pid_file = dir / "child.pid";
    const pid_t program = ::fork();
    if (program == 0) {
        Child child = Child::spawn({SH, "-c", "echo $$ > '" + pid_file.string() + "'; exec sleep 300"},
                                   current_environment(), {}, {});
        child.wait();
        ::_exit(0);
    }
    const pid_t child = pid_written_to(pid_file);
    ASSERT_GT(child, 0);
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    EXPECT_TRUE(wait_until([&] { return gone(child); }));
}

}  // namespace
}  // namespace kvr::child_process
