// parallel_for: every item runs exactly once for any thread limit, a nested call stays on its thread, and a
// failure is the one of the lowest index that threw, raised after every other item has run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/parallel_for.h"

namespace kvr::parallel {
namespace {

TEST(ParallelFor, EveryItemRunsOnceForAnyThreadLimit) {
    struct Case {
        unsigned threads;
        std::size_t items;
    };
    for (const Case c : {Case{1, 100}, Case{2, 1}, Case{4, 0}, Case{4, 3}, Case{16, 1000}, Case{0, 257}}) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.items) + " items");
        const ScopedThreadLimit limit(c.threads);
        std::vector<std::atomic<int>> runs(c.items);
        parallel_for(c.items, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < c.items; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
    }
}

TEST(ParallelFor, LimitOfOneRunsOnTheCallingThreadAndScopesRestore) {
    const unsigned before = thread_count();
    {
        const ScopedThreadLimit limit(1);
        EXPECT_EQ(thread_count(), 1u);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::size_t> order;
        parallel_for(5, [&](std::size_t i) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            order.push_back(i);
        });
        EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
        const ScopedThreadLimit inner(3);
        EXPECT_EQ(thread_count(), 3u);
    }
    EXPECT_EQ(thread_count(), before);
}

TEST(ParallelFor, CallCapLimitsTheThreadsAtOnce) {
    const ScopedThreadLimit limit(8);
    std::atomic<int> running{0}, most{0};
    parallel_for(
        40,
        [&](std::size_t) {
            const int now = running.fetch_add(1) + 1;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            running.fetch_sub(1);
        },
        3);
    EXPECT_LE(most.load(), 3);
    EXPECT_GE(most.load(), 1);
}

TEST(ParallelFor, NestedCallRunsOnItsOwnThread) {
    const ScopedThreadLimit limit(4);
    std::atomic<int> mismatches{0}, total{0};
    parallel_for(8, [&](std::size_t) {
        const std::thread::id outer = std::this_thread::get_id();
        parallel_for(10, [&](std::size_t) {
            if (std::this_thread::get_id() != outer) mismatches.fetch_add(1);
            total.fetch_add(1);
        });
    });
    EXPECT_EQ(total.load(), 80);
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(ParallelFor, LowestFailingIndexIsRaisedAfterAllItemsRan) {
    for (const unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        const ScopedThreadLimit limit(threads);
        std::atomic<int> ran{0};
        try {
            parallel_for(64, [&](std::size_t i) {
                ran.fetch_add(1);
                if (i == 50 || i == 9 || i == 33) throw std::runtime_error("item " + std::to_string(i));
            });
            ADD_FAILURE() << "nothing raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 9");
        }
        // A plain loop stops at the first failure; more threads run the rest to the end.
        EXPECT_EQ(ran.load(), threads == 1 ? 10 : 64);
    }
}

}  // namespace
}  // namespace kvr::parallel
