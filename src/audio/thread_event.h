#pragma once
// A thread-safe event flag: set once from any thread (an audio callback included), tested or waited on from
// any other. Never cleared.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kvr::audio {

class ThreadEvent {
public:
    void set() {
        flag_.store(true);
        std::lock_guard lock(mutex_);  // held for an instant: orders the flag before a waiter's check
        changed_.notify_all();
    }
    bool is_set() const { return flag_.load(); }
    // Waits until the flag is set or `timeout` passes; returns the flag.
    bool wait_for(std::chrono::duration<double> timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return flag_.load(); });
    }

private:
    std::atomic<bool> flag_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace kvr::audio
