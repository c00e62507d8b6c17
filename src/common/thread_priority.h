#pragma once
// Workers below the GUI thread. A window's workers (renders and their helpers, display preparations, buffer and
// page release, file loads) run beside the GUI thread in the program's own scheduling group, and at the same
// priority a busy worker takes turns with the GUI thread on a shared core: the window then answers late. A
// worker lowers its own thread's priority a few steps at its start, which any unprivileged program may do to its
// own threads, so that the GUI thread wins every turn it is ready for while the workers still get the rest of
// the program's share of the machine (the system weighs a process session, or the program's control group, as a
// whole against other programs: the step moves turns only within the program). Threads a worker starts
// afterwards inherit its priority. The programs never raise a priority, nor move themselves to another session.
//
// Any thread; affects the calling thread only.
namespace kvr::thread_priority {

// Niceness steps a worker takes below the process's first thread (the GUI thread).
inline constexpr int WORKER_STEPS = 4;

// Lowers the calling thread's priority to WORKER_STEPS below the process's first thread (to the lowest at most);
// nothing for a thread that is that low already, where the system has no per-thread priority, or where it
// refuses (a failure changes nothing else).
void lower_for_worker() noexcept;

// The calling thread's niceness (0 where the system has none), for tests.
int current_niceness() noexcept;

}  // namespace kvr::thread_priority
