#include "mainwindow/display_prep.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/cpu_state.h"
#include "common/diagnostics.h"
#include "mainwindow/display_scale.h"

namespace kvr::gui {

namespace {

std::atomic<std::uint64_t> last_token{0};

// The source as one buffer of `frames` frames: the buffer itself when it has exactly that many, else a copy.
RenderBuffer trimmed_source(const DisplayPrepRequest& request) {
    const auto frames = static_cast<std::size_t>(std::max<std::int64_t>(request.frames, 0));
    if (request.buffer) {
        if (request.buffer->frames() == frames) return request.buffer;
        auto out = std::make_shared<dsp::AudioBlock>();
        out->channels = request.buffer->channels;
        out->one_d = request.buffer->one_d;
        const std::size_t n = std::min(frames, request.buffer->frames()) * request.buffer->channels;
        out->data.assign(request.buffer->data.begin(), request.buffer->data.begin() + static_cast<std::ptrdiff_t>(n));
        return out;
    }
    if (!request.column_data) return nullptr;
    auto column = std::make_shared<dsp::AudioBlock>();
    column->data.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) column->data[i] = request.column_data[i * request.column_stride];
    return column;
}

}  // namespace

const PreparedDisplay::Shown* PreparedDisplay::shown_at(double scale) const {
    for (const Shown& s : shown)
        if (s.scale == scale) return &s;
    return nullptr;
}

std::shared_ptr<const PreparedDisplay> prepare_display(const DisplayPrepRequest& request, std::stop_token stop) {
    auto prepared = std::make_shared<PreparedDisplay>();
    prepared->result = trimmed_source(request);
    if (!prepared->result || stop.stop_requested()) return nullptr;
    prepared->peak = request.peak ? *request.peak : _peak_normalize_full(prepared->result);
    for (int gain : request.gains_db) {
        if (stop.stop_requested()) return nullptr;
        const double scale = _pane_display_scale(gain, prepared->peak, request.auto_normalize);
        if (prepared->shown_at(scale)) continue;
        PreparedDisplay::Shown shown{gain, scale, _scale_buf(prepared->result, scale), nullptr};
        const dsp::AudioBlock& buf = *shown.buffer;
        shown.summaries = std::make_shared<views::ColumnSummaries>(buf.data.data(), buf.frames(), buf.channels);
        shown.summaries->extend(buf.frames());
        prepared->shown.push_back(std::move(shown));
    }
    return prepared;
}

// ---- DisplayPrepJobs ------------------------------------------------------------------------------------------

DisplayPrepJobs::~DisplayPrepJobs() { cancel_and_join_all(); }

std::uint64_t DisplayPrepJobs::start(DisplayPrepRequest request, std::shared_ptr<ResultQueue> results) {
    request.token = ++last_token;
    const std::uint64_t token = request.token;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([request = std::move(request), results = std::move(results), done](std::stop_token stop) {
        cpu_state::clear_upper_vector_state();  // started from the GUI thread: its register state
        try {
            std::shared_ptr<const PreparedDisplay> prepared = prepare_display(request, stop);
            if (prepared && !stop.stop_requested() && results)
                results->put(DisplayReadyMsg{request.key, request.job_id, request.token, std::move(prepared)});
        } catch (const std::exception& e) {
            diagnostic(std::string("[display] preparing a track's display failed: ") + e.what());
        } catch (...) {
            diagnostic("[display] preparing a track's display failed");
        }
        done->store(true, std::memory_order_release);
    });
    jobs_.push_back(Job{std::move(done), std::move(thread)});
    return token;
}

void DisplayPrepJobs::reap() {
    std::erase_if(jobs_, [](Job& job) {
        if (!job.done->load(std::memory_order_acquire)) return false;
        job.thread.join();
        return true;
    });
}

void DisplayPrepJobs::cancel_and_join_all() {
    for (Job& job : jobs_) job.thread.request_stop();
    for (Job& job : jobs_)
        if (job.thread.joinable()) job.thread.join();
    jobs_.clear();
}

}  // namespace kvr::gui
