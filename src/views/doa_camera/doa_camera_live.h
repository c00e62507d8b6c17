#pragma once
// The DoA camera window's audio path, shared by shared ownership between the window (GUI thread), the broker's
// audio callback and the DoA worker: the bounded block queue, the tracker, the canvas's track slot and the
// session record. Nothing here points at the window.
#include <condition_variable>
#include <cstddef>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kvr::views {

// One captured block, channel-major: channel c's frames at data[c * frames ...].
struct DoaAudioBlock {
    std::vector<float> data;
    int channels = 0;
    int frames = 0;
};

// A bounded FIFO: the producer never waits (a full queue refuses), the consumer waits with a time-out.
class DoaBlockQueue {
public:
    explicit DoaBlockQueue(std::size_t capacity) : capacity_(capacity) {}
    std::size_t capacity() const { return capacity_; }
    // False (the block dropped) when the queue is full.
    bool try_put(DoaAudioBlock&& block) {
        {
            std::lock_guard lock(m_);
            if (q_.size() >= capacity_) return false;
            q_.push_back(std::move(block));
        }
        cv_.notify_one();
        return true;
    }
    // The oldest block, waiting at most `timeout_s`; none when none came.
    std::optional<DoaAudioBlock> get(double timeout_s) {
        std::unique_lock lock(m_);
        if (!cv_.wait_for(lock, std::chrono::duration<double>(timeout_s), [&] { return !q_.empty(); }))
            return std::nullopt;
        DoaAudioBlock b = std::move(q_.front());
        q_.pop_front();
        return b;
    }
    std::size_t size() const {
        std::lock_guard lock(m_);
        return q_.size();
    }
    void clear() {
        std::lock_guard lock(m_);
        q_.clear();
    }

private:
    const std::size_t capacity_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<DoaAudioBlock> q_;
};

struct DoaLiveState {
    explicit DoaLiveState(std::size_t capacity) : queue(capacity) {}
    DoaBlockQueue queue;
};

std::shared_ptr<DoaLiveState> make_live_state(int channels);

// Reports the exception being handled (a slot, event override or timer callback of the window) through the
// crash-report hooks. Never throws.
void report_slot_failure(const char* where) noexcept;

}  // namespace kvr::views
