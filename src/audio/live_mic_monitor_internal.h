#pragma once
// The live mic monitor's hand-off from the audio thread to its worker, reachable from tests: a single-producer,
// single-consumer queue of preallocated chunk slots (the audio thread never allocates, locks or waits on it),
// and the intake that converts a broker block into a slot.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <semaphore>
#include <string_view>
#include <vector>

#include "audio/audio_broker.h"

namespace kvr::audio::mic_monitor_internal {

inline constexpr float INT32_SCALE = 4.656612873077393e-10f;  // 2^-31

// A bounded FIFO of chunks (frames x width float32). One producer thread puts, one consumer thread takes.
class ChunkQueue {
public:
    // `capacity` chunks, each preallocated for `frames` frames of `width` columns.
    ChunkQueue(std::size_t capacity, std::size_t frames, std::size_t width);
    // Producer: copies the first `width` columns of `block` (all when it has no more) as float32, integer
    // samples scaled by 2^-31. False, and nothing queued, when the queue is full.
    bool try_put(const CaptureBlock& block, std::string_view dtype_name);
    // Consumer: appends the oldest chunk's samples to `batch` and returns its width; 0 when no chunk arrives
    // within `timeout` (try_take: without waiting).
    std::size_t take_for(std::chrono::duration<double> timeout, std::vector<float>& batch);
    std::size_t try_take(std::vector<float>& batch);
    // Consumer: drops every queued chunk.
    void drain();
    std::size_t capacity() const { return slots_.size(); }

private:
    std::size_t pop_into(std::vector<float>& batch);

    struct Slot {
        std::vector<float> samples;
        std::size_t width = 0;
    };
    std::vector<Slot> slots_;
    const std::size_t width_;
    std::atomic<std::uint64_t> head_ = 0;  // next slot to take; written by the consumer
    std::atomic<std::uint64_t> tail_ = 0;  // next slot to fill; written by the producer
    std::counting_semaphore<> items_{0};   // chunks published and not yet taken
};

}  // namespace kvr::audio::mic_monitor_internal
