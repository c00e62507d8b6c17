#pragma once
// Independent items run on a few threads at once: parallel_for(n, body) calls body(i) once for every i in
// [0, n), spread over up to thread_count() threads (the calling thread among them), and returns when all have
// finished. The threads are started for the call and joined before it returns: none outlives it.
// Results stay bit-identical to a loop on one thread as long as body(i) writes only its own item's outputs
// and reads nothing another item writes; the order in which items run is not fixed.
// A body that throws: on one thread the loop stops there, as a plain loop would; on more, the other items still
// run to the end, then the exception of the lowest index that threw (the one a plain loop would have met first)
// is rethrown on the calling thread.
// Thread rules: any thread may call parallel_for, also from inside a body (the inner call then runs on the
// calling thread alone). The thread limit is process-wide and atomic.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvr::parallel {

// The number of threads a call may use: the limit set by set_thread_limit, else the hardware's count (at
// least 1).
unsigned thread_count() noexcept;

// Caps the threads of every later call (0: back to the hardware's count; 1: every call runs as a plain loop
// on the calling thread).
void set_thread_limit(unsigned threads) noexcept;

// Sets a limit for its own lifetime and restores the previous one (tests and benchmarks).
class ScopedThreadLimit {
public:
    explicit ScopedThreadLimit(unsigned threads) noexcept;
    ~ScopedThreadLimit();
    ScopedThreadLimit(const ScopedThreadLimit&) = delete;
    ScopedThreadLimit& operator=(const ScopedThreadLimit&) = delete;

private:
    unsigned previous_;
};

// `max_threads` caps this call further (0: no cap of its own), for items that each hold much memory.
void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body, unsigned max_threads = 0);

// parallel_for on threads kept for the pool's lifetime, for an owner that runs many short calls (one per frame
// of a stream) where starting threads each time would cost more than the work. Same rules as parallel_for
// (items, failures, nesting); the threads are started by the constructor (the calling thread is one of the
// `threads`) and joined by the destructor. One thread at a time calls run().
class WorkerPool {
public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned threads() const { return static_cast<unsigned>(workers_.size()) + 1; }
    void run(std::size_t n, const std::function<void(std::size_t)>& body);

private:
    void work(std::stop_token stop);
    void run_items();

    std::mutex lock_;                   // guards every member below but next_ (atomic) and workers_
    std::condition_variable_any wake_;  // a new call, or the stop
    std::condition_variable done_;      // the last worker has left the call
    const std::function<void(std::size_t)>* body_ = nullptr;
    std::size_t n_ = 0;
    std::atomic<std::size_t> next_{0};
    unsigned long long call_ = 0;  // counts calls: a worker joins each one once
    unsigned left_ = 0;            // workers yet to pass through the current call
    std::size_t failed_at_ = 0;
    std::exception_ptr failure_;
    std::vector<std::jthread> workers_;  // last: started after the rest exists, joined before it goes
};

}  // namespace kvr::parallel
