// The window's render jobs by key.
#include "mainwindow/render/render_jobs.h"

#include <algorithm>
#include <utility>

namespace kvr::gui {

RenderJobs::~RenderJobs() { cancel_and_join_all(); }

std::uint64_t RenderJobs::start(RenderJobSpec spec) {
    const ProcCacheKey key = spec.cache_key;
    cancel(key);
    auto job = std::make_unique<RenderJob>(std::move(spec));
    const std::uint64_t id = job->id();
    running_.emplace(key, std::move(job));
    return id;
}

bool RenderJobs::running(const ProcCacheKey& key) const { return running_.count(key) != 0; }

std::uint64_t RenderJobs::current_id(const ProcCacheKey& key) const {
    const auto it = running_.find(key);
    return it == running_.end() ? 0 : it->second->id();
}

bool RenderJobs::is_current(const ProcCacheKey& key, std::uint64_t job_id) const {
    return job_id != 0 && current_id(key) == job_id;
}

void RenderJobs::retire(Running::iterator it) {
    retired_.push_back(std::move(it->second));
    running_.erase(it);
}

void RenderJobs::finish(const ProcCacheKey& key) {
    const auto it = running_.find(key);
    if (it != running_.end()) retire(it);
}

void RenderJobs::cancel(const ProcCacheKey& key) {
    const auto it = running_.find(key);
    if (it == running_.end()) return;
    it->second->cancel();
    retire(it);
}

std::vector<ProcCacheKey> RenderJobs::cancel_if(const std::function<bool(const ProcCacheKey&)>& matches) {
    std::vector<ProcCacheKey> cancelled;
    for (const auto& [key, job] : running_)
        if (matches(key)) cancelled.push_back(key);
    for (const ProcCacheKey& key : cancelled) cancel(key);
    return cancelled;
}

std::vector<ProcCacheKey> RenderJobs::keys() const {
    std::vector<ProcCacheKey> out;
    out.reserve(running_.size());
    for (const auto& [key, job] : running_) out.push_back(key);
    return out;
}

void RenderJobs::reap() {
    // A finished job's thread has returned from its body; joining it only collects the thread.
    std::erase_if(retired_, [](const std::unique_ptr<RenderJob>& job) { return job->finished(); });
}

void RenderJobs::cancel_and_join_all() {
    for (auto& [key, job] : running_) job->cancel();
    for (auto& job : retired_) job->cancel();
    for (auto& [key, job] : running_) job->join();
    for (auto& job : retired_) job->join();
    running_.clear();
    retired_.clear();
}

}  // namespace kvr::gui
