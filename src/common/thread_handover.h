#pragma once
// A hand-over between threads through a queue the thread checker cannot see: the toolkit's posted-event queue
// (a signal queued from a worker to the GUI thread) synchronises under a mutex of an uninstrumented library, so
// ThreadSanitizer would take what the worker wrote before the signal and the GUI thread reads in its slot for a
// race. The sender calls `handed_over(tag)` just before it hands the data over, the receiver `taken_over(tag)`
// before it reads them, with the same tag (the object both sides know): the checker then orders the two as the
// queue does. Both do nothing outside a ThreadSanitizer build. Any thread.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace kvr::thread_handover {

inline void handed_over([[maybe_unused]] const void* tag) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(tag));
#endif
}

inline void taken_over([[maybe_unused]] const void* tag) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(tag));
#endif
}

}  // namespace kvr::thread_handover
