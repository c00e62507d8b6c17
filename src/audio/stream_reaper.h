#pragma once
// Stopping and closing streams without being held by a driver that never returns. A stream's stop and close run
// on a thread of their own and the owner waits for them only up to a bound: a stop that returns in time is
// joined as if it had run inline; one that does not is left here, its callback detached first (from then on no
// callback reaches anything of the owner, which may go), and its thread is joined when it returns. The program's
// exit waits for what is left here with a bound of its own; a thread still stuck in a driver then is let go, as
// nothing can end it.
//
// Thread rules: every method may be called from any control thread (never from a callback); the process's
// reaper lives until static destruction.
#include <functional>
#include <memory>
#include <string>

#include "audio/audio_backend.h"

namespace kvr::audio {

// How long an owner waits for a stream's stop and close before it leaves them to the reaper, seconds: a few
// times the longest buffer a stop drains (the broker's 0.2 s latency).
inline constexpr double STOP_BOUND_S = 0.5;
// How long the program's exit waits for the stops left to the reaper, seconds: counted from begin_exit() when
// the program called it (its window closing), so that stops made on the way out share the one budget.
inline constexpr double EXIT_BOUND_S = 2.0;
// What the program's exit gives the stops, from its window closing: the rest of EXIT_BOUND_S is the teardown's
// (windows, workers, logs and settings written), so the process ends within EXIT_BOUND_S of the close.
inline constexpr double EXIT_STOP_BUDGET_S = 1.5;

class StreamReaper {
public:
    StreamReaper();
    // Waits for the stops left here, up to the exit deadline when begin_exit() set one, else EXIT_BOUND_S; then
    // lets go of the threads still inside a driver.
    ~StreamReaper();
    StreamReaper(const StreamReaper&) = delete;
    StreamReaper& operator=(const StreamReaper&) = delete;

    // Stops, then closes `stream` (the close even when the stop failed), then destroys it, on a thread of its
    // own, and waits up to `bound_s` seconds. True when all of it returned in time; a failure of either step
    // then goes to `on_error` as its "{kind}: {message}" on this thread. False when the time ran out: the
    // stream's callback is detached, the thread is kept here and `on_error` is never called (later failures are
    // logged). Nothing for a null stream (true). Never throws.
    bool stop_and_close(std::unique_ptr<AudioStream> stream,
                        const std::function<void(const std::string&)>& on_error = {},
                        double bound_s = STOP_BOUND_S) noexcept;
    // The program is ending: from now on every stop_and_close waits at most until `budget_s` seconds from now,
    // and so does the final wait, so that the process ends within the budget however many streams hang. A
    // later call never moves the deadline. Never throws.
    void begin_exit(double budget_s = EXIT_BOUND_S) noexcept;
    // Stops left here whose thread has not returned yet.
    int pending() const;
    // Joins every left thread that has returned, waiting up to `bound_s` seconds for the others; true when
    // none is left.
    bool wait(double bound_s);

private:
    struct Job;
    struct Shared;
    // Shared with every stop's thread, so that a thread let go at exit never reaches a destroyed reaper.
    const std::shared_ptr<Shared> shared_;
};

// The process's reaper.
StreamReaper& stream_reaper();

}  // namespace kvr::audio
