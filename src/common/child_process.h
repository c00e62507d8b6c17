#pragma once
// Child processes that end with the work they serve. A child started here runs in a process group of its own (its
// own children with it), gets SIGKILL when the thread that started it ends, however it ends (a parent-death signal,
// so none outlives the program), and may run under an address-space limit (inherited by the programs it starts).
// While it lives, a signal that ends the program kills its whole group first (signal_cleanup::KillOnSignal). wait()
// ends the group at a deadline or once a cancel flag is set, and the destructor of a child not yet waited for does
// the same, so an exception or an early return never leaves one running.
// Thread rules: a Child belongs to the thread that started it (the parent-death signal follows that thread), which
// must wait for it before it ends. POSIX only; elsewhere starting fails.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvr::child_process {

struct Setup {
    std::uint64_t address_space_bytes = 0;  // RLIMIT_AS of the child and what it starts; 0: no limit of ours
};

struct Limits {
    std::optional<std::chrono::steady_clock::time_point> deadline;  // the group is killed at it
    const std::atomic<bool>* cancel = nullptr;                      // the group is killed once it is true
};

enum class End { Exited, Signalled, TimedOut, Cancelled };

struct Ended {
    End end = End::Exited;
    int code = 0;  // the exit status (Exited) or the signal (Signalled); 0 otherwise
};

class Child {
public:
    // Starts the program `argv[0]` (an absolute path; no shell, no PATH search) with `environment` ("NAME=value"
    // entries) as its whole environment, standard input from /dev/null and standard output and error written to
    // `out` and `err` (created or truncated; empty: /dev/null). Throws std::system_error when it cannot start;
    // a program that cannot be run ends with exit status 127.
    static Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                       const std::filesystem::path& out, const std::filesystem::path& err, const Setup& setup = {});

    // Forks; the child runs `body(arg)` and then _exit(0). Between fork and exit a child of a threaded process may
    // only make async-signal-safe calls: `body` allocates nothing and takes no lock (everything it needs is made
    // before). Throws std::system_error when it cannot fork.
    static Child fork(void (*body)(void*), void* arg, const Setup& setup = {});

    Child(Child&& other) noexcept;
    Child& operator=(Child&&) = delete;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    pid_t pid() const { return pid_; }

    // Waits until the child ends, the deadline passes or the cancel flag is set (looked at every few
    // milliseconds); in the last two cases its whole group is killed and reaped first. Once.
    Ended wait(const Limits& limits = {});

private:
    explicit Child(pid_t pid);
    void kill_and_reap() noexcept;

    pid_t pid_ = -1;
    bool reaped_ = false;
    struct Guard;
    std::unique_ptr<Guard> guard_;  // the group's KillOnSignal
};

// The environment of this process, as spawn takes it.
std::vector<std::string> current_environment();
// The same with `name` set to `value` (replacing an entry of that name), as spawn takes it.
std::vector<std::string> environment_with(const std::string& name, const std::string& value);

}  // namespace kvr::child_process
