#pragma once
// The state the DoA window's live feed shares between the GUI thread, the broker's audio thread and the
// estimator worker, each piece held by shared ownership so that no thread ever reads freed state:
// - FeedShared lives as long as the window and is shared by every run: the error cell, the first-block flag and
//   the worker's last printed failure.
// - FeedRun is one run, from a show to its hide: its own stop source, capsule queue, estimator holder and
//   reading cell. A worker that outlives its run's stop (kept by the window and joined when it is destroyed)
//   still holds only its own run, never a later run's queue, estimator or reading.
// Thread rules are given per member.
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "pipeline/doa_estimator_stream.h"
#include "views/doa_sphere/capsule_queue.h"

namespace kvr::views {

// Builds an estimator for "standard" (four capsules, elevation when three_d_mode) or "light" (planar). May throw.
using DoaStreamFactory =
    std::function<std::unique_ptr<doa_estimator::DoaEstimatorStream>(const std::string& algorithm, bool three_d_mode)>;
// The Pellavine streams of the pipeline: PellavineDoaLightStream() for "light", else
// PellavineDoaStream(three_d_mode).
DoaStreamFactory default_doa_stream_factory();

// A stored failure: its type name and message (for the log), and the failure itself, which the window words by
// its kind (feed_failure_text).
struct FeedError {
    std::string type_name;
    std::string message;
    std::exception_ptr error{};
    bool logged = false;  // written to the log where it was caught (the worker's failures)
    bool operator==(const FeedError&) const = default;
};

// What the window says of `failure`: audio the estimator refused, else the clause of its kind. GUI thread.
QString feed_failure_text(const FeedError& failure);

// One-slot error cell, written by the audio callback and the worker, read by the GUI tick: a short lock around a
// copy, taken by the audio thread only on its failure path. Never emptied.
class ErrorCell {
public:
    void store(FeedError error) {
        std::lock_guard lock(lock_);
        error_ = std::move(error);
    }
    std::optional<FeedError> load() const {
        std::lock_guard lock(lock_);
        return error_;
    }

private:
    mutable std::mutex lock_;
    std::optional<FeedError> error_;  // guarded by lock_
};

struct FeedShared {
    ErrorCell cb_err;
    std::atomic<bool> first_cb_logged = false;
    std::mutex last_error_lock;             // workers of two runs may overlap for a moment
    std::optional<std::string> last_error;  // guarded by last_error_lock
};

// The open estimator and the lock held across every call into it (and for its store and swap).
struct StreamHolder {
    std::mutex lock;
    std::unique_ptr<doa_estimator::DoaEstimatorStream> stream;  // guarded by lock
};

// The newest reading of the run, written by the worker and copied by the tick.
struct ReadingCell {
    mutable std::mutex lock;
    std::optional<doa_estimator::PellavineReading> latest;  // guarded by lock
};

struct FeedRun {
    FeedRun(std::shared_ptr<FeedShared> shared, std::array<int, 4> channels, std::size_t queue_capacity,
            bool diagnostics)
        : shared(std::move(shared)),
          channels(channels),
          queue(std::make_shared<CapsuleQueue>(queue_capacity)),
          diagnostics(diagnostics) {}

    const std::shared_ptr<FeedShared> shared;
    const std::array<int, 4> channels;  // W, X, Y, Z columns of the capture block
    const std::shared_ptr<CapsuleQueue> queue;
    const std::shared_ptr<StreamHolder> stream = std::make_shared<StreamHolder>();
    const std::shared_ptr<ReadingCell> reading = std::make_shared<ReadingCell>();
    const bool diagnostics;  // DOA_DIAG was "1" when the run started (read on the GUI thread)
    std::stop_source stop;   // the run's stop flag: set by the GUI thread, read by the worker

    // Set by the worker as it returns; the GUI thread waits on it (at most 1.0 s) when stopping.
    void mark_done() {
        {
            std::lock_guard lock(done_lock_);
            done_ = true;
        }
        done_cv_.notify_all();
    }
    template <class Duration>
    bool wait_done(Duration timeout) {
        std::unique_lock lock(done_lock_);
        return done_cv_.wait_for(lock, timeout, [this] { return done_; });
    }

private:
    std::mutex done_lock_;
    std::condition_variable done_cv_;
    bool done_ = false;  // guarded by done_lock_
};

}  // namespace kvr::views
