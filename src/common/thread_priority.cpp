#include "common/thread_priority.h"

#include <cerrno>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace kvr::thread_priority {

namespace {

constexpr int LOWEST = 19;

}  // namespace

int current_niceness() noexcept {
#if defined(__linux__)
    // On Linux a thread id names one thread to getpriority and setpriority (POSIX's process priority is a
    // per-thread value there).
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    return errno == 0 ? now : 0;
#else
    return 0;
#endif
}

void lower_for_worker() noexcept {
#if defined(__linux__)
    const int saved = errno;
    // Below the process's first thread (the GUI thread), whoever started this one: a worker started by a worker
    // stays where its starter is.
    errno = 0;
    const int first = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    if (errno != 0) {
        errno = saved;
        return;
    }
    const int now = current_niceness();
    const int wanted = first + WORKER_STEPS < LOWEST ? first + WORKER_STEPS : LOWEST;
    if (wanted <= now) {
        errno = saved;
        return;
    }
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), wanted);  // refused: stays as it is
    errno = saved;
#endif
}

}  // namespace kvr::thread_priority
