#pragma once
// A render job that stays "running" for its key until it is finished or cancelled: its factory makes no stream,
// so it posts one "error" into a queue nobody drains and returns. For tests of the job bookkeeping.
#include <memory>

#include "mainwindow/render/render_jobs.h"

namespace kvr::gui::test_jobs {

inline void start_idle_job(RenderJobs& jobs, const ProcCacheKey& key) {
    RenderJobSpec spec;
    spec.cache_key = key;
    spec.results = std::make_shared<ResultQueue>();
    spec.record = std::make_shared<LoadedFile>();
    spec.filing = std::make_shared<RegistryIdentity>();
    spec.factory.make = [] { return std::unique_ptr<processors::SourceStream>(); };
    jobs.start(std::move(spec));
}

}  // namespace kvr::gui::test_jobs
