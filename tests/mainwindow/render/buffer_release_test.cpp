// The worker that frees large buffers for the GUI thread: what it is handed is dropped there, a buffer still
// held elsewhere stays, and its end drops whatever it still holds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "mainwindow/render/buffer_release.h"

namespace kvr::gui {
namespace {

// A holder whose deleter records the thread it ran on.
std::shared_ptr<const int> tracked(std::atomic<bool>& freed, std::thread::id& on) {
    return std::shared_ptr<const int>(new int(7), [&freed, &on](const int* p) {
        on = std::this_thread::get_id();
        delete p;
        freed.store(true);
    });
}

bool wait_for(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(BufferRelease, TheLastHolderIsDroppedOnTheWorkerAndASharedOneStays) {
    BufferRelease release;
    std::atomic<bool> freed{false};
    std::thread::id on;
    release.release(tracked(freed, on));
    ASSERT_TRUE(wait_for([&] { return freed.load() && release.pending() == 0; }));
    EXPECT_NE(on, std::this_thread::get_id());

    std::atomic<bool> kept_freed{false};
    std::thread::id kept_on;
    const std::shared_ptr<const int> kept = tracked(kept_freed, kept_on);
    release.release(kept);
    release.release(nullptr);
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_FALSE(kept_freed.load());
    EXPECT_EQ(*kept, 7);
}

TEST(BufferRelease, ItsEndDropsWhatItStillHolds) {
    std::atomic<int> freed{0};
    {
        BufferRelease release;
        for (int i = 0; i < 100; ++i)
            release.release(std::shared_ptr<const int>(new int(i), [&freed](const int* p) {
                delete p;
                ++freed;
            }));
    }
    EXPECT_EQ(freed.load(), 100);
}

}  // namespace
}  // namespace kvr::gui
