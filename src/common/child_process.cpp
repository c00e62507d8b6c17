#include "common/child_process.h"

#include "common/signal_cleanup.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace kvr::child_process {

struct Child::Guard {
    explicit Guard(pid_t group) : kill(group) {}
    signal_cleanup::KillOnSignal kill;
};

#if !defined(_WIN32)
namespace {

// The child's first steps after the fork, all async-signal-safe: a process group of its own, SIGKILL when the
// parent thread ends (and at once when it has already gone), the signal state of a fresh process (the parent's
// handlers would act on the parent's files and groups), and the address-space limit.
void enter_child(pid_t parent, const Setup& setup) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) continue;
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0) continue;
        if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
        ::signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (setup.address_space_bytes != 0) {
        const rlimit limit{setup.address_space_bytes, setup.address_space_bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    }
}

void open_onto(const char* path, int flags, int fd) {
    const int opened = ::open(path, flags, 0600);
    if (opened < 0) ::_exit(127);
    if (opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
}

Ended ended_from(const siginfo_t& info) {
    if (info.si_code == CLD_EXITED) return {End::Exited, info.si_status};
    return {End::Signalled, info.si_status};
}

}  // namespace

Child::Child(pid_t pid) : pid_(pid) {
    ::setpgid(pid_, pid_);  // also in the child: whichever runs first, the group exists before it is killed
    guard_ = std::make_unique<Guard>(pid_);
}

Child Child::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::filesystem::path& out, const std::filesystem::path& err, const Setup& setup) {
    if (argv.empty()) throw std::system_error(EINVAL, std::generic_category(), "no program to start");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    const std::string out_path = out.empty() ? "/dev/null" : out.string();
    const std::string err_path = err.empty() ? "/dev/null" : err.string();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "cannot start " + argv[0]);
    if (pid == 0) {
        enter_child(parent, setup);
        open_onto("/dev/null", O_RDONLY, 0);
        open_onto(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 1);
        open_onto(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 2);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
    return Child(pid);
}

Child Child::fork(void (*body)(void*), void* arg, const Setup& setup) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "cannot fork");
    if (pid == 0) {
        enter_child(parent, setup);
        body(arg);
        ::_exit(0);
    }
    return Child(pid);
}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      reaped_(std::exchange(other.reaped_, true)),
      guard_(std::move(other.guard_)) {}

Child::~Child() { kill_and_reap(); }

void Child::kill_and_reap() noexcept {
    if (pid_ <= 0 || reaped_) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    reaped_ = true;
    guard_.reset();
}

Ended Child::wait(const Limits& limits) {
    if (pid_ <= 0 || reaped_) return {End::Exited, -1};
    // A descriptor that becomes readable when the child ends, where the kernel has them; else short sleeps.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    struct CloseFd {
        int fd;
        ~CloseFd() {
            if (fd >= 0) ::close(fd);
        }
    } close_fd{pidfd};
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        siginfo_t info{};
        const int r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
        if (r == 0 && info.si_pid == pid_) {
            // Ended; what it started goes with it (the zombie keeps the group's number from being reused).
            ::kill(-pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
            reaped_ = true;
            guard_.reset();
            // Killed by a signal that ends the program: the work ends with the program, here.
            signal_cleanup::hold_while_ending();
            return ended_from(info);
        }
        if (r < 0 && errno != EINTR) {  // reaped elsewhere
            reaped_ = true;
            guard_.reset();
            return {End::Exited, -1};
        }
        if (limits.cancel && limits.cancel->load(std::memory_order_relaxed)) {
            kill_and_reap();
            return {End::Cancelled, 0};
        }
        const auto now = std::chrono::steady_clock::now();
        if (limits.deadline && now >= *limits.deadline) {
            kill_and_reap();
            return {End::TimedOut, 0};
        }
        // The cancel flag is looked at every 10 ms at most.
        auto wait = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::milliseconds(10));
        if (limits.deadline)
            wait = std::min(wait, std::chrono::duration_cast<std::chrono::microseconds>(*limits.deadline - now) +
                                      std::chrono::microseconds(1000));
        if (pidfd >= 0) {
            pollfd fd{pidfd, POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::max<std::int64_t>(wait.count() / 1000, 1)));
        } else {
            std::this_thread::sleep_for(std::min(pause, wait));
            pause = std::min(pause * 2, std::chrono::microseconds(10000));
        }
    }
}

#else
Child::Child(pid_t pid) : pid_(pid) {}
Child Child::spawn(const std::vector<std::string>&, const std::vector<std::string>&, const std::filesystem::path&,
                   const std::filesystem::path&, const Setup&) {
    throw std::system_error(ENOSYS, std::generic_category(), "child processes are not started on this system");
}
Child Child::fork(void (*)(void*), void*, const Setup&) {
    throw std::system_error(ENOSYS, std::generic_category(), "child processes are not started on this system");
}
Child::Child(Child&& other) noexcept : pid_(other.pid_), reaped_(other.reaped_) {}
Child::~Child() = default;
void Child::kill_and_reap() noexcept {}
Ended Child::wait(const Limits&) { return {End::Exited, -1}; }
#endif

std::vector<std::string> current_environment() {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
    return out;
}

std::vector<std::string> environment_with(const std::string& name, const std::string& value) {
    std::vector<std::string> out;
    const std::string prefix = name + "=";
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind(prefix, 0) != 0) out.push_back(entry);
    }
    out.push_back(prefix + value);
    return out;
}

}  // namespace kvr::child_process
