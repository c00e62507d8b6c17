#include "views/doa_sphere/capsule_queue.h"

#include <algorithm>
#include <thread>

namespace kvr::views {

CapsuleQueue::CapsuleQueue(std::size_t capacity)
    : capacity_(capacity), slots_(std::make_unique<CapsuleChunk[]>(capacity)) {}

std::size_t CapsuleQueue::size() const {
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    const std::uint64_t tail = tail_.load(std::memory_order_acquire);
    return tail >= head ? static_cast<std::size_t>(tail - head) : 0;
}

CapsuleChunk* CapsuleQueue::begin_put(std::size_t frames) noexcept {
    if (frames > CapsuleChunk::MAX_FRAMES || capacity_ == 0) return nullptr;
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) >= capacity_) return nullptr;
    CapsuleChunk& slot = slots_[tail % capacity_];
    slot.frames = frames;
    return &slot;
}

void CapsuleQueue::commit_put() noexcept {
    tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

bool CapsuleQueue::try_take(CapsuleChunk& out) {
    std::lock_guard lock(consumer_lock_);
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    const CapsuleChunk& slot = slots_[head % capacity_];
    out.frames = slot.frames;
    for (std::size_t c = 0; c < 4; ++c)
        std::copy(slot.columns[c].begin(), slot.columns[c].begin() + static_cast<std::ptrdiff_t>(slot.frames),
                  out.columns[c].begin());
    head_.store(head + 1, std::memory_order_release);
    return true;
}

bool CapsuleQueue::take(CapsuleChunk& out, std::chrono::milliseconds timeout, const std::stop_token& stop) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (try_take(out)) return true;
        if (stop.stop_requested() || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CapsuleQueue::clear() {
    CapsuleChunk scratch;
    while (try_take(scratch)) {}
}

}  // namespace kvr::views
