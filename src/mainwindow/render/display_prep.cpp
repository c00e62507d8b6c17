#include "mainwindow/render/display_prep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "common/cpu_state.h"
#include "common/diagnostics.h"
#include "common/thread_priority.h"
#include "mainwindow/memory/sample_pages.h"
#include "mainwindow/render/display_scale.h"
#include "mainwindow/render/display_scale_internal.h"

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
    // Written once, as the column is read: no zeros first.
    reserved_samples(column->data, frames);
    const float* at = request.column_data;
    for (std::size_t i = 0; i < frames; ++i, at += request.column_stride) column->data.push_back(*at);
    return column;
}

// The display of `source` at `scale` (display_scale's gain of it): the source itself read through the gain and
// the summaries of its columns as they read, made a stretch of rows at a time. False when `stop` is requested.
bool shown_with_summaries(const RenderBuffer& source, double scale, PreparedDisplay::Shown& shown,
                          const std::stop_token& stop) {
    const dsp::AudioBlock& in = *source;
    const std::size_t frames = in.frames();
    shown.buffer = source;
    shown.gain = in.data.empty() ? dsp::SampleGain{} : dsp::SampleGain::of(scale);
    auto summaries = std::make_shared<views::ColumnSummaries>(in.data.data(), frames, in.channels, shown.gain);
    constexpr std::size_t STRETCH = 1 << 16;  // rows
    for (std::size_t row = 0; row < frames; row += STRETCH) {
        if (stop.stop_requested()) return false;
        summaries->extend(std::min(frames, row + STRETCH));
    }
    shown.summaries = std::move(summaries);
    return true;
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
    prepared->peak = request.peak ? *request.peak : peak_normalize_full(prepared->result);
    for (int gain : request.gains_db) {
        if (stop.stop_requested()) return nullptr;
        const double scale = pane_display_scale(gain, prepared->peak, request.auto_normalize);
        if (prepared->shown_at(scale)) continue;
        PreparedDisplay::Shown shown{gain, scale, nullptr, {}, nullptr};
        if (!shown_with_summaries(prepared->result, scale, shown, stop)) return nullptr;
        prepared->shown.push_back(std::move(shown));
    }
    return prepared;
}

// ---- DisplayAssembly ------------------------------------------------------------------------------------------

DisplayAssembly::DisplayAssembly(std::shared_ptr<const dsp::AudioBlock> output, std::vector<int> gains_db,
                                 bool auto_normalize)
    : DisplayAssembly(output, output->frames(), std::move(gains_db), auto_normalize) {}

DisplayAssembly::DisplayAssembly(std::shared_ptr<const dsp::AudioBlock> output, std::size_t frames,
                                 std::vector<int> gains_db, bool auto_normalize)
    : output_(std::move(output)),
      frames_(frames),
      gains_db_(std::move(gains_db)),
      auto_normalize_(auto_normalize),
      summaries_(output_->data.data(), frames_, output_->channels) {}

void DisplayAssembly::rows_final(std::size_t rows) {
    rows = std::min(rows, frames_);
    if (rows <= rows_) return;
    summaries_.extend(rows);
    rows_ = rows;
}

std::shared_ptr<const views::SummaryBlocks> DisplayAssembly::take_new_blocks(std::size_t rows) {
    const std::size_t now =
        std::max(blocks_taken_, std::min(summaries_.base_block_count(), rows / views::MinMaxPyramid::BASE_BLOCK));
    auto blocks =
        std::make_shared<const views::SummaryBlocks>(summaries_.base_blocks(blocks_taken_, now - blocks_taken_));
    blocks_taken_ = now;
    return blocks;
}

std::shared_ptr<const PreparedDisplay> DisplayAssembly::finish(std::size_t frames, const std::stop_token& stop) {
    frames = std::min(frames, frames_);
    rows_final(frames);
    auto prepared = std::make_shared<PreparedDisplay>();
    DisplayPrepRequest trim;
    trim.buffer = output_;
    trim.frames = static_cast<std::int64_t>(frames);
    prepared->result = trimmed_source(trim);
    // The largest magnitude of the result's rows, from one bucket of the summaries: the extremes of every
    // column, NaN ignored, as the peak's own pass finds it.
    float largest = 0.0f;
    if (frames > 0) {
        const views::ColumnSummaries::Buckets& all = summaries_.buckets(frames, 1);
        for (std::size_t c = 0; c < all.lo.size(); ++c) largest = std::max({largest, -all.lo[c], all.hi[c]});
    }
    prepared->peak = _peak_factor_for(largest);
    const dsp::AudioBlock& in = *prepared->result;
    // The shown displays whose summaries are these ones scaled, made once every display is known: the last of
    // them takes these summaries themselves, never needed again (finish comes once).
    std::vector<std::pair<std::size_t, dsp::SampleGain>> scaled;
    for (int gain : gains_db_) {
        if (stop.stop_requested()) return nullptr;
        const double scale = pane_display_scale(gain, prepared->peak, auto_normalize_);
        if (prepared->shown_at(scale)) continue;
        PreparedDisplay::Shown shown{gain, scale, nullptr, {}, nullptr};
        const dsp::SampleGain read = dsp::SampleGain::of(scale);  // the product in float32, as scale_buf's
        // No product overflows, so none needs the repair and the order of values is kept: the summaries scale.
        const bool exact = !read.applied || (read.factor > 0.0f && std::isfinite(read.factor) &&
                                             static_cast<double>(largest) * read.factor <=
                                                 0.5 * static_cast<double>(std::numeric_limits<float>::max()));
        if (in.data.empty() || !exact) {
            if (!shown_with_summaries(prepared->result, scale, shown, stop)) return nullptr;
        } else {
            shown.buffer = prepared->result;
            shown.gain = read;
            scaled.emplace_back(prepared->shown.size(), read);
        }
        prepared->shown.push_back(std::move(shown));
    }
    if (scaled.empty()) return prepared;
    for (std::size_t k = 0; k + 1 < scaled.size(); ++k)
        prepared->shown[scaled[k].first].summaries =
            std::make_shared<views::ColumnSummaries>(summaries_.scaled_for(in.data.data(), frames, scaled[k].second));
    prepared->shown[scaled.back().first].summaries = std::make_shared<views::ColumnSummaries>(
        std::move(summaries_).into_scaled(in.data.data(), frames, scaled.back().second));
    return prepared;
}

