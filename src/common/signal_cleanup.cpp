#include "common/signal_cleanup.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>
#endif

namespace kvr::signal_cleanup {

#ifndef _WIN32
namespace {

// The signals whose default action ends the process and that a handler can catch, apart from the faults of the
// running code (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS and abort's SIGABRT), which belong to the crash
// handler: the termination requests, a closed pipe or terminal, the timers, the resource limits (SIGXFSZ is
// raised by the very write that passes the file size limit), the user signals and the real-time signals.
constexpr int FIXED_SIGNALS[] = {
    SIGINT,    SIGTERM,   SIGHUP,  SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr std::size_t TAKEN_FROM_ANY_HANDLER = 4;                   // the first four of the list (see install_handlers)
constexpr std::size_t MAX_SIGNALS = std::size(FIXED_SIGNALS) + 64;  // room for every real-time signal

// The files to remove, one per live guard; null when free. Read by the handler.
std::array<std::atomic<const char*>, MAX_PENDING> g_pending{};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

// The process groups to kill, one per live KillOnSignal; 0 when free. Read by the handler.
std::array<std::atomic<pid_t>, MAX_PENDING> g_groups{};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read from a signal handler");

// The folders to remove, one per live RemoveTreeOnSignal, each a path in a buffer of its own that outlives every
// guard (the watcher may be reading it while its guard goes). A slot is free, being written by a new guard,
// ready, or taken by the watcher (which then owns it for the rest of the process).
enum TreeSlot : int { TREE_FREE, TREE_WRITING, TREE_READY, TREE_TAKEN };
constexpr std::size_t TREE_PATH_BYTES = 4096;
struct Tree {
    std::atomic<int> state{TREE_FREE};
    std::array<char, TREE_PATH_BYTES> path{};
};
std::array<Tree, MAX_PENDING> g_trees;

// The handlers are installed while at least one guard lives. Guarded by install_lock().
struct Installed {
    int guards = 0;
    std::array<int, MAX_SIGNALS> signals{};
    std::size_t count = 0;
    std::array<struct sigaction, MAX_SIGNALS> previous{};
    std::array<bool, MAX_SIGNALS> replaced{};
};

std::mutex& install_lock() {
    static std::mutex lock;
    return lock;
}

Installed& installed() {
    static Installed state;
    return state;
}

// The write end of the watcher's pipe (-1 while there is no watcher), and the signal it is handling (0: none).
std::atomic<int> g_watch_fd{-1};
std::atomic<int> g_watched_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

extern "C" void remove_pending_and_reraise(int sig) {
    for (auto& group : g_groups) {
        if (const pid_t g = group.exchange(0); g > 0) ::kill(-g, SIGKILL);
    }
    for (auto& slot : g_pending) {
        if (const char* file = slot.exchange(nullptr)) ::unlink(file);
    }
    const int fd = g_watch_fd.load();
    int expected = 0;
    if (fd >= 0 && g_watched_signal.compare_exchange_strong(expected, sig)) {
        // The watcher cleans up and ends the process by this signal.
        const unsigned char byte = static_cast<unsigned char>(sig);
        const int saved = errno;
        if (::write(fd, &byte, 1) == 1) {
            errno = saved;
            return;
        }
        errno = saved;
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);  // blocked until the handler returns, then the default action ends the process
}

void list_signals(Installed& state) {
    state.count = 0;
    for (const int s : FIXED_SIGNALS) state.signals[state.count++] = s;
    for (int s = SIGRTMIN; s <= SIGRTMAX && state.count < MAX_SIGNALS; ++s) state.signals[state.count++] = s;
}

// A signal the process was started ignoring stays ignored. Beyond the four that end a program on request or on
// a closed pipe or terminal (SIGINT, SIGTERM, SIGHUP, SIGPIPE: taken over from any handler, which comes back
// after), a signal is taken over only while it has its default action: the user, timer and real-time signals
// are often a program's or a library's own (the crash handler's dump signal), and one with a handler keeps it.
void install_handlers(Installed& state) {
    list_signals(state);
    struct sigaction act {};
    act.sa_handler = remove_pending_and_reraise;
    sigemptyset(&act.sa_mask);
    for (std::size_t k = 0; k < state.count; ++k) sigaddset(&act.sa_mask, state.signals[k]);
    for (std::size_t k = 0; k < state.count; ++k) {
        struct sigaction old {};
        state.replaced[k] = false;
        if (::sigaction(state.signals[k], nullptr, &old) != 0) continue;
        const bool own_handler = (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL;
        if ((!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) || (k >= TAKEN_FROM_ANY_HANDLER && own_handler))
            continue;
        state.replaced[k] = ::sigaction(state.signals[k], &act, &state.previous[k]) == 0;
    }
}

// Puts back what was there, unless someone else has replaced the handler meanwhile.
void restore_handlers(Installed& state) {
    for (std::size_t k = 0; k < state.count; ++k) {
        struct sigaction now {};
        if (state.replaced[k] && ::sigaction(state.signals[k], nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
            now.sa_handler == remove_pending_and_reraise)
            ::sigaction(state.signals[k], &state.previous[k], nullptr);
        state.replaced[k] = false;
    }
}

// The watcher of on_ending_signal: reads the pipe; a signal's number runs the clean-up and ends the process, a 0
// (written at exit) stops it. Made once, joined when static objects go.
struct Watcher {
    std::atomic<void (*)() noexcept> cleanup{nullptr};
    int read_fd = -1;
    int write_fd = -1;
    std::thread thread;

    static void remove_trees() noexcept {
        for (Tree& tree : g_trees) {
            int ready = TREE_READY;
            if (!tree.state.compare_exchange_strong(ready, TREE_TAKEN)) continue;
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::path(tree.path.data()), ec);
        }
    }

    void run() {
        for (;;) {
            unsigned char byte = 0;
            const ssize_t n = ::read(read_fd, &byte, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1 || byte == 0) return;
            if (auto* fn = cleanup.load()) fn();
            remove_trees();
            const int sig = byte;
            ::signal(sig, SIG_DFL);
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, sig);
            ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
            ::raise(sig);
            ::_exit(128 + sig);  // not reached: the default action of every watched signal ends the process
        }
    }
    ~Watcher() {
        if (!thread.joinable()) return;
        g_watch_fd.store(-1);
        const unsigned char stop = 0;
        if (::write(write_fd, &stop, 1) == 1)
            thread.join();
        else
            thread.detach();
        ::close(read_fd);
        ::close(write_fd);
    }
};

Watcher& watcher() {
    static Watcher w;
    return w;
}

// Starts the watcher (once) and holds the handlers for the rest of the process. Called under install_lock().
void start_watcher_locked() {
    Watcher& w = watcher();
    if (w.thread.joinable()) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    w.read_fd = fds[0];
    w.write_fd = fds[1];
    // The handler never waits on a full pipe (it takes one byte per process).
    ::fcntl(w.write_fd, F_SETFL, ::fcntl(w.write_fd, F_GETFL) | O_NONBLOCK);
    w.thread = std::thread([&w] { w.run(); });
    g_watch_fd.store(w.write_fd);
    if (installed().guards++ == 0) install_handlers(installed());  // held for the rest of the process
}

}  // namespace

void hold_while_ending() {
    if (g_watched_signal.load() == 0) return;
    for (;;) ::pause();  // the watcher ends the process
}

void on_ending_signal(void (*cleanup)() noexcept) {
    std::lock_guard hold(install_lock());
    watcher().cleanup.store(cleanup);
    start_watcher_locked();
}

KillOnSignal::KillOnSignal(pid_t group) {
    {
        std::lock_guard hold(install_lock());
        if (installed().guards++ == 0) install_handlers(installed());
    }
    for (std::size_t k = 0; k < g_groups.size() && group > 0; ++k) {
        pid_t expected = 0;
        if (g_groups[k].compare_exchange_strong(expected, group)) {
            slot_ = static_cast<int>(k);
            break;
        }
    }
}

KillOnSignal::~KillOnSignal() {
    if (slot_ >= 0) g_groups[static_cast<std::size_t>(slot_)].store(0);
    std::lock_guard hold(install_lock());
    if (--installed().guards == 0) restore_handlers(installed());
}

RemoveTreeOnSignal::RemoveTreeOnSignal(const std::filesystem::path& folder) : path_(folder.string()) {
    {
        std::lock_guard hold(install_lock());
        start_watcher_locked();
    }
    if (path_.empty() || path_.size() >= TREE_PATH_BYTES) return;
    for (std::size_t k = 0; k < g_trees.size(); ++k) {
        int expected = TREE_FREE;
        if (!g_trees[k].state.compare_exchange_strong(expected, TREE_WRITING)) continue;
        std::memcpy(g_trees[k].path.data(), path_.c_str(), path_.size() + 1);
        g_trees[k].state.store(TREE_READY);
        slot_ = static_cast<int>(k);
        break;
    }
}

RemoveTreeOnSignal::~RemoveTreeOnSignal() {
    if (slot_ < 0) return;
    // Taken by the watcher: the slot stays its own, and the process is ending.
    int ready = TREE_READY;
    g_trees[static_cast<std::size_t>(slot_)].state.compare_exchange_strong(ready, TREE_FREE);
}

RemoveOnSignal::RemoveOnSignal(const std::filesystem::path& file) : path_(file.string()) {
    {
        std::lock_guard hold(install_lock());
        if (installed().guards++ == 0) install_handlers(installed());
    }
    for (std::size_t k = 0; k < g_pending.size(); ++k) {
        const char* expected = nullptr;
        if (g_pending[k].compare_exchange_strong(expected, path_.c_str())) {
            slot_ = static_cast<int>(k);
            break;
        }
    }
}

RemoveOnSignal::~RemoveOnSignal() {
    if (slot_ >= 0) g_pending[static_cast<std::size_t>(slot_)].store(nullptr);
    std::lock_guard hold(install_lock());
    if (--installed().guards == 0) restore_handlers(installed());
}

#else
RemoveOnSignal::RemoveOnSignal(const std::filesystem::path& file) : path_(file.string()) {}
RemoveOnSignal::~RemoveOnSignal() = default;
KillOnSignal::KillOnSignal(pid_t) {}
KillOnSignal::~KillOnSignal() = default;
RemoveTreeOnSignal::RemoveTreeOnSignal(const std::filesystem::path& folder) : path_(folder.string()) {}
RemoveTreeOnSignal::~RemoveTreeOnSignal() = default;
void hold_while_ending() {}
void on_ending_signal(void (*)() noexcept) {}
#endif

}  // namespace kvr::signal_cleanup
