#include "common/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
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

void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body) {
    if (n == 0) return;
    const std::size_t threads = t_inside ? 1 : std::min<std::size_t>(thread_count(), n);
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

}  // namespace kvr::parallel
