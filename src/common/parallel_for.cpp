#include "common/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/cpu_state.h"

namespace kvr::parallel {
namespace {

std::atomic<unsigned> g_limit{0};

// Set while a thread runs items of a call: a nested call then runs as a plain loop instead of multiplying
// the threads.
thread_local bool t_inside = false;

}  // namespace

unsigned thread_count() noexcept {
    const unsigned limit = g_limit.load(std::memory_order_relaxed);
    if (limit > 0) return limit;
    return std::max(1u, std::thread::hardware_concurrency());
}

void set_thread_limit(unsigned threads) noexcept { g_limit.store(threads, std::memory_order_relaxed); }

ScopedThreadLimit::ScopedThreadLimit(unsigned threads) noexcept : previous_(g_limit.load(std::memory_order_relaxed)) {
    set_thread_limit(threads);
}

ScopedThreadLimit::~ScopedThreadLimit() { set_thread_limit(previous_); }

void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body, unsigned max_threads) {
    if (n == 0) return;
    const unsigned allowed = max_threads > 0 ? std::min(max_threads, thread_count()) : thread_count();
    const std::size_t threads = t_inside ? 1 : std::min<std::size_t>(allowed, n);
    if (threads <= 1) {
        for (std::size_t i = 0; i < n; ++i) body(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::mutex failure_lock;  // guards failed_at and failure
    std::size_t failed_at = std::numeric_limits<std::size_t>::max();
    std::exception_ptr failure;
    auto run = [&] {
        const bool was_inside = t_inside;
        t_inside = true;
        for (std::size_t i = next.fetch_add(1); i < n; i = next.fetch_add(1)) {
            try {
                body(i);
            } catch (...) {
                const std::lock_guard lock(failure_lock);
                if (i < failed_at) {
                    failed_at = i;
                    failure = std::current_exception();
                }
            }
        }
        t_inside = was_inside;
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads - 1);
        try {
            for (std::size_t t = 1; t < threads; ++t) {
                workers.emplace_back([&run] {
                    cpu_state::clear_upper_vector_state();  // a thread starts with its starter's register state
                    run();
                });
            }
        } catch (const std::system_error&) {
            // No more threads to be had: the ones started and this thread share the items.
        }
        run();
    }  // joins the workers
    if (failure) std::rethrow_exception(failure);
}

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned t = 1; t < threads; ++t) {
        try {
            workers_.emplace_back([this](std::stop_token stop) { work(stop); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the pool runs with those it has
        }
    }
}

WorkerPool::~WorkerPool() {
    for (std::jthread& w : workers_) w.request_stop();
    wake_.notify_all();
    workers_.clear();  // joins
}

void WorkerPool::run_items() {
    const bool was_inside = t_inside;
    t_inside = true;
    for (std::size_t i = next_.fetch_add(1); i < n_; i = next_.fetch_add(1)) {
        try {
            (*body_)(i);
        } catch (...) {
            const std::lock_guard lock(lock_);
            if (!failure_ || i < failed_at_) {
                failed_at_ = i;
                failure_ = std::current_exception();
            }
        }
    }
    t_inside = was_inside;
}

void WorkerPool::work(std::stop_token stop) {
    cpu_state::clear_upper_vector_state();  // a thread starts with its starter's register state
    unsigned long long seen = 0;
    std::unique_lock lock(lock_);
    while (true) {
        if (!wake_.wait(lock, stop, [&] { return call_ != seen; })) return;  // stopped
        seen = call_;
        lock.unlock();
        run_items();
        lock.lock();
        if (--left_ == 0) done_.notify_one();
    }
}

void WorkerPool::run(std::size_t n, const std::function<void(std::size_t)>& body) {
    if (n == 0) return;
    if (workers_.empty() || n == 1 || t_inside) {
        for (std::size_t i = 0; i < n; ++i) body(i);
        return;
    }
    {
        const std::lock_guard lock(lock_);
        body_ = &body;
        n_ = n;
        next_.store(0);
        failure_ = nullptr;
        left_ = static_cast<unsigned>(workers_.size());
        ++call_;
    }
    wake_.notify_all();
    run_items();
    std::exception_ptr failure;
    {
        // Every worker passes through every call once, a late one finding no item left; the call ends when the
        // last has left it, so none can see the body of a call that is over.
        std::unique_lock lock(lock_);
        done_.wait(lock, [&] { return left_ == 0; });
        body_ = nullptr;
        failure = std::exchange(failure_, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kvr::parallel
