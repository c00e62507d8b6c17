// The signal clean-up of temporary files: every covered file goes when a covered signal ends the process, which
// then ends by that signal; a signal the process ignores stays ignored, a user or real-time signal with a
// handler keeps it; the earlier actions come back when the
// last guard goes. Each case runs in a forked child, so the signals and their actions stay there.
#include "common/signal_cleanup.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "support/temp_dir.h"

namespace kvr::signal_cleanup {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& file) { std::ofstream(file) << "partial"; }

// Signals that end a process by default: the requests, the closed pipe and terminal, the user and timer
// signals, the resource limits, a real-time one.
std::vector<int> ending_signals() {
    return {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ, SIGXCPU, SIGRTMIN + 5};
}

// Runs `body` in a child with those signals at their default actions and no core dumps; returns its wait status.
int in_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const int sig : ending_signals()) ::signal(sig, SIG_DFL);
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(SignalCleanup, EachSignalRemovesEveryCoveredFileAndEndsTheProcessByItself) {
    for (const int sig : ending_signals()) {
        SCOPED_TRACE(sig);
        test::TempDir dir;
        const int status = in_child([&] {
            touch(dir / "a.part");
            const RemoveOnSignal a(dir / "a.part");
            const RemoveOnSignal not_yet_made(dir / "b.part");  // covered before it exists
            touch(dir / "b.part");
            {
                touch(dir / "done.part");
                const RemoveOnSignal finished(dir / "done.part");
            }  // no longer covered: stays
            ::raise(sig);
            return 7;
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(dir.listing(), std::vector<std::string>{"done.part"});
    }
}

// The folder the clean-up below removes (set in the child before the clean-up is registered).
fs::path g_tree;
void remove_tree() noexcept {
    std::error_code ec;
    fs::remove_all(g_tree, ec);
}

TEST(SignalCleanup, AnEndingSignalRunsTheCleanUpOnItsThreadAndThenEndsTheProcessByItself) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1}) {
        SCOPED_TRACE(sig);
        test::TempDir dir;
        const int status = in_child([&]() -> int {
            g_tree = dir / "extracted";
            fs::create_directories(g_tree / "a" / "b");
            touch(g_tree / "a" / "b" / "plugin.kvp");
            on_ending_signal(remove_tree);
            touch(dir / "out.part");
            const RemoveOnSignal partial(dir / "out.part");  // both kinds of clean-up at once
            ::raise(sig);
            for (;;) ::pause();  // the watcher ends the process
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(dir.listing().empty());
    }
    // A normal exit stops and joins the watcher; nothing is removed.
    test::TempDir dir;
    const int status = in_child([&]() -> int {
        g_tree = dir / "kept";
        fs::create_directories(g_tree);
        on_ending_signal(remove_tree);
        std::exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"kept"});
}

TEST(SignalCleanup, AnIgnoredSignalStaysIgnored) {
    test::TempDir dir;
    const int status = in_child([&] {
        ::signal(SIGHUP, SIG_IGN);
        touch(dir / "a.part");
        const RemoveOnSignal a(dir / "a.part");
        ::raise(SIGHUP);
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(dir / "a.part"));
}

extern "C" void own_handler(int) {}

TEST(SignalCleanup, TheEarlierActionsComeBackWhenTheLastGuardGoes) {
    test::TempDir dir;
    const int status = in_child([&] {
        ::signal(SIGTERM, own_handler);
        std::optional<RemoveOnSignal> first(std::in_place, dir / "a.part");
        { const RemoveOnSignal second(dir / "b.part"); }
        struct sigaction now {};
        ::sigaction(SIGTERM, nullptr, &now);
        if (now.sa_handler == own_handler || now.sa_handler == SIG_DFL) return 1;  // still covered here
        first.reset();
        ::sigaction(SIGTERM, nullptr, &now);
        if (now.sa_handler != own_handler) return 2;
        ::sigaction(SIGPIPE, nullptr, &now);
        return now.sa_handler == SIG_DFL ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not covered, 2: own handler lost, 3: SIGPIPE not restored";
}

extern "C" void counting_handler(int) {
    static volatile sig_atomic_t calls = 0;
    calls = calls + 1;
}

// The user and real-time signals are often a program's own (the crash handler dumps other threads' stacks on
// a real-time signal): one with a handler keeps it while a guard lives, the file stays and the process goes on.
TEST(SignalCleanup, AUserOrRealTimeSignalWithAHandlerOfItsOwnKeepsIt) {
    for (const int sig : {SIGUSR1, SIGRTMIN + 3}) {
        SCOPED_TRACE(sig);
        test::TempDir dir;
        const int status = in_child([&] {
            ::signal(sig, counting_handler);
            touch(dir / "a.part");
            const RemoveOnSignal a(dir / "a.part");
            struct sigaction now {};
            ::sigaction(sig, nullptr, &now);
            if (now.sa_handler != counting_handler) return 1;
            ::raise(sig);
            return 0;
        });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the handler was replaced";
        EXPECT_TRUE(fs::exists(dir / "a.part"));
    }
}

TEST(SignalCleanup, GuardsBeyondTheSlotsCoverNothingButDoNoHarm) {
    test::TempDir dir;
    std::vector<std::unique_ptr<RemoveOnSignal>> guards;
    for (std::size_t k = 0; k < MAX_PENDING; ++k) {
        guards.push_back(std::make_unique<RemoveOnSignal>(dir / ("f" + std::to_string(k))));
        EXPECT_TRUE(guards.back()->covered());
    }
    const RemoveOnSignal extra(dir / "extra");
    EXPECT_FALSE(extra.covered());
    guards.pop_back();
    const RemoveOnSignal again(dir / "again");
    EXPECT_TRUE(again.covered());
}

}  // namespace
}  // namespace kvr::signal_cleanup
