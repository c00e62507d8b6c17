#pragma once
// Helper threads that copy an array of floats while their owner goes on with other work: the owner starts a
// copy, does its work and takes the copy's end with finish(), which copies itself what no helper has taken yet
// and waits only for the slices helpers are copying. For a stream that stages its next input while its
// plugin runs on the current one.
//
// Ownership and threads: owned and driven by one thread (start, finish, destruction); the helpers touch only the
// two arrays of the copy under way, between its start and its finish, and nothing of the owner's otherwise.
// Destruction finishes a copy under way and joins the helpers.
#include <atomic>
#include <cstddef>
#include <cstdint>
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
    void help(const std::stop_token& stop) noexcept;

    // Claims: the copy's slice count in the high 32 bits, the index of the next slice in the low ones, so that a
    // claim reads both in one; zero between copies (any claim then yields nothing).
    std::atomic<std::uint64_t> next_{0};
    std::atomic<std::size_t> done_{0};      // slices of the copy under way copied
    std::atomic<std::uint64_t> copies_{0};  // bumped by each start: what the helpers wait on
    // The copy under way: written by start before next_ is opened, read only by the holder of a claim.
    const float* src_ = nullptr;
    float* dst_ = nullptr;
    std::size_t n_ = 0;
    std::size_t slices_ = 0;
    bool running_ = false;  // the owner's
    std::vector<std::jthread> threads_;
};

}  // namespace kvr::plugin
