// posix_spawn with pipes for the child's standard output and error, read through poll() until both close and
// the child is reaped, or until the deadline, when the child is killed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "calibrator/stages/neural_stage.h"
#include "calibrator/stages/child_process_internal.h"

extern char** environ;

namespace kvr::calibrator {
namespace {

// A file descriptor closed on destruction.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void adopt(int fd) {
        reset();
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

void make_pipe(Fd& read_end, Fd& write_end) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw EngineStartError(std::string("cannot create a pipe: ") + std::strerror(errno));
    read_end.adopt(fds[0]);
    write_end.adopt(fds[1]);
}

// Spawn attributes and file actions released on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    SpawnSetup() { posix_spawn_file_actions_init(&actions); }
    ~SpawnSetup() { posix_spawn_file_actions_destroy(&actions); }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

pid_t spawn(const std::vector<std::string>& argv, int out_fd, int err_fd) {
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&setup.actions, err_fd, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), &setup.actions, nullptr, args.data(), environ);
    if (rc != 0)
        throw EngineStartError("[Errno " + std::to_string(rc) + "] " + std::strerror(rc) + ": '" + argv[0] + "'");
    return pid;
}

// Reads what is available from fd into text; closes fd at end of stream.
void drain(Fd& fd, std::string& text) {
    char buffer[4096];
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        fd.reset();
    }
}

void record_status(int status, ChildResult& result) {
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.exit_status = -1;
    } else {
        result.exit_status = WEXITSTATUS(status);
    }
}

}  // namespace

ChildResult run_child(const std::vector<std::string>& argv, double timeout_s) {
    if (argv.empty()) throw EngineStartError("no program to start");
    Fd out_read, out_write, err_read, err_write;
    make_pipe(out_read, out_write);
    make_pipe(err_read, err_write);
    const pid_t pid = spawn(argv, out_write.get(), err_write.get());
    out_write.reset();
    err_write.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    ChildResult result;
    bool reaped = false;
    while (!reaped || out_read.get() >= 0 || err_read.get() >= 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            if (!reaped) {
                ::kill(pid, SIGKILL);
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
            }
            throw EngineTimeoutError("Command '" + argv[0] + "' timed out after " +
                                     std::to_string(static_cast<long long>(timeout_s)) + " seconds");
        }
        pollfd fds[2];
        nfds_t count = 0;
        for (Fd* fd : {&out_read, &err_read}) {
            if (fd->get() >= 0) fds[count++] = pollfd{fd->get(), POLLIN, 0};
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        const int wait_ms = static_cast<int>(std::min<long long>(left + 1, 20));
        if (count > 0) {
            if (::poll(fds, count, wait_ms) > 0) {
                for (nfds_t i = 0; i < count; ++i) {
                    if (fds[i].revents == 0) continue;
                    const bool is_out = fds[i].fd == out_read.get();
                    drain(is_out ? out_read : err_read, is_out ? result.out : result.err);
                }
            }
        } else {
            ::poll(nullptr, 0, wait_ms);
        }
        if (!reaped) {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                record_status(status, result);
                reaped = true;
            }
        }
    }
    return result;
}

std::string tail_chars(const std::string& text, std::size_t count) {
    std::size_t start = text.size();
    std::size_t taken = 0;
    while (start > 0 && taken < count) {
        --start;
        // A UTF-8 continuation byte belongs to the character that starts before it.
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) ++taken;
    }
    return text.substr(start);
}

}  // namespace kvr::calibrator
