#pragma once
// Workers that never hold the GUI thread back. A window's workers (renders and their helpers, display
// preparations, buffer and page release, file loads) run beside the GUI thread in the program's own scheduling
// group. A worker marks its own thread as a batch thread at its start, which any unprivileged program may do to
// its own threads: the system then never lets a worker that wakes take the processor from the GUI thread, while
// the worker keeps its full weight. Lowering the workers' priority instead was worse on a machine busy with other
// programs: the system weighs the program's scheduling group (its process session) as a whole against the other
// programs and splits the group's weight among its processors by its threads' weights, so a lowered render
// thread got a smaller part of the group's share on its processor whenever the GUI thread ran elsewhere. Threads a
// worker starts afterwards inherit the mark. The programs never raise a priority, nor move themselves to another
// session.
//
// Any thread; affects the calling thread only.
namespace kvr::thread_priority {

// Marks the calling thread as a worker (a batch thread at its own priority); nothing where the system has no
// such mark, for a thread of another policy, or where it refuses (a failure changes nothing else).
void lower_for_worker() noexcept;

// Whether the calling thread runs as a worker, for tests.
bool runs_as_worker() noexcept;

}  // namespace kvr::thread_priority
