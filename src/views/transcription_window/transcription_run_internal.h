#pragma once
// One Update's run of the Transcription window and the channel from its worker thread to the window.
// The run record and the queue are owned jointly (shared pointers) by the window and every worker holding
// them, so a worker may outlive its window. A worker never reaches the window: it reads its run record (the
// cancel flag is the one field two threads touch, an atomic) and the track snapshot it was handed, and writes
// only to the queue. Worker threads are kept by one process-wide registry, never detached: finished ones are
// reaped when the next one starts, and at application quit every run is cancelled and joined with a bounded wait.
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "transcription/definitions.h"

namespace kvr::views {

class TranscriptionRun {
public:
    TranscriptionRun(int run_id, std::string model_name, std::string language_code)
        : id(run_id), model(std::move(model_name)), language(std::move(language_code)) {}

    const int id;
    const std::string model;
    const std::string language;       // the language the model really transcribes
    std::atomic<bool> cancel{false};  // set once by the GUI thread, read by the worker
};

// Run messages, the run's id first; one type per kind.
namespace run_message {
struct Loading {
    int run_id;
};
// A run that could not load its model: `message` is the failure's English for the log, `error` the failure itself,
// which the window words by its kind.
struct Fail {
    int run_id;
    std::string message;
    std::exception_ptr error = nullptr;
};
struct Progress {
    int run_id;
    int idx;
    int n;
    int total;
    std::string label;
};
struct Within {
    int run_id;
    double done;
    double total;
};
struct Text {
    int run_id;
    int idx;
    std::optional<nlohmann::json> identity;
    std::string text;
};
// A track that could not be transcribed: its failure's English for the log, and the failure itself.
struct Note {
    int run_id;
    int idx;
    std::string note;
    std::exception_ptr error = nullptr;
};
struct Done {
    int run_id;
};
}  // namespace run_message
using RunMessage = std::variant<run_message::Loading, run_message::Fail, run_message::Progress, run_message::Within,
                                run_message::Text, run_message::Note, run_message::Done>;

int run_id_of(const RunMessage& message);

// Unbounded FIFO; any thread may push, the GUI thread pops without waiting.
class RunQueue {
public:
    void push(RunMessage message);
    std::optional<RunMessage> try_pop();

private:
    std::mutex mutex_;
    std::deque<RunMessage> items_;  // guarded by mutex_
};

// What the window keeps of a worker thread: whether it has ended, and a bounded wait for that.
class WorkerHandle {
public:
    explicit WorkerHandle(std::shared_future<void> finished) : finished_(std::move(finished)) {}
    bool alive() const;
    // True when the thread ended within `timeout`.
    bool wait_for(std::chrono::duration<double> timeout) const;
    // Waits without a limit.
    void wait() const;

private:
    std::shared_future<void> finished_;
};

namespace transcription_workers {

// Starts `body` on a new thread kept by the registry; reaps the threads that have finished. `cancel` asks the
// body to stop (called at application quit; it must not block). The body must not throw (the worker catches
// everything itself).
WorkerHandle start(std::function<void()> cancel, std::function<void()> body);

// Cancels every registered worker and waits for their threads until `timeout` has passed in all; those that ended
// are joined and forgotten. Returns the number still running. Called at application quit (and by tests).
std::size_t shutdown(std::chrono::duration<double> timeout);

// Registered threads not yet reaped (finished or not).
std::size_t registered();

}  // namespace transcription_workers

// The body of a run's worker thread: waits for `previous`, loads the model when it is not loaded ("loading",
// "fail"), decodes each track of `todo` in order ("progress", "within", "text" or "note") until the run is
// cancelled, and always ends with "done". Catches everything.
void _run_worker(std::shared_ptr<TranscriptionRun> run,
                 std::shared_ptr<const std::vector<transcription::TrackAudio>> tracks, std::vector<int> todo,
                 std::optional<WorkerHandle> previous, std::shared_ptr<RunQueue> queue);

}  // namespace kvr::views
