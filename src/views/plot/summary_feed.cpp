#include "views/plot/summary_feed.h"

#include "views/plot/summary_feed_internal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <string>

#include "common/diagnostics.h"
#include "common/failure_hooks.h"
#include "common/thread_priority.h"

namespace kvr::views {

namespace summary_pass {

namespace {

struct PassBudget {
    qint64 spent_ns = 0;
    bool reset_posted = false;
};

PassBudget& budget() {
    static PassBudget pass;
    return pass;
}

}  // namespace

bool allows() { return budget().spent_ns < SummaryFeed::PASS_BUDGET_NS; }

void charge(qint64 ns) {
    PassBudget& pass = budget();
    pass.spent_ns += ns;
    if (pass.reset_posted) return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        pass.reset_posted = true;
        QMetaObject::invokeMethod(
            app,
            [] {
                budget().spent_ns = 0;
                budget().reset_posted = false;
            },
            Qt::QueuedConnection);
    } else {
        pass.spent_ns = 0;  // no event loop: no passes to spread the runs over
    }
}

}  // namespace summary_pass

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
    ++job_;  // a run already posted is dropped
    running_ = false;
    waiting_.clear();
    if (!worker_.joinable()) return;
    std::unique_lock lock(mutex_);
    next_.reset();
    wanted_ = 0;  // the worker looks at it between runs
    idle_.wait(lock, [this] { return !reading_; });
}

void SummaryFeed::start_worker() {
    constexpr std::size_t block = MinMaxPyramid::BASE_BLOCK;
    const Job job{
        ++job_,         summaries_->base(), summaries_->columns(), summaries_->gain(), summaries_->block_rows() / block,
        target_ / block};
    running_ = true;
    {
        const std::lock_guard lock(mutex_);
        next_ = job;
        wanted_ = job.id;
    }
    if (!worker_.joinable())
        worker_ = std::jthread([this](std::stop_token stop) { work(std::move(stop)); });
    else
        wake_.notify_one();
}

// The worker's loop: each job reads blocks of rows that the feed keeps alive and which no longer change, and
// reaches the feed only through the job slot and the runs it posts; the feed joins the thread before it goes.
void SummaryFeed::work(std::stop_token stop) {
    thread_priority::lower_for_worker();  // never takes the processor from the GUI thread when it wakes
    for (;;) {
        Job job{};
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return next_.has_value(); })) return;
            job = *next_;
            next_.reset();
            reading_ = true;
        }
        const auto wanted = [this, &job, &stop] {
            const std::lock_guard lock(mutex_);
            return wanted_ == job.id && !stop.stop_requested();
        };
        failure_hooks::run_guarded("Plot summaries", [&] {
            const std::size_t per_run = std::max<std::size_t>(1, RUN_BLOCK_ENTRIES / job.columns);
            try {
                for (std::size_t at = job.first; at < job.last;) {
                    const std::size_t count = std::min(per_run, job.last - at);
                    auto run = std::make_shared<const SummaryBlocks>(
                        ColumnSummaries::summarise_blocks(job.base, job.columns, at, count, job.gain));
                    at += count;
                    if (!wanted()) return;
                    const bool final = at == job.last;
                    QMetaObject::invokeMethod(
                        this, [this, id = job.id, run, final] { receive(id, run, final); }, Qt::QueuedConnection);
                }
                return;
            } catch (const std::exception& e) {
                diagnostic(std::string("[plot] summarising a buffer failed: ") + e.what());
            } catch (...) {
                diagnostic("[plot] summarising a buffer failed");
            }
            if (!wanted()) return;
            // Failed (memory for a run): the rest is summarised on the GUI thread when this notice arrives.
            QMetaObject::invokeMethod(
                this, [this, id = job.id] { receive(id, nullptr, true); }, Qt::QueuedConnection);
        });
        {
            const std::lock_guard lock(mutex_);
            reading_ = false;
        }
        idle_.notify_all();
    }
}

void SummaryFeed::receive(std::uint64_t job, std::shared_ptr<const SummaryBlocks> blocks, bool last) {
    if (job != job_ || !running_) return;  // stopped meanwhile
    if (waiting_.empty() && summary_pass::allows()) {
        timed_adopt(job, blocks.get(), last);
        return;
    }
    waiting_.push_back({job, std::move(blocks), last});
    post_drain();
}

void SummaryFeed::timed_adopt(std::uint64_t job, const SummaryBlocks* blocks, bool last) {
    QElapsedTimer clock;
    clock.start();
    adopt(job, blocks, last);
    summary_pass::charge(clock.nsecsElapsed());
}

void SummaryFeed::post_drain() {
    if (drain_posted_) return;
    drain_posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            drain_posted_ = false;
            if (waiting_.empty()) return;
            if (summary_pass::allows()) {
                const Run run = std::move(waiting_.front());
                waiting_.pop_front();
                timed_adopt(run.job, run.blocks.get(), run.last);
            }
            if (!waiting_.empty()) post_drain();
        },
        Qt::QueuedConnection);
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
