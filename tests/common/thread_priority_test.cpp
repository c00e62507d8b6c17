// A worker's thread goes below the process's first thread, once, whoever started it; threads it starts inherit
// its priority; the first thread itself and the other threads keep theirs.
#include <gtest/gtest.h>

#include <thread>

#include "common/thread_priority.h"

namespace kvr::thread_priority {
namespace {

TEST(ThreadPriority, AWorkerGoesBelowTheFirstThreadOnceAndItsThreadsFollow) {
    const int first = current_niceness();
    if (first + WORKER_STEPS > 19) GTEST_SKIP() << "the suite runs at the lowest priority already";
    int worker = 0, again = 0, started = 0, lowered_by_started = 0, neighbour = 0;
    std::thread([&] {
        lower_for_worker();
        worker = current_niceness();
        lower_for_worker();  // a second time, or from a worker's own thread: no further
        again = current_niceness();
        std::thread([&] {
            started = current_niceness();
            lower_for_worker();
            lowered_by_started = current_niceness();
        }).join();
    }).join();
    std::thread([&] { neighbour = current_niceness(); }).join();
    EXPECT_EQ(worker, first + WORKER_STEPS);
    EXPECT_EQ(again, worker);
    EXPECT_EQ(started, worker);
    EXPECT_EQ(lowered_by_started, worker);
    EXPECT_EQ(neighbour, first) << "another thread of the process kept its priority";
    EXPECT_EQ(current_niceness(), first);
}

}  // namespace
}  // namespace kvr::thread_priority
