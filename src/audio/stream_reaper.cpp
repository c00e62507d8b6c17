#include "audio/stream_reaper.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "audio/audio_internal.h"
#include "common/diagnostics.h"
#include "common/failure_hooks.h"
#include "common/text_forms.h"

namespace kvr::audio {

namespace {

// Stops, then closes `stream`, collecting the failures of each step. Never throws.
void stop_then_close(AudioStream& stream, std::vector<std::string>& errors) noexcept {
    for (const auto step : {&AudioStream::stop, &AudioStream::close}) {
        try {
            (stream.*step)();
        } catch (...) {
            try {
                errors.push_back(internal::current_failure_text());
            } catch (...) {}
        }
    }
}

void log_line(const std::string& line) noexcept {
    try {
        diagnostic(line);
    } catch (...) {}
}

std::chrono::duration<double> seconds(double s) { return std::chrono::duration<double>(s); }

}  // namespace

struct StreamReaper::Job {
    bool done = false;                // guarded by Shared::mutex
    bool left = false;                // guarded by Shared::mutex: the owner stopped waiting
    std::vector<std::string> errors;  // written by the stop's thread before `done`
};

struct StreamReaper::Shared {
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::thread thread;
        std::shared_ptr<Job> job;
    };
    std::mutex mutex;
    std::condition_variable changed;                 // a job is done
    std::list<Entry> left;                           // guarded by mutex
    std::optional<Clock::time_point> exit_deadline;  // guarded by mutex: set by begin_exit

    // `bound_s`, cut to what is left before the exit deadline. `mutex` held.
    double bounded_locked(double bound_s) const {
        if (!exit_deadline) return bound_s;
        const double left_s = std::chrono::duration<double>(*exit_deadline - Clock::now()).count();
        return std::clamp(left_s, 0.0, bound_s);
    }

    // Joins the left threads whose job is done (they hold no lock by then). `mutex` held.
    void join_done_locked() {
        for (auto it = left.begin(); it != left.end();) {
            if (!it->job->done) {
                ++it;
                continue;
            }
            if (it->thread.joinable()) it->thread.join();
            it = left.erase(it);
        }
    }
};

StreamReaper::StreamReaper() : shared_(std::make_shared<Shared>()) {}

StreamReaper::~StreamReaper() {
    try {
        if (wait(EXIT_BOUND_S)) return;  // cut to the exit deadline when there is one
        const std::lock_guard lock(shared_->mutex);
        log_line("[audio] " + std::to_string(shared_->left.size()) +
                 " stream stop(s) still inside the driver at exit; left to the process's end");
        for (Shared::Entry& entry : shared_->left)
            if (entry.thread.joinable()) entry.thread.detach();  // nothing can end a call stuck in a driver
        shared_->left.clear();
    } catch (...) {}
}

bool StreamReaper::stop_and_close(std::unique_ptr<AudioStream> stream,
                                  const std::function<void(const std::string&)>& on_error, double bound_s) noexcept {
    if (!stream) return true;
    const auto report = [&on_error](const std::vector<std::string>& errors) noexcept {
        for (const std::string& e : errors) {
            try {
                if (on_error) on_error(e);
            } catch (...) {}
        }
    };
    std::shared_ptr<AudioStream> owned;
    std::list<Shared::Entry> node;  // made before the thread, so that keeping it cannot fail
    try {
        owned = std::shared_ptr<AudioStream>(std::move(stream));
        const auto job = std::make_shared<Job>();
        node.emplace_back();
        node.back().job = job;
        node.back().thread = std::thread([shared = shared_, job, target = owned]() mutable {
            failure_hooks::run_guarded("audio-stream-stop", [&] {
                std::vector<std::string> errors;
                stop_then_close(*target, errors);
                target.reset();  // the stream goes here unless its owner still holds it
                bool was_left = false;
                {
                    const std::lock_guard lock(shared->mutex);
                    job->errors = std::move(errors);
                    job->done = true;
                    was_left = job->left;
                }
                shared->changed.notify_all();
                if (was_left) log_line("[audio] a stream's stop returned after its owner had left it");
            });
        });
        std::unique_lock lock(shared_->mutex);
        shared_->join_done_locked();
        if (shared_->changed.wait_for(lock, seconds(shared_->bounded_locked(bound_s)), [&] { return job->done; })) {
            const std::vector<std::string> errors = std::move(job->errors);
            lock.unlock();
            node.back().thread.join();
            owned.reset();
            report(errors);
            return true;
        }
        job->left = true;
        shared_->left.splice(shared_->left.end(), node);
        lock.unlock();
        // The owner may go once this returns: no callback of the stream reaches it from now on.
        owned->detach_callback();
        owned.reset();
        log_line("[audio] a stream's stop did not return within " + text_forms::format_g(bound_s) +
                 " s: left to finish on its own thread");
        return false;
    } catch (...) {
        if (!node.empty() && node.back().thread.joinable()) {
            node.back().thread.join();  // not reached in practice: nothing after the thread's start throws
            return true;
        }
        // No thread could be made: the steps run here, as they would without a reaper.
        if (!owned) return true;
        std::vector<std::string> errors;
        stop_then_close(*owned, errors);
        try {
            owned.reset();
        } catch (...) {}
        report(errors);
        return true;
    }
}

int StreamReaper::pending() const {
    const std::lock_guard lock(shared_->mutex);
    int n = 0;
    for (const Shared::Entry& entry : shared_->left) n += entry.job->done ? 0 : 1;
    return n;
}

void StreamReaper::begin_exit(double budget_s) noexcept {
    try {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->exit_deadline) return;
        shared_->exit_deadline =
            Shared::Clock::now() + std::chrono::duration_cast<Shared::Clock::duration>(seconds(budget_s));
    } catch (...) {}
}

bool StreamReaper::wait(double bound_s) {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_for(lock, seconds(shared_->bounded_locked(bound_s)), [&] {
        for (const Shared::Entry& entry : shared_->left)
            if (!entry.job->done) return false;
        return true;
    });
    shared_->join_done_locked();
    return shared_->left.empty();
}

StreamReaper& stream_reaper() {
    static StreamReaper reaper;
    return reaper;
}

}  // namespace kvr::audio
