// The native fault handler: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT it writes a dump straight into the
// log's descriptor (no lock, no allocation: write(2) and backtrace_symbols_fd, primed at install) on an
// alternate signal stack: the faulting thread's stack, then every other thread's, each dumped by that thread
// itself on a dump signal (a thread that does not answer within a moment is skipped). Then it re-raises the
// signal with its default action so the process ends as it would have. The next start salvages the log into
// a crash log.
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "shell/logging_setup_internal.h"

namespace kvr::logging_setup {

namespace {

constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t ALT_STACK_BYTES = 64 * 1024;

std::atomic<int> g_fault_fd{-1};
int g_dump_signal = 0;           // a real-time signal chosen at install
std::atomic<int> g_dump_ack{0};  // the thread asked to dump its stack sets it when done
struct sigaction g_previous[std::size(FAULT_SIGNALS)];
bool g_handler_installed = false;  // changed by enable/disable only, under the report lock

void write_all(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

const char* signal_text(int sig) {
    switch (sig) {
        case SIGSEGV: return "Segmentation fault (SIGSEGV)";
        case SIGBUS: return "Bus error (SIGBUS)";
        case SIGILL: return "Illegal instruction (SIGILL)";
        case SIGFPE: return "Floating-point exception (SIGFPE)";
        case SIGABRT: return "Aborted (SIGABRT)";
        default: return "Fatal signal";
    }
}

// A line put together on the stack and written with one call, so that a thread writing to the log meanwhile
// cannot cut into it (async-signal-safe; what does not fit is dropped).
class Line {
public:
    Line& operator<<(std::string_view s) {
        const std::size_t n = std::min(s.size(), sizeof text_ - size_);
        std::memcpy(text_ + size_, s.data(), n);
        size_ += n;
        return *this;
    }
    Line& operator<<(long value) {
        char digits[24];
        std::size_t i = sizeof digits;
        do {
            digits[--i] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 && i > 0);
        return *this << std::string_view(digits + i, sizeof digits - i);
    }
    void write(int fd) const { write_all(fd, text_, size_); }

private:
    char text_[256];
    std::size_t size_ = 0;
};

void dump_stack(int fd, const char* title) {
    (Line() << title << static_cast<long>(syscall(SYS_gettid)) << " (most recent call first):\n").write(fd);
    void* frames[128];
    const int n = backtrace(frames, 128);
    backtrace_symbols_fd(frames, n, fd);
}

// Another thread's answer to the dump signal.
void dump_signal_handler(int) {
    const int saved_errno = errno;
    const int fd = g_fault_fd.load();
    if (fd >= 0) dump_stack(fd, "\nThread ");
    g_dump_ack.store(1);
    errno = saved_errno;
}

// Asks every other thread of the process, one at a time, to dump its stack (async-signal-safe: the task list
// is read with getdents64; a thread that does not answer within about 200 ms is skipped).
void dump_other_threads() {
    const long self = syscall(SYS_gettid);
    const int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    alignas(8) char buf[4096];
    for (long n; (n = syscall(SYS_getdents64, dir, buf, sizeof buf)) > 0;) {
        for (long off = 0; off < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buf + off);
            off += entry->d_reclen;
            long tid = 0;
            const char* c = entry->d_name;
            for (; *c >= '0' && *c <= '9'; ++c) tid = tid * 10 + (*c - '0');
            if (*c != '\0' || tid == 0 || tid == self) continue;
            g_dump_ack.store(0);
            if (syscall(SYS_tgkill, getpid(), tid, g_dump_signal) != 0) continue;
            const timespec step{0, 1000000};
            for (int i = 0; i < 200 && g_dump_ack.load() == 0; ++i) nanosleep(&step, nullptr);
        }
    }
    close(dir);
}

void fault_handler(int sig, siginfo_t*, void*) {
    const int saved_errno = errno;
    const int fd = g_fault_fd.load();
    if (fd >= 0) {
        (Line() << "\n" << FATAL_ERROR_HEADER_ << ": " << signal_text(sig) << "\n").write(fd);
        dump_stack(fd, "\nCurrent thread ");
        dump_other_threads();
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    errno = saved_errno;
    raise(sig);
}

// The alternate stack of one thread; disabled before its memory goes.
struct AlternateStack {
    std::unique_ptr<char[]> memory;
    ~AlternateStack() {
        if (!memory) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
};
thread_local AlternateStack t_alt_stack;

}  // namespace

void ensure_alternate_stack_() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    t_alt_stack.memory = std::make_unique<char[]>(ALT_STACK_BYTES);
    stack_t st{};
    st.ss_sp = t_alt_stack.memory.get();
    st.ss_size = ALT_STACK_BYTES;
    if (sigaltstack(&st, nullptr) != 0) {
        t_alt_stack.memory.reset();
        throw std::system_error(errno, std::generic_category(), "sigaltstack");
    }
}

void enable_fault_handler_(int fd) {
    // backtrace loads its unwinder on first use (which allocates): do that now, outside any handler.
    void* prime[2];
    backtrace(prime, 2);
    ensure_alternate_stack_();
    g_fault_fd.store(fd);
    if (g_handler_installed) return;
    g_dump_signal = SIGRTMIN + 3;
    struct sigaction dump {};
    dump.sa_handler = dump_signal_handler;
    dump.sa_flags = SA_ONSTACK | SA_RESTART;
    sigemptyset(&dump.sa_mask);
    if (sigaction(g_dump_signal, &dump, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "sigaction");
    struct sigaction sa {};
    sa.sa_sigaction = fault_handler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(FAULT_SIGNALS); ++i)
        if (sigaction(FAULT_SIGNALS[i], &sa, &g_previous[i]) != 0)
            throw std::system_error(errno, std::generic_category(), "sigaction");
    g_handler_installed = true;
}

void disable_fault_handler_() {
    g_fault_fd.store(-1);
    if (!g_handler_installed) return;
    for (std::size_t i = 0; i < std::size(FAULT_SIGNALS); ++i) sigaction(FAULT_SIGNALS[i], &g_previous[i], nullptr);
    g_handler_installed = false;
}

}  // namespace kvr::logging_setup
