#pragma once
// The thread checking build leaves the threads of Qt's global pool unchecked. Qt, not built with the checker,
// hands the rows of an image conversion or scaling to those threads and waits for them on its own semaphores,
// which the checker cannot see, so each hand-over reads as a race between frames of Qt that carry no name a
// suppression could match. Only Qt's own code runs there (the project never starts work on that pool), so no
// project code goes unchecked. Call once at the start of a program, before Qt converts any image. Elsewhere it
// does nothing. Any thread.
#if defined(__SANITIZE_THREAD__)
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <thread>

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace kvr::test {

inline void leave_qt_pool_unchecked() {
#if defined(__SANITIZE_THREAD__)
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);  // the marked threads stay for the whole run: the pool makes no unmarked one
    const int threads = pool->maxThreadCount();
    // Shared: the last tasks may still read it after this call has seen every thread start.
    const auto started = std::make_shared<std::atomic<int>>(0);
    // Each task holds its thread until every thread holds one, so each thread of the pool is marked once.
    for (int i = 0; i < threads; ++i) {
        pool->start([started, threads] {
            // Unchecked from here until the thread ends (the checker wants every ignore ended by then).
            struct Unchecked {
                Unchecked() { __tsan_ignore_thread_begin(); }
                ~Unchecked() { __tsan_ignore_thread_end(); }
            };
            thread_local Unchecked unchecked;
            (void)unchecked;
            started->fetch_add(1);
            while (started->load() < threads) std::this_thread::yield();
        });
    }
    // Not waitForDone(): that ends the pool's threads, and the pool would start unmarked ones.
    while (started->load() < threads) std::this_thread::yield();
#endif
}

}  // namespace kvr::test
