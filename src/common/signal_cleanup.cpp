#include "common/signal_cleanup.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>
#endif

namespace kvr::signal_cleanup {

#ifndef _WIN32
namespace {

constexpr std::array<int, 4> SIGNALS{SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The files to remove, one per live guard; null when free. Read by the handler.
std::array<std::atomic<const char*>, MAX_PENDING> g_pending{};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

// The handlers are installed while at least one guard lives. Guarded by install_lock().
struct Installed {
    int guards = 0;
    std::array<struct sigaction, SIGNALS.size()> previous{};
    std::array<bool, SIGNALS.size()> replaced{};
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

void install_handlers(Installed& state) {
    for (std::size_t k = 0; k < SIGNALS.size(); ++k) {
        struct sigaction old {};
        if (::sigaction(SIGNALS[k], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = remove_pending_and_reraise;
        sigemptyset(&act.sa_mask);
        for (const int s : SIGNALS) sigaddset(&act.sa_mask, s);
        state.replaced[k] = ::sigaction(SIGNALS[k], &act, &state.previous[k]) == 0;
    }
}

void restore_handlers(Installed& state) {
    for (std::size_t k = 0; k < SIGNALS.size(); ++k) {
        if (state.replaced[k]) ::sigaction(SIGNALS[k], &state.previous[k], nullptr);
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
