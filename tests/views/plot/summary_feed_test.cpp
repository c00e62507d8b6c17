// The plots' summaries extended on a worker: few rows at once, many in runs adopted over several turns of the
// event loop (one a pass once a pass's budget is spent), ending equal to summaries extended in one step; a
// clear or the feed's end stops the worker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "plot_access.h"
#include "views/plot/summary_feed.h"
#include "views/plot/summary_feed_internal.h"

namespace kvr::views {
namespace {

constexpr std::size_t COLUMNS = 6;

// A buffer of `frames` rows of COLUMNS noisy columns.
std::shared_ptr<std::vector<float>> noise_rows(std::size_t frames, unsigned seed) {
    auto rows = std::make_shared<std::vector<float>>(frames * COLUMNS);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (float& x : *rows) x = d(rng);
    return rows;
}

// Pumps events until the feed is done (false after 30 s).
bool pump_until_done(const SummaryFeed& feed) {
    QElapsedTimer clock;
    clock.start();
    while (feed.pending() && clock.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return !feed.pending();
}

// The rows a feed covered before each event it was handed (the worker's runs arrive as one event each).
struct RunWatch : QObject {
    const SummaryFeed& feed;
    std::vector<std::size_t> covered_before;
    explicit RunWatch(SummaryFeed& watched) : feed(watched) { watched.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall) covered_before.push_back(feed.summaries()->covered());
        return false;
    }
};

void expect_equal_buckets(ColumnSummaries& a, ColumnSummaries& b, std::size_t rows) {
    for (std::size_t bucket : {std::size_t{33}, std::size_t{1000}, rows / 4000, rows / 7}) {
        const auto& x = a.buckets(bucket, rows / bucket);
        const auto& y = b.buckets(bucket, rows / bucket);
        ASSERT_EQ(x.lo, y.lo) << "bucket " << bucket;
        ASSERT_EQ(x.hi, y.hi) << "bucket " << bucket;
    }
}

TEST(SummaryFeed, FewRowsAreSummarisedAtOnceManyOnAWorkerOverSeveralTurns) {
    const std::size_t frames = 48000 * 40;  // three runs of the worker for 6 columns
    auto rows = noise_rows(frames, 21);
    SummaryFeed feed(std::make_shared<ColumnSummaries>(rows->data(), frames, COLUMNS));
    int extended = 0;
    QObject::connect(&feed, &SummaryFeed::extended, [&] { ++extended; });
    // A short step: summarised before extend returns, no signal.
    const std::size_t few = SummaryFeed::SYNC_SAMPLES / COLUMNS;
    EXPECT_TRUE(feed.extend(few, rows));
    EXPECT_FALSE(feed.pending());
    EXPECT_EQ(feed.summaries()->covered(), few);
    // Many rows: nothing summarised on return; the runs arrive turn by turn, then one signal.
    const std::size_t half = frames / 2;
    EXPECT_FALSE(feed.extend(half, rows));
    EXPECT_TRUE(feed.pending());
    EXPECT_EQ(feed.summaries()->covered(), few);
    EXPECT_TRUE(feed.extend(few / 2, rows));  // rows already covered need nothing
    // More rows while the worker runs: taken up when its last run is in, with one signal for both.
    EXPECT_FALSE(feed.extend(frames, rows));
    RunWatch watch(feed);
    ASSERT_TRUE(pump_until_done(feed));
    EXPECT_EQ(extended, 1);
    EXPECT_EQ(feed.summaries()->covered(), frames);
    // Each run of at most RUN_BLOCK_ENTRIES block entries appended in an event of its own: the first job's runs,
    // then the second's (an event may also find its pass's budget spent and append nothing).
    constexpr std::size_t BLOCK = MinMaxPyramid::BASE_BLOCK;
    const std::size_t per_run = SummaryFeed::RUN_BLOCK_ENTRIES / COLUMNS;
    auto runs = [&](std::size_t from, std::size_t to) { return (to / BLOCK - from / BLOCK + per_run - 1) / per_run; };
    std::vector<std::size_t> steps = watch.covered_before;
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    ASSERT_EQ(steps.size(), runs(few, half) + runs(half, frames));
    EXPECT_EQ(steps.front(), few);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(steps[i], steps[i - 1]);
        EXPECT_LE(steps[i] - steps[i - 1], per_run * BLOCK);
    }
    ColumnSummaries whole(rows->data(), frames, COLUMNS);
    whole.extend(frames);
    expect_equal_buckets(*feed.summaries(), whole, frames);
}

// Runs that arrive in a pass whose budget is spent (the GUI thread was held while the worker posted them all)
// are appended one a pass, in order, each pass after a turn of the loop's timers; a clear drops those waiting.
TEST(SummaryFeed, RunsBeyondAPassBudgetAreAppendedOneAPassInOrder) {
    const std::size_t frames = std::size_t{48000} * 80;  // six runs of the worker for 6 columns
    auto rows = noise_rows(frames, 23);
    constexpr std::size_t BLOCK = MinMaxPyramid::BASE_BLOCK;
    const std::size_t per_run = SummaryFeed::RUN_BLOCK_ENTRIES / COLUMNS;
    const std::size_t runs = (frames / BLOCK + per_run - 1) / per_run;
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "cleared while runs wait" : "all appended");
        auto summaries = std::make_shared<ColumnSummaries>(rows->data(), frames, COLUMNS);
        SummaryFeed feed(summaries);
        int extended = 0;
        QObject::connect(&feed, &SummaryFeed::extended, [&] { ++extended; });
        // The pass's budget spent first, then the worker's runs posted while the thread is held.
        QMetaObject::invokeMethod(
            &feed, [] { summary_pass::charge(SummaryFeed::PASS_BUDGET_NS); }, Qt::QueuedConnection);
        EXPECT_FALSE(feed.extend(frames, rows));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        QCoreApplication::sendPostedEvents();  // the held pass: every run waits
        EXPECT_EQ(summaries->covered(), 0u);
        EXPECT_TRUE(feed.pending());
        if (cleared) {
            QCoreApplication::sendPostedEvents();  // one run
            EXPECT_EQ(summaries->covered(), per_run * BLOCK);
            feed.clear();
            for (int pass = 0; pass < 10; ++pass) QCoreApplication::sendPostedEvents();
            EXPECT_EQ(summaries->covered(), 0u);
            EXPECT_EQ(extended, 0);
            continue;
        }
        // One run a pass (the budget's reset, then one waiting run), the signal with the last.
        std::vector<std::size_t> covered;
        for (std::size_t pass = 0; pass < runs + 2 && feed.pending(); ++pass) {
            QCoreApplication::sendPostedEvents();
            covered.push_back(summaries->covered());
        }
        ASSERT_FALSE(feed.pending());
        ASSERT_EQ(covered.size(), runs);
        for (std::size_t i = 0; i + 1 < runs; ++i) EXPECT_EQ(covered[i], (i + 1) * per_run * BLOCK);
        EXPECT_EQ(covered.back(), frames);
        EXPECT_EQ(extended, 1);
        ColumnSummaries whole(rows->data(), frames, COLUMNS);
        whole.extend(frames);
        expect_equal_buckets(*summaries, whole, frames);
    }
}

