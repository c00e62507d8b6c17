#pragma once
// The bounded queue from the input broker's audio callback to the DoA window's estimator worker: fixed slots of
// the four capsule columns (W, X, Y, Z) of one captured block, allocated once. The producer writes a slot and
// publishes it with one atomic store: it never waits, locks or allocates, and a full queue refuses the block.
// Thread rules: one producer thread at a time (the broker's audio thread); any number of consumers, which
// serialise among themselves on a consumer mutex that the producer never touches; size() from any thread.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>

namespace kvr::views {

struct CapsuleChunk {
    static constexpr std::size_t MAX_FRAMES = 128;           // the broker's block
    std::array<std::array<float, MAX_FRAMES>, 4> columns{};  // W, X, Y, Z
    std::size_t frames = 0;                                  // valid samples of each column
};

class CapsuleQueue {
public:
    explicit CapsuleQueue(std::size_t capacity);
    CapsuleQueue(const CapsuleQueue&) = delete;
    CapsuleQueue& operator=(const CapsuleQueue&) = delete;

    std::size_t capacity() const { return capacity_; }
    std::size_t size() const;

    // Producer: the next free slot, sized for `frames`, or null when the queue is full or `frames` exceeds
    // MAX_FRAMES. Fill it, then commit_put() publishes it.
    CapsuleChunk* begin_put(std::size_t frames) noexcept;
    void commit_put() noexcept;

    // Consumers: copies the oldest chunk into `out` and frees its slot; false when empty.
    bool try_take(CapsuleChunk& out);
    // Waits up to `timeout` for a chunk (polling every millisecond or two); false when none came or `stop`
    // was requested.
    bool take(CapsuleChunk& out, std::chrono::milliseconds timeout, const std::stop_token& stop);
    // Takes chunks without waiting until the queue is empty.
    void clear();

private:
    const std::size_t capacity_;
    std::unique_ptr<CapsuleChunk[]> slots_;
    std::atomic<std::uint64_t> head_ = 0;  // next slot to take (written by consumers under consumer_lock_)
    std::atomic<std::uint64_t> tail_ = 0;  // next slot to fill (written by the producer)
    std::mutex consumer_lock_;
};

}  // namespace kvr::views
