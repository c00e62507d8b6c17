// A worker's thread is marked once, whoever started it, and keeps its priority; threads it starts inherit the
// mark; the first thread itself and the other threads stay ordinary.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <thread>

#include "common/thread_priority.h"

namespace kvr::thread_priority {
namespace {

int niceness() {
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? now : 0;
}

TEST(ThreadPriority, AWorkerIsMarkedAtItsOwnPriorityAndItsThreadsFollow) {
    ASSERT_FALSE(runs_as_worker());
    bool worker = false, again = false, started = false, neighbour = true;
    int worker_niceness = -100;
    std::thread([&] {
        lower_for_worker();
        worker = runs_as_worker();
        lower_for_worker();  // a second time: nothing more
        again = runs_as_worker();
        worker_niceness = niceness();
        std::thread([&] { started = runs_as_worker(); }).join();
    }).join();
    std::thread([&] { neighbour = runs_as_worker(); }).join();
    EXPECT_TRUE(worker);
    EXPECT_TRUE(again);
    EXPECT_TRUE(started) << "a worker's own threads inherit the mark";
    EXPECT_EQ(worker_niceness, niceness()) << "the worker keeps the process's priority (its weight)";
    EXPECT_FALSE(neighbour) << "another thread of the process stays ordinary";
    EXPECT_FALSE(runs_as_worker());
}

}  // namespace
}  // namespace kvr::thread_priority