// ---- DisplayPrepJobs ------------------------------------------------------------------------------------------

DisplayPrepJobs::DisplayPrepJobs() {
    launcher_ = std::jthread([this](std::stop_token quit) {
        cpu_state::clear_upper_vector_state();  // started from the GUI thread: its register state
        thread_priority::lower_for_worker();    // and the preparations it starts
        try {
            launch(quit);
        } catch (...) {
            diagnostic("[display] the preparations' launcher failed");  // its loop catches what it can meet
        }
    });
}

DisplayPrepJobs::~DisplayPrepJobs() {
    cancel_and_join_all();
    launcher_.request_stop();
    launcher_.join();
}

std::uint64_t DisplayPrepJobs::start(DisplayPrepRequest request, std::shared_ptr<ResultQueue> results) {
    request.token = ++last_token;
    const std::uint64_t token = request.token;
    {
        const std::lock_guard lock(mutex_);
        queued_.push_back(Queued{std::move(request), std::move(results)});
        ++unjoined_;
    }
    wake_.notify_all();
    return token;
}

std::size_t DisplayPrepJobs::threads() const {
    const std::lock_guard lock(mutex_);
    return unjoined_;
}

void DisplayPrepJobs::cancel_and_join_all() {
    std::unique_lock lock(mutex_);
    unjoined_ -= queued_.size();
    queued_.clear();
    ++generation_;
    wake_.notify_all();
    idle_.wait(lock, [this] { return unjoined_ == 0; });
}

void DisplayPrepJobs::run(const Queued& queued, const std::stop_token& stop, std::atomic<bool>& done) {
    try {
        std::shared_ptr<const PreparedDisplay> prepared = prepare_display(queued.request, stop);
        if (prepared && !stop.stop_requested() && queued.results)
            queued.results->put(
                DisplayReadyMsg{queued.request.key, queued.request.job_id, queued.request.token, std::move(prepared)});
    } catch (const std::exception& e) {
        diagnostic(std::string("[display] preparing a track's display failed: ") + e.what());
    } catch (...) {
        diagnostic("[display] preparing a track's display failed");
    }
    done.store(true, std::memory_order_release);
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    wake_.notify_all();
}

void DisplayPrepJobs::launch(const std::stop_token& quit) {
    std::vector<Job> jobs;
    std::uint64_t generation = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, quit, [&] { return !queued_.empty() || finished_ || generation_ != generation; });
        const bool quitting = quit.stop_requested();
        const bool cancelled = generation_ != generation;
        generation = generation_;
        finished_ = false;
        std::vector<Queued> taken;
        taken.swap(queued_);
        lock.unlock();
        if (cancelled || quitting)
            for (Job& job : jobs) job.thread.request_stop();
        if (quitting) {  // nothing is queued after the last cancel; should it be, it is dropped
            lock.lock();
            unjoined_ -= taken.size();
            lock.unlock();
            taken.clear();
        }
        std::size_t dropped = 0;  // prepared here or not started: nothing to join
        for (Queued& queued : taken) {
            auto done = std::make_shared<std::atomic<bool>>(false);
            auto item = std::make_shared<const Queued>(std::move(queued));
            try {
                std::jthread thread([this, item, done](std::stop_token stop) {
                    cpu_state::clear_upper_vector_state();  // started from the launcher: its register state
                    run(*item, stop, *done);
                });
                jobs.push_back(Job{std::move(done), std::move(thread)});
            } catch (const std::system_error&) {
                // No thread to spare: prepared here, to its end (the queue waits meanwhile).
                run(*item, std::stop_token{}, *done);
                ++dropped;
            } catch (...) {
                diagnostic("[display] a track's display preparation could not be started");
                ++dropped;
            }
        }
        // A cancel that came while they were started reaches them on the next pass.
        std::size_t joined = 0;
        std::erase_if(jobs, [&](Job& job) {
            if (!quitting && !job.done->load(std::memory_order_acquire)) return false;
            if (job.thread.joinable()) job.thread.join();
            ++joined;
            return true;
        });
        lock.lock();
        unjoined_ -= joined + dropped;
        if (unjoined_ == 0) idle_.notify_all();
        if (quitting && jobs.empty()) return;
    }
}

}  // namespace kvr::gui
