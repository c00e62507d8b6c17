#pragma once
// The window's render jobs by render-cache key: which keys are rendering (the set a track joins instead of
// starting a second job), which job is the running one for a key (messages of any other job are late and
// dropped), and the threads of jobs that were cancelled or ended, joined once they have returned.
// GUI thread only. Never waits for a worker except in cancel_and_join_all (the window's close).
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <memory>
#include <vector>

#include "mainwindow/render/render_job.h"

namespace kvr::gui {

class RenderJobs {
public:
    RenderJobs() = default;
    ~RenderJobs();  // cancel_and_join_all
    RenderJobs(const RenderJobs&) = delete;
    RenderJobs& operator=(const RenderJobs&) = delete;

    // Starts a job for spec.cache_key and returns its id. A job still running for the key is cancelled first.
    std::uint64_t start(RenderJobSpec spec);
    // The key is rendering ("in flight").
    bool running(const ProcCacheKey& key) const;
    // The key's running job, 0 when none.
    std::uint64_t current_id(const ProcCacheKey& key) const;
    // A message of job `job_id` for `key` belongs to the key's running job (else it is late: drop it).
    bool is_current(const ProcCacheKey& key, std::uint64_t job_id) const;
    // The key's job ended (its last chunk or its failure was handled): the key is no longer rendering.
    void finish(const ProcCacheKey& key);
    // Cancels the key's job: the key is no longer rendering and its thread stops at its next check.
    void cancel(const ProcCacheKey& key);
    // Cancels every running job whose key matches (all jobs of a recording, ...); returns their keys.
    std::vector<ProcCacheKey> cancel_if(const std::function<bool(const ProcCacheKey&)>& matches);
    // The rendering keys, in no particular order.
    std::vector<ProcCacheKey> keys() const;
    // Joins the threads of ended or cancelled jobs that have returned. Never waits.
    void reap();
    // Threads not joined yet (running or retired).
    std::size_t threads() const { return running_.size() + retired_.size(); }
    // The window's close: cancels every job and waits for every thread.
    void cancel_and_join_all();

private:
    using Running = std::unordered_map<ProcCacheKey, std::unique_ptr<RenderJob>, ProcCacheKeyHash>;
    void retire(Running::iterator it);

    Running running_;
    std::vector<std::unique_ptr<RenderJob>> retired_;
};

}  // namespace kvr::gui
