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
#include <cstddef>
#include <functional>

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

void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body);

}  // namespace kvr::parallel
