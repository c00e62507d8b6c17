#include "render_output.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <variant>

#include "mainwindow/render_job.h"

namespace kvr::gui::render_test {

RenderBuffer render_output(const LoadedFilePtr& record, int proc_id, const RenderCacheKey& key,
                           const processors::SourceFactory& factory) {
    RenderJobSpec spec = render_job_spec_for(record, proc_id, key, factory, key.sample_rate);
    spec.filing = std::make_shared<RegistryIdentity>();
    spec.results = std::make_shared<ResultQueue>();
    const std::int64_t cap = spec.n_out_cap;
    const std::shared_ptr<ResultQueue> results = spec.results;
    {
        RenderJob job(std::move(spec));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!job.finished() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!job.finished()) return nullptr;
    }
    dsp::AudioBlock out;
    std::int64_t written = 0;
    for (const ResultMessage& m : results->take_all()) {
        const auto* chunk = std::get_if<ChunkMsg>(&m);
        if (!chunk) return nullptr;
        const std::size_t width = chunk->chunk_data.one_d ? 1 : chunk->chunk_data.channels;
        out.one_d = chunk->chunk_data.one_d;
        out.channels = width;
        out.data.resize(static_cast<std::size_t>(cap) * width);
        const std::int64_t n =
            std::min<std::int64_t>(static_cast<std::int64_t>(chunk->chunk_data.frames()), cap - chunk->start);
        if (n <= 0) continue;
        std::copy_n(chunk->chunk_data.data.begin(), static_cast<std::size_t>(n) * width,
                    out.data.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(chunk->start) * width));
        written = chunk->start + n;
    }
    out.data.resize(static_cast<std::size_t>(written) * out.channels);
    return std::make_shared<const dsp::AudioBlock>(_sanitize(std::move(out)));
}

}  // namespace kvr::gui::render_test
