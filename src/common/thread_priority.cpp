#include "common/thread_priority.h"

#include <cerrno>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace kvr::thread_priority {

bool runs_as_worker() noexcept {
#if defined(__linux__)
    int policy = 0;
    sched_param param{};
    return pthread_getschedparam(pthread_self(), &policy, &param) == 0 && policy == SCHED_BATCH;
#else
    return false;
#endif
}

void lower_for_worker() noexcept {
#if defined(__linux__)
    const int saved = errno;
    int policy = 0;
    sched_param param{};
    // Only from the ordinary policy: a thread the system or the user runs otherwise keeps that.
    if (pthread_getschedparam(pthread_self(), &policy, &param) == 0 && policy == SCHED_OTHER) {
        param.sched_priority = 0;
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);  // refused: stays as it is
    }
    errno = saved;
#endif
}

}  // namespace kvr::thread_priority
