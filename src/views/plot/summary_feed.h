#pragma once
// SummaryFeed: the summaries of one buffer's columns (ColumnSummaries) as the plots showing that buffer share
// them, extended off the GUI thread. When more rows become valid than a short step summarises, a worker owned
// by the feed summarises their base blocks (reading rows that no longer change, the buffer kept alive by the
// feed meanwhile) in runs of a bounded size, posting each run; the GUI thread appends a run in one step that
// costs the run's blocks, never the rows under them, and emits `extended` once the rows asked for are covered.
// Until then the summaries cover what was appended so far, and plots draw only that.
// Thread rules: GUI thread only; the worker (one thread, started with the feed's first job and kept until the
// feed goes, so a new job never waits for the last one's thread to end) shares only the job slot under the
// feed's mutex and posts runs to the feed; the feed waits until it reads no rows before it forgets its
// summaries or starts over, and stops and joins it before it goes.
#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "views/envelope/envelope.h"

namespace kvr::views {

class SummaryFeed : public QObject {
    Q_OBJECT
public:
    // At most this many samples (rows times columns) are summarised at once on the GUI thread (about a quarter
    // of a millisecond); more go to the worker, so a loading recording's chunk of a column (10 s, 480 000 rows at
    // 48 kHz) never holds the GUI thread for its summaries. A worker's run holds at most RUN_BLOCK_ENTRIES block
    // entries (blocks times columns).
    static constexpr std::size_t SYNC_SAMPLES = std::size_t{1} << 18;
    static constexpr std::size_t RUN_BLOCK_ENTRIES = std::size_t{1} << 17;
    // The GUI thread appends the feeds' runs for at most about this long in one pass over the posted events
    // (one run at least); later runs wait for a later pass, so that timers, input and paints get a turn
    // between, however many runs the workers posted meanwhile.
    static constexpr qint64 PASS_BUDGET_NS = 1'000'000;

    explicit SummaryFeed(std::shared_ptr<ColumnSummaries> summaries);
    ~SummaryFeed() override;
    SummaryFeed(const SummaryFeed&) = delete;
    SummaryFeed& operator=(const SummaryFeed&) = delete;

    const std::shared_ptr<ColumnSummaries>& summaries() const { return summaries_; }
    // Has rows [0, valid) of the buffer summarised (valid is capped at its frames): at once when few are
    // missing, else on the worker, `keep_alive` keeping the buffer alive until then. The rows must not change
    // afterwards (else clear() first). True when they are covered on return.
    bool extend(std::size_t valid, std::shared_ptr<const void> keep_alive);
    // Whether the worker is summarising rows asked for.
    bool pending() const { return running_; }
    // Stops the worker, then forgets every summary (the buffer's rows are being written again).
    void clear();

Q_SIGNALS:
    // The rows last asked for are covered.
    void extended();

private:
    // The worker's job: blocks [first, last) of the buffer's rows.
    struct Job {
        std::uint64_t id;
        const float* base;
        std::size_t columns;
        dsp::SampleGain gain;
        std::size_t first, last;
    };

    // Covers the rows asked for at once when few samples are missing (true), else starts the worker on them.
    bool advance();
    void start_worker();
    // Drops the worker's job and waits until it reads no rows; runs already posted are dropped.
    void stop_worker();
    void work(std::stop_token stop);
    // A run of the worker's job `job` as it arrives (none: it failed; `last`: its final run): appended at once
    // if the pass's budget allows and no earlier run waits, else queued for a later pass.
    void receive(std::uint64_t job, std::shared_ptr<const SummaryBlocks> blocks, bool last);
    // The oldest waiting run in the next pass that allows it, one run a pass, until none waits.
    void post_drain();
    void timed_adopt(std::uint64_t job, const SummaryBlocks* blocks, bool last);
    void adopt(std::uint64_t job, const SummaryBlocks* blocks, bool last);

    std::shared_ptr<ColumnSummaries> summaries_;
    std::size_t target_ = 0;
    std::shared_ptr<const void> keep_alive_;
    std::uint64_t job_ = 0;
    bool running_ = false;
    struct Run {
        std::uint64_t job;
        std::shared_ptr<const SummaryBlocks> blocks;
        bool last;
    };
    std::deque<Run> waiting_;  // runs arrived but not yet appended, oldest first
    bool drain_posted_ = false;

    std::mutex mutex_;                  // guards next_, wanted_ and reading_
    std::condition_variable_any wake_;  // a job in next_, or the stop
    std::condition_variable idle_;      // reading_ went false
    std::optional<Job> next_;           // the job the worker takes up next
    std::uint64_t wanted_ = 0;          // the job whose runs are still wanted (0: none)
    bool reading_ = false;              // the worker is on a job
    std::jthread worker_;               // last: stopped and joined first
};

}  // namespace kvr::views
