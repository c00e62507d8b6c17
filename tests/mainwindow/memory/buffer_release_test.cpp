// The worker that frees large buffers for the GUI thread: what it is handed is dropped there, a buffer still
// held elsewhere stays, a large sample buffer has its pages returned before it is freed when the worker held its
// last holder (and only then), the heaps' free memory goes back to the system when it is asked to, the output reserve
// is kept filled (with a render it is the last holder of, else fresh zeros) and emptied as asked, neither the
// filling nor the return runs beside a render (an output handed meanwhile in place of the reserve it took is kept
// aside for the reserve), and its end drops whatever it still holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include "mainwindow/memory/buffer_release.h"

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
    release.release(std::shared_ptr<const void>{});
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_FALSE(kept_freed.load());
    EXPECT_EQ(*kept, 7);
}

// A sample buffer of `bytes` of ones whose deleter notes whether its middle sample still held its value.
std::shared_ptr<dsp::AudioBlock> ones(std::size_t bytes, std::atomic<int>& middle_at_free) {
    auto* block = new dsp::AudioBlock{std::vector<float>(bytes / sizeof(float), 1.0f), 1, true};
    return std::shared_ptr<dsp::AudioBlock>(block, [&middle_at_free](dsp::AudioBlock* b) {
        middle_at_free.store(static_cast<int>(b->data[b->data.size() / 2]));
        delete b;
    });
}

TEST(BufferRelease, ALargeSampleBuffersPagesGoBackFirstOnlyFromItsLastHolder) {
    BufferRelease release;
    std::atomic<int> middle{-1};
    release.release(ones(std::size_t{32} << 20, middle));
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_EQ(middle.load(), 0) << "its pages went back before it was freed";
    EXPECT_EQ(release.returned_in_stretches(), 1u);

    std::atomic<int> shared_middle{-1};
    std::shared_ptr<const dsp::AudioBlock> kept = ones(std::size_t{32} << 20, shared_middle);
    release.release(kept);
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_EQ(release.returned_in_stretches(), 1u);
    EXPECT_TRUE(std::all_of(kept->data.begin(), kept->data.end(), [](float v) { return v == 1.0f; }));
    kept.reset();
    EXPECT_EQ(shared_middle.load(), 1);

    std::atomic<int> small_middle{-1};
    release.release(ones(std::size_t{1} << 20, small_middle));
    ASSERT_TRUE(wait_for([&] { return small_middle.load() != -1; }));
    EXPECT_EQ(small_middle.load(), 1) << "a small buffer is freed as it is";
    EXPECT_EQ(release.returned_in_stretches(), 1u);
}

// Whole resident memory of this process, MiB; negative where the system does not tell it.
double resident_mib() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1.0;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20) : -1.0;
}

// Small blocks freed below one still held stay in the heap, resident, until the worker is asked to give them back,
// which it does once its delay has passed.
TEST(BufferRelease, FreedHeapMemoryGoesBackWhenAsked) {
    if (resident_mib() < 0) GTEST_SKIP() << "no /proc/self/statm";
    BufferRelease release(std::chrono::milliseconds(200));
    constexpr std::size_t BLOCK = std::size_t{64} << 10;
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 512; ++i) {
        blocks.emplace_back(new char[BLOCK]);
        std::memset(blocks.back().get(), 1, BLOCK);
    }
    const std::unique_ptr<char[]> held(new char[BLOCK]);  // above them: the heap cannot shrink past it
    std::memset(held.get(), 1, BLOCK);
    blocks.clear();
    const double freed = resident_mib();
    const auto asked = std::chrono::steady_clock::now();
    release.return_free_memory();
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(200)) << "not before its delay";
    EXPECT_LT(resident_mib(), freed - 24.0) << "32 MiB of freed blocks";
    EXPECT_EQ(held[BLOCK - 1], 1);
}

