#pragma once
// A step held open by a test: the thread that reaches hold() stops there until release(), and the test waits for
// it to arrive with wait_arrived(), so that what another thread does meanwhile is seen while the step is held.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace kvr::plugin_test {

class HeldOpen {
public:
    // On the held thread: says it has arrived, then waits for release().
    void hold() {
        std::unique_lock lock(mutex_);
        arrived_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    void wait_arrived() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return arrived_; });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool released_ = false;
};

// A thread's body that keeps its failure as text in `failure` (nothing may leave a thread).
inline std::function<void()> guarded(std::string& failure, std::function<void()> body) {
    return [&failure, body = std::move(body)] {
        try {
            body();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    };
}

}  // namespace kvr::plugin_test
