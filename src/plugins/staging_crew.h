#pragma once
// Helper threads that copy an array of floats while their owner goes on with other work: the owner starts a
// copy, does its work and takes the copy's end with finish(), which copies itself what no helper has taken yet
// and waits only for the slices helpers are copying. For a stream that stages its next input while its
// plugin runs on the current one.
//
// Ownership and threads: owned and driven by one thread (start, finish, destruction); the helpers touch only the
// two arrays of the copy under way, between its start and its finish, and nothing of the owner's otherwise. A
// helper with nothing to copy sleeps on a condition variable until the next start (it never spins: on a busy
// machine a waiting helper's turns would go to other programs' work, or to its owner's), and the owner's finish
// sleeps likewise while a helper holds a slice. Destruction finishes a copy under way and joins the helpers.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kvr::plugin {

class StagingCrew {
public:
    // Starts up to `helpers` threads (fewer where the system refuses one; none is a crew whose owner copies alone).
    explicit StagingCrew(std::size_t helpers);
    ~StagingCrew();
    StagingCrew(const StagingCrew&) = delete;
    StagingCrew& operator=(const StagingCrew&) = delete;

    std::size_t helpers() const { return threads_.size(); }
    // Begins copying n floats from src to dst (neither touched by the owner until finish). The copy before must
    // be finished.
    void start(const float* src, float* dst, std::size_t n);
    // Once it returns, the copy started last is whole (nothing when none is under way).
    void finish() noexcept;

    // Floats a claim copies: small enough that waiting for a slice a helper holds is short.
    static constexpr std::size_t SLICE = 16384;

private:
    // Claims the next slice of the copy under way and copies it; false once none is left.
    bool copy_one() noexcept;
    void help() noexcept;

    // Claims: the copy's slice count in the high 32 bits, the index of the next slice in the low ones, so that a
    // claim reads both in one; zero between copies (any claim then yields nothing).
    std::atomic<std::uint64_t> next_{0};
    // The copy under way: written by start before next_ is opened, read only by the holder of a claim.
    const float* src_ = nullptr;
    float* dst_ = nullptr;
    std::size_t n_ = 0;
    bool running_ = false;  // the owner's
    std::mutex mutex_;
    std::condition_variable work_;  // a copy started, or the crew is stopping
    std::condition_variable idle_;  // no helper holds a claim any more
    std::uint64_t copies_ = 0;      // guarded by mutex_: bumped by each start
    std::size_t claiming_ = 0;      // guarded by mutex_: helpers claiming slices of the copy under way
    bool stopping_ = false;         // guarded by mutex_
    std::vector<std::thread> threads_;
};

}  // namespace kvr::plugin