TEST(OutputReserve, ABufferServesOutputsUpToASixteenthShorter) {
    struct Case {
        std::size_t size, n;
        bool fits;
    };
    for (const Case& c : {Case{1600, 1600, true}, Case{1700, 1600, true}, Case{1701, 1600, false},
                          Case{1599, 1600, false}, Case{0, 0, false}, Case{16, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.size << " for " << c.n);
        EXPECT_EQ(OutputReserve::fits(c.size, c.n), c.fits);
        OutputReserve reserve;
        static_cast<void>(reserve.keep(std::vector<float>(c.size, 0.0f)));
        const std::vector<float> taken = reserve.take(c.n);
        EXPECT_EQ(taken.size(), c.fits ? c.n : 0u);
        EXPECT_EQ(reserve.held(), c.fits ? 0u : c.size) << "what does not fit stays";
    }
}

// Samples `n` long, all ones, whose deleter notes how many samples it still held.
std::shared_ptr<dsp::AudioBlock> counted_ones(std::size_t n, std::atomic<long>& held_at_free) {
    auto* block = new dsp::AudioBlock{std::vector<float>(n, 1.0f), 1, true};
    return std::shared_ptr<dsp::AudioBlock>(block, [&held_at_free](dsp::AudioBlock* b) {
        held_at_free.store(static_cast<long>(b->data.size()));
        delete b;
    });
}

bool all_zero(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
}

// Asked for, the reserve holds zeros of that length; a render of that length whose last holder the worker is
// becomes the next reserve, its samples zeroed in place, where one of another length, or one still held
// elsewhere, is freed or kept as it is. Dropped, nothing is kept ready, and a fitting render is freed again.
TEST(BufferRelease, TheReserveIsKeptFilledAsAskedAndEmptiedWhenDropped) {
    constexpr std::size_t N = std::size_t{3} << 20;  // 12 MiB of samples
    BufferRelease release;
    const std::shared_ptr<OutputReserve>& reserve = release.reserve();
    release.prepare_reserve(N);
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    std::vector<float> fresh = reserve->take(N);
    ASSERT_EQ(fresh.size(), N);
    EXPECT_TRUE(all_zero(fresh));

    // Emptied by a taker: the next render of that length, once the worker holds its last holder, fills it.
    std::atomic<long> other{-1};
    release.release(counted_ones(N * 2, other));
    ASSERT_TRUE(wait_for([&] { return other.load() != -1 && release.pending() == 0; }));
    EXPECT_EQ(other.load(), static_cast<long>(N * 2)) << "another length is freed whole";
    EXPECT_EQ(reserve->held(), 0u);
    std::atomic<long> shared{-1};
    std::shared_ptr<const dsp::AudioBlock> kept = counted_ones(N, shared);
    release.release(kept);
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_EQ(reserve->held(), 0u);
    EXPECT_TRUE(std::all_of(kept->data.begin(), kept->data.end(), [](float v) { return v == 1.0f; }));
    const float* const recycled = kept->data.data();
    release.release(std::move(kept));
    ASSERT_TRUE(wait_for([&] { return shared.load() != -1 && release.pending() == 0; }));
    EXPECT_EQ(shared.load(), 0) << "its samples went to the reserve";
    std::vector<float> again = reserve->take(N);
    ASSERT_EQ(again.size(), N);
    EXPECT_EQ(again.data(), recycled);
    EXPECT_TRUE(all_zero(again));

    // Asked again, the reserve is made afresh; dropped, it is emptied and stays so.
    release.prepare_reserve(N);
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_EQ(reserve->held(), N);
    release.drop_reserve();
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_EQ(reserve->held(), 0u);
    std::atomic<long> after_drop{-1};
    release.release(counted_ones(N, after_drop));
    ASSERT_TRUE(wait_for([&] { return after_drop.load() != -1 && release.pending() == 0; }));
    EXPECT_EQ(after_drop.load(), static_cast<long>(N));
    EXPECT_EQ(reserve->held(), 0u);

    // Nothing is kept for an output beyond the limit.
    release.prepare_reserve(OutputReserve::LIMIT_SAMPLES + 1);
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_EQ(reserve->held(), 0u);
}

// Filling the reserve and giving memory back are work of their own: while a render runs, an output handed that
// would fill the reserve the render took is kept aside as it is (neither zeroed nor freed), and the filling and the
// return wait until the last render ended; then that output, zeroed where it lies, is the reserve.
TEST(BufferRelease, NothingIsFilledNorReturnedWhileARenderRuns) {
    constexpr std::size_t N = std::size_t{3} << 20;
    BufferRelease release(std::chrono::milliseconds(0));
    const std::shared_ptr<OutputReserve>& reserve = release.reserve();
    auto first = std::make_unique<OutputReserve::Rendering>(reserve);
    auto second = std::make_unique<OutputReserve::Rendering>(reserve);
    EXPECT_TRUE(reserve->rendering());
    release.prepare_reserve(N);
    release.return_free_memory();
    std::atomic<long> fitting{-1};
    std::shared_ptr<dsp::AudioBlock> output = counted_ones(N, fitting);
    const float* const kept_aside = output->data.data();
    release.release(std::move(output));
    // The handed output is kept aside; it, the filling and the return are what is left, while a render runs.
    ASSERT_TRUE(wait_for([&] { return fitting.load() != -1 && release.pending() == 3; }));
    EXPECT_EQ(fitting.load(), 0) << "its samples were kept, not freed";
    EXPECT_EQ(reserve->held(), 0u);
    first.reset();
    EXPECT_TRUE(reserve->rendering());
    EXPECT_EQ(release.pending(), 3u);
    second.reset();  // the last render: the worker fills and returns now
    EXPECT_FALSE(reserve->rendering());
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_EQ(reserve->held(), N);
    std::vector<float> zeros = reserve->take(N);
    EXPECT_EQ(zeros.data(), kept_aside) << "the output kept aside is the reserve";
    EXPECT_TRUE(all_zero(zeros));
    static_cast<void>(reserve->keep(std::move(zeros)));
    // Emptying it does not wait for a render.
    const OutputReserve::Rendering running(reserve);
    release.drop_reserve();
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_EQ(reserve->held(), 0u);
}

// Only an output that would stand in for the reserve a render took is kept aside: while the reserve still holds
// zeros that fit, or for an output of another length, the handed output is freed as it comes; one kept aside
// whose length the reserve no longer wants once the render ended (dropped meanwhile) is freed then, not kept.
TEST(BufferRelease, AnOutputIsKeptAsideOnlyInPlaceOfATakenReserve) {
    constexpr std::size_t N = std::size_t{3} << 20;
    BufferRelease release;
    const std::shared_ptr<OutputReserve>& reserve = release.reserve();
    release.prepare_reserve(N);
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    ASSERT_EQ(reserve->held(), N);
    {
        const OutputReserve::Rendering running(reserve);
        std::atomic<long> while_full{-1};
        release.release(counted_ones(N, while_full));
        ASSERT_TRUE(wait_for([&] { return while_full.load() != -1 && release.pending() == 0; }));
        EXPECT_EQ(while_full.load(), static_cast<long>(N)) << "the reserve still holds zeros: freed";
        std::vector<float> taken = reserve->take(N);  // the render takes the reserve
        ASSERT_EQ(taken.size(), N);
        std::atomic<long> other_length{-1};
        release.release(counted_ones(N * 2, other_length));
        ASSERT_TRUE(wait_for([&] { return other_length.load() != -1 && release.pending() == 0; }));
        EXPECT_EQ(other_length.load(), static_cast<long>(N * 2)) << "another length: freed";
        std::atomic<long> fitting{-1};
        release.release(counted_ones(N, fitting));
        ASSERT_TRUE(wait_for([&] { return fitting.load() != -1 && release.pending() == 1; }));
        EXPECT_EQ(fitting.load(), 0) << "kept aside";
        release.drop_reserve();
        ASSERT_TRUE(wait_for([&] { return release.pending() == 1; }));
    }
    ASSERT_TRUE(wait_for([&] { return release.pending() == 0; }));
    EXPECT_EQ(reserve->held(), 0u) << "dropped meanwhile: what was kept aside is freed";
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
