#include "common/signal_cleanup.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <iterator>
#include <mutex>
#endif

namespace kvr::signal_cleanup {

#ifndef _WIN32
namespace {

// The signals whose default action ends the process and that a handler can catch, apart from the faults of the
// running code (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS and abort's SIGABRT), which belong to the crash
// handler: the termination requests, a closed pipe or terminal, the timers, the resource limits (SIGXFSZ is
// raised by the very write that passes the file size limit), the user signals and the real-time signals.
constexpr int FIXED_SIGNALS[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGSTKFLT
                                 SIGSTKFLT,
#endif
#ifdef SIGPWR
                                 SIGPWR,
#endif
};
constexpr std::size_t TAKEN_FROM_ANY_HANDLER = 4;  // the first four of the list (see install_handlers)
constexpr std::size_t MAX_SIGNALS = std::size(FIXED_SIGNALS) + 64;  // room for every real-time signal

// The files to remove, one per live guard; null when free. Read by the handler.
std::array<std::atomic<const char*>, MAX_PENDING> g_pending{};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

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

extern "C" void remove_pending_and_reraise(int sig) {
    for (auto& slot : g_pending) {
        if (const char* file = slot.exchange(nullptr)) ::unlink(file);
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

}  // namespace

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
#endif

}  // namespace kvr::signal_cleanup
