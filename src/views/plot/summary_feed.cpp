#include "views/plot/summary_feed.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <string>

#include "common/diagnostics.h"
#include "common/failure_hooks.h"

namespace kvr::views {

SummaryFeed::SummaryFeed(std::shared_ptr<ColumnSummaries> summaries) : summaries_(std::move(summaries)) {}

SummaryFeed::~SummaryFeed() { stop_worker(); }

bool SummaryFeed::extend(std::size_t valid, std::shared_ptr<const void> keep_alive) {
    valid = std::min(valid, summaries_->frames());
    if (valid <= summaries_->covered()) return true;
    if (valid > target_) target_ = valid;
    if (keep_alive) keep_alive_ = std::move(keep_alive);
    if (running_) return false;  // the target is taken up when the worker's run is done
    return advance();
}

bool SummaryFeed::advance() {
    const std::size_t missing = (target_ - std::min(target_, summaries_->block_rows())) * summaries_->columns();
    const std::size_t block = MinMaxPyramid::BASE_BLOCK;
    if (missing <= SYNC_SAMPLES || target_ / block <= summaries_->block_rows() / block) {
        summaries_->extend(target_);
        keep_alive_.reset();
        return true;
    }
    start_worker();
    return false;
}

void SummaryFeed::clear() {
    stop_worker();
    summaries_->clear();
    target_ = 0;
    keep_alive_.reset();
}

void SummaryFeed::stop_worker() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();  // the worker looks at the stop request between runs
    }
    ++job_;  // a run already posted is dropped
    running_ = false;
}

void SummaryFeed::start_worker() {
    constexpr std::size_t block = MinMaxPyramid::BASE_BLOCK;
    const float* base = summaries_->base();
    const std::size_t columns = summaries_->columns();
    const dsp::SampleGain gain = summaries_->gain();
    const std::size_t first = summaries_->block_rows() / block;
    const std::size_t last = target_ / block;
    if (worker_.joinable()) worker_.join();  // done: its last run has been delivered
    const std::uint64_t job = ++job_;
    running_ = true;
    // The thread reads rows [first, last) blocks of the buffer, which the feed keeps alive and which no longer
    // change, and reaches the feed only to post its runs to it; the feed joins it before it goes.
    worker_ = std::jthread([this, job, base, columns, gain, first, last](std::stop_token stop) {
        failure_hooks::run_guarded("Plot summaries", [&] {
            const std::size_t per_run = std::max<std::size_t>(1, RUN_BLOCK_ENTRIES / columns);
            try {
                for (std::size_t at = first; at < last;) {
                    const std::size_t count = std::min(per_run, last - at);
                    auto run = std::make_shared<const SummaryBlocks>(
                        ColumnSummaries::summarise_blocks(base, columns, at, count, gain));
                    at += count;
                    if (stop.stop_requested()) return;
                    const bool final = at == last;
                    QMetaObject::invokeMethod(
                        this, [this, job, run, final] { adopt(job, run.get(), final); }, Qt::QueuedConnection);
                }
                return;
            } catch (const std::exception& e) {
                diagnostic(std::string("[plot] summarising a buffer failed: ") + e.what());
            } catch (...) {
                diagnostic("[plot] summarising a buffer failed");
            }
            if (stop.stop_requested()) return;
            // Failed (memory for a run): the rest is summarised on the GUI thread when this notice arrives.
            QMetaObject::invokeMethod(
                this, [this, job] { adopt(job, nullptr, true); }, Qt::QueuedConnection);
        });
    });
}

void SummaryFeed::adopt(std::uint64_t job, const SummaryBlocks* blocks, bool last) {
    if (job != job_ || !running_) return;  // stopped meanwhile, or the run after a failure notice
    if (blocks && !summaries_->append(*blocks)) blocks = nullptr;  // never expected: made for these rows
    if (!last && blocks) return;
    running_ = false;
    if (!blocks) {  // the worker failed: the rows it has not summarised are summarised here
        summaries_->extend(target_);
        keep_alive_.reset();
    } else if (!advance()) {
        return;  // more rows became valid meanwhile: the worker has started on them
    }
    Q_EMIT extended();
}

}  // namespace kvr::views