TEST(SummaryFeed, AClearStopsTheWorkerAndItsRunsAreDropped) {
    const std::size_t frames = 48000 * 40;
    auto rows = noise_rows(frames, 22);
    auto summaries = std::make_shared<ColumnSummaries>(rows->data(), frames, COLUMNS);
    int extended = 0;
    {
        SummaryFeed feed(summaries);
        QObject::connect(&feed, &SummaryFeed::extended, [&] { ++extended; });
        EXPECT_FALSE(feed.extend(frames, rows));
        const std::uint64_t generation = summaries->generation();
        feed.clear();  // joined: every run it posted is already queued
        EXPECT_FALSE(feed.pending());
        QApplication::processEvents();
        EXPECT_EQ(summaries->covered(), 0u);
        EXPECT_NE(summaries->generation(), generation);
        EXPECT_EQ(extended, 0);
        // Summarised again from the start once asked.
        EXPECT_FALSE(feed.extend(frames, rows));
        ASSERT_TRUE(pump_until_done(feed));
        EXPECT_EQ(summaries->covered(), frames);
        EXPECT_EQ(extended, 1);
        // Asked again and gone before it is done: the feed joins its worker, and nothing arrives after.
        feed.clear();
        EXPECT_FALSE(feed.extend(frames, rows));
    }
    QApplication::processEvents();
    EXPECT_EQ(extended, 1);
    EXPECT_LT(summaries->covered(), frames);
}

}  // namespace
}  // namespace kvr::views
