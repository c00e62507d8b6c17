// The worker side of a transcription run (its own thread: it touches no widget and no window field) and the
// process-wide registry that keeps the worker threads.
#include <exception>
#include <thread>

#include "common/failure_hooks.h"
#include "transcription/model_loading.h"
#include "views/transcription_window/transcription_run_internal.h"

namespace kvr::views {

namespace {

namespace tx = kvr::transcription;
namespace msg = run_message;

// A failure's English for the log (a nested cause after it); the window words the failure by its kind.
std::string message_of(const std::exception& e) {
    std::string text = e.what();
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& cause) {
        text += " (" + std::string(cause.what()) + ")";
    } catch (...) {}
    return text;
}
constexpr const char* UNKNOWN_ERROR = "unknown error";

struct RegisteredWorker {
    std::thread thread;
    std::shared_future<void> finished;
    std::function<void()> cancel;
};

// Never destroyed: a worker still running when the process exits is never joined by a destructor (which would
// end the process), and the registry stays valid for the quit handler whatever the order of static destruction.
struct Registry {
    std::mutex mutex;
    std::vector<RegisteredWorker> workers;  // guarded by mutex
};

Registry& registry() {
    static Registry* const instance = new Registry;
    return *instance;
}

bool is_ready(const std::shared_future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Decodes the run's tracks; returns on cancel or a model that cannot be loaded. Throws only what posting or the
// wait for the previous worker throws.
void decode_run(const std::shared_ptr<TranscriptionRun>& run, const std::vector<tx::TrackAudio>& tracks,
                const std::vector<int>& todo, const std::optional<WorkerHandle>& previous, RunQueue& queue) {
    const int id = run->id;
    if (previous) previous->wait();
    if (run->cancel.load()) return;
    if (!tx::model_is_loaded(run->model)) {
        queue.push(msg::Loading{id});
        try {
            tx::load_model(run->model);
        } catch (const std::exception& e) {
            queue.push(msg::Fail{id, message_of(e), std::current_exception()});
            return;
        } catch (...) {
            queue.push(msg::Fail{id, UNKNOWN_ERROR, std::current_exception()});
            return;
        }
    }
    const int total = static_cast<int>(todo.size());
    int n = 0;
    for (int idx : todo) {
        ++n;
        if (run->cancel.load()) break;
        const tx::TrackAudio& track = tracks.at(static_cast<std::size_t>(idx));
        queue.push(msg::Progress{id, idx, n, total, track.label});
        try {
            if (!track.audio) throw tx::TranscriptionError("nothing to transcribe (empty buffer)");
            const std::vector<float> audio16k = tx::to_16k(track.audio->view(), track.sample_rate);
            std::string text = tx::transcribe(
                audio16k, run->model, run->language, [&run] { return run->cancel.load(); },
                [&queue, id](double done, double seconds) {
                    queue.push(msg::Within{id, done, seconds});
                });
            queue.push(msg::Text{id, idx, track.identity, std::move(text)});
        } catch (const tx::Cancelled&) {
            break;
        } catch (const std::exception& e) {
            queue.push(msg::Note{id, idx, message_of(e), std::current_exception()});
        } catch (...) {
            queue.push(msg::Note{id, idx, UNKNOWN_ERROR, std::current_exception()});
        }
    }
}

}  // namespace

int run_id_of(const RunMessage& message) {
    return std::visit([](const auto& m) { return m.run_id; }, message);
}

void RunQueue::push(RunMessage message) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(message));
}

std::optional<RunMessage> RunQueue::try_pop() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    RunMessage message = std::move(items_.front());
    items_.pop_front();
    return message;
}

bool WorkerHandle::alive() const { return !is_ready(finished_); }

bool WorkerHandle::wait_for(std::chrono::duration<double> timeout) const {
    return finished_.wait_for(timeout) == std::future_status::ready;
}

void WorkerHandle::wait() const { finished_.wait(); }

void _run_worker(std::shared_ptr<TranscriptionRun> run,
                 std::shared_ptr<const std::vector<transcription::TrackAudio>> tracks, std::vector<int> todo,
                 std::optional<WorkerHandle> previous, std::shared_ptr<RunQueue> queue) {
    try {
        decode_run(run, *tracks, todo, previous, *queue);
    } catch (...) {
        failure_hooks::report_unraisable("Exception in a transcription worker", "_run_worker",
                                         std::current_exception());
    }
    try {
        queue->push(msg::Done{run->id});
    } catch (...) {
        failure_hooks::report_unraisable("Exception in a transcription worker", "_run_worker",
                                         std::current_exception());
    }
}

namespace transcription_workers {

WorkerHandle start(std::function<void()> cancel, std::function<void()> body) {
    std::promise<void> done;
    std::shared_future<void> finished = done.get_future().share();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.workers.begin(); it != r.workers.end();) {
        if (is_ready(it->finished)) {
            it->thread.join();
            it = r.workers.erase(it);
        } else {
            ++it;
        }
    }
    std::thread thread([body = std::move(body), done = std::move(done)]() mutable {
        failure_hooks::run_guarded("transcribe", body);
        done.set_value_at_thread_exit();
    });
    r.workers.push_back({std::move(thread), finished, std::move(cancel)});
    return WorkerHandle(finished);
}

std::size_t shutdown(std::chrono::duration<double> timeout) {
    Registry& r = registry();
    std::vector<RegisteredWorker> workers;
    {
        std::lock_guard lock(r.mutex);
        workers.swap(r.workers);
    }
    for (RegisteredWorker& w : workers)
        if (w.cancel) w.cancel();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
    std::vector<RegisteredWorker> still_running;
    for (RegisteredWorker& w : workers) {
        if (w.finished.wait_until(deadline) == std::future_status::ready)
            w.thread.join();
        else
            still_running.push_back(std::move(w));
    }
    const std::size_t left = still_running.size();
    std::lock_guard lock(r.mutex);
    for (RegisteredWorker& w : still_running) r.workers.push_back(std::move(w));
    return left;
}

std::size_t registered() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.workers.size();
}

}  // namespace transcription_workers

}  // namespace kvr::views
