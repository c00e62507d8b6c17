// Render jobs following a live take that a test capture thread advances: 0.05 s chunks posted as the frames
// are published, the shorter last chunk or the flush alone, the echo-calibration wait and the echo-reference
// column, the monitor feed; and the window's bookkeeping of jobs by key (late ids, cancelling, joining).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "audio/fake_audio_backend.h"
#include "audio/live_monitor.h"
#include "audio/monotonic_clock.h"
#include "audio_test_support.h"
#include "mainwindow/render/render_job.h"
#include "mainwindow/render/render_jobs.h"
#include "render_job_test_support.h"

namespace kvr::gui {
namespace {

using render_test::Script;
using render_test::script_factory;
using render_test::wait_until;

float sample(std::int64_t frame, int channel) {
    return static_cast<float>(1e-4 * static_cast<double>((frame + 1) * (channel + 1)));
}

// A live slot's take of `capacity` frames, recording, nothing captured yet.
LoadedFilePtr take(std::int64_t capacity, int channels) {
    auto lf =
        LoadedFile::make("<live>/slot", "take", 48000, channels, std::make_shared<AudioBuffer>(capacity, channels));
    lf->live = true;
    return lf;
}

// The capture side: writes frames [from, to) and only then publishes the count.
void capture(LoadedFile& lf, std::int64_t from, std::int64_t to) {
    const int ch = lf.audio->channels();
    for (std::int64_t f = from; f < to; ++f)
        for (int c = 0; c < ch; ++c) lf.audio->data()[f * ch + c] = sample(f, c);
    lf.loaded_samples.store(to, std::memory_order_release);
}

// The queue's one consumer while a capture thread runs: collects messages until `n` chunks have arrived.
struct Collector {
    explicit Collector(std::shared_ptr<ResultQueue> queue) : results(std::move(queue)) {}
    bool wait_for_chunks(std::size_t n) {
        return wait_until([&] {
            for (ResultMessage& m : results->take_all()) {
                if (std::holds_alternative<ChunkMsg>(m)) ++chunks;
                messages.push_back(std::move(m));
            }
            return chunks >= n;
        });
    }
    std::shared_ptr<ResultQueue> results;
    std::vector<ResultMessage> messages;
    std::size_t chunks = 0;
};

struct RenderJobLive : ::testing::Test, render_test::JobHarness {
    // The job the window fixes on a take: following it while it records, with its echo reference column.
    RenderJobSpec live_spec(const LoadedFilePtr& lf, std::shared_ptr<Script> script) {
        RenderJobSpec s = spec_for(lf, script_factory(std::move(script)));
        EXPECT_EQ(s.live_at_start, lf->live.load());
        EXPECT_TRUE(s.append_echo_ref);
        return s;
    }
};

TEST_F(RenderJobLive, ChunksOf2400FramesAsTheTakeGrowsThenTheRestWithTheFlush) {
    for (const std::int64_t total : {12345, 12000}) {
        SCOPED_TRACE(total);
        results = std::make_shared<ResultQueue>();
        auto script = std::make_shared<Script>();
        script->tail = {9.0f, 9.0f};
        const LoadedFilePtr lf = take(48000, 2);
        RenderJob job(live_spec(lf, script));
        Collector collector{results};
        std::thread capture_thread([&] {
            // Each 2400 frames published make one chunk, posted before more frames arrive.
            for (std::int64_t k = 0; k < 5; ++k) {
                capture(*lf, k * 2400, (k + 1) * 2400);
                if (!collector.wait_for_chunks(static_cast<std::size_t>(k + 1))) return;
            }
            capture(*lf, 12000, total);
            lf->live = false;  // the take stops
            collector.wait_for_chunks(6);
        });
        capture_thread.join();
        ASSERT_TRUE(wait_until([&] { return job.finished(); }));
        ASSERT_EQ(collector.messages.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            const auto& m = std::get<ChunkMsg>(collector.messages[i]);
            EXPECT_EQ(m.start, static_cast<std::int64_t>(i) * 2400);
            EXPECT_EQ(m.idx, static_cast<int>(i));
            EXPECT_EQ(m.n_chunks, 20);
            EXPECT_EQ(m.is_last, i == 5);
        }
        std::vector<std::size_t> expected_frames(5, 2400);
        if (total == 12345) expected_frames.push_back(345);
        EXPECT_EQ(script->chunk_frames, expected_frames);
        // Every frame read was complete when read: the output is the captured column, then the flush.
        std::vector<float> expected;
        for (std::int64_t f = 0; f < total; ++f) expected.push_back(sample(f, 1));
        expected.insert(expected.end(), {9.0f, 9.0f});
        EXPECT_EQ(render_test::assemble(collector.messages, 48000), expected);
        if (total == 12000) {
            EXPECT_EQ(std::get<ChunkMsg>(collector.messages[5]).chunk_data.data, script->tail);
        }
    }
}

// A clock that counts its reads: a job waiting for the calibration reads it on every poll.
class CountingClock final : public audio::MonotonicClock {
public:
    double now_s() const override {
        ++reads;
        return now.load();
    }
    std::atomic<double> now{100.0};
    mutable std::atomic<int> reads{0};
};

struct CalibrationCase {
    const char* name;
    std::function<void(LoadedFile&, CountingClock&)> after_waiting;
    bool renders;
};

TEST_F(RenderJobLive, EchoReferenceJobsWaitForTheCalibrationThenCarryTheReferenceColumn) {
    const std::vector<CalibrationCase> cases = {
        {"calibration done", [](LoadedFile& lf, CountingClock&) { lf.echo_cal_state = "done"; }, true},
        // Still pending after 30 s: the callback may still shift the rows, so the job ends without output.
        {"30 s passed", [](LoadedFile&, CountingClock& clock) { clock.now = 130.0; }, false},
        {"buffer replaced by a trimmed copy",
         [](LoadedFile& lf, CountingClock&) {
             ++lf.echo_cal_epoch;
             lf.echo_cal_state = "done";
         },
         false},
    };
    for (const CalibrationCase& c : cases) {
        SCOPED_TRACE(c.name);
        results = std::make_shared<ResultQueue>();
        auto script = std::make_shared<Script>();
        // A job fixed while the take records; the take then stops with its calibration pending.
        const LoadedFilePtr lf = take(4800, 2);
        lf->take_echo_ref = std::make_shared<const std::vector<float>>(3000, 0.25f);
        lf->echo_cal_state = "pending";
        CountingClock clock;
        RenderJobSpec spec = live_spec(lf, script);
        spec.clock = &clock;
        capture(*lf, 0, 4800);
        lf->live = false;
        RenderJob job(std::move(spec));
        ASSERT_TRUE(wait_until([&] { return clock.reads.load() >= 5; }));
        EXPECT_EQ(script->chunks.load(), 0);  // several polls, nothing processed
        c.after_waiting(*lf, clock);
        ASSERT_TRUE(wait_until([&] { return job.finished(); }));
        const std::vector<ResultMessage> messages = results->take_all();
        EXPECT_EQ(script->closes.load(), 1);
        if (!c.renders) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_TRUE(std::get<ChunkMsg>(messages[1]).is_last);
        EXPECT_EQ(script->columns_seen.load(), 3);  // the take's two columns and the reference
        std::vector<float> reference(4800, 0.0f);
        std::fill_n(reference.begin(), 3000, 0.25f);
        EXPECT_EQ(script->last_column, reference);
    }
}

TEST_F(RenderJobLive, OnlyTheMonitoredTrackFeedsTheMonitorAndOnlyWhileTheTakeRecords) {
    for (const int monitored : {7, 8}) {
        SCOPED_TRACE(monitored);
        results = std::make_shared<ResultQueue>();
        audio::FakeAudioBackend backend{{audio::test::output_device(1)}};
        audio::LiveMonitor monitor{backend, audio::steady_clock()};
        monitor.set_device(1);
        monitor.set_active(true);
        // The silence an empty ring puts before the first block fed.
        const auto cushion =
            static_cast<std::int64_t>(audio::LiveMonitor::CUSHION_SECONDS * audio::LiveMonitor::SAMPLE_RATE);
        auto feed = std::make_shared<MonitorFeed>(&monitor);
        feed->set_monitored(monitored);
        const LoadedFilePtr lf = take(48000, 2);
        RenderJobSpec spec = live_spec(lf, std::make_shared<Script>());
        spec.monitor = feed;
        RenderJob job(std::move(spec));
        Collector collector{results};
        std::thread capture_thread([&] {
            capture(*lf, 0, 4800);
            if (!collector.wait_for_chunks(2)) return;
            capture(*lf, 4800, 4900);
            lf->live = false;
            collector.wait_for_chunks(3);
        });
        capture_thread.join();
        ASSERT_TRUE(wait_until([&] { return job.finished(); }));
        ASSERT_EQ(collector.chunks, 3u);
        if (monitored != 7) {
            EXPECT_EQ(monitor.fill(), 0);
            continue;
        }
        // The two chunks processed while recording, soft-limited, after the activation's cushion.
        ASSERT_EQ(monitor.fill(), cushion + 4800);
        const std::vector<float> ring = monitor.buffered();
        for (const std::int64_t f : {0, 2399, 4799}) {
            const auto at = static_cast<std::size_t>(2 * (cushion + f));
            EXPECT_EQ(ring[at], std::tanh(sample(f, 1)));
            EXPECT_EQ(ring[at + 1], std::tanh(sample(f, 1)));
        }
        feed->detach();
        EXPECT_FALSE(feed->feed_for(7, dsp::AudioView::mono(std::vector<float>{0.5f})));
    }
}

// ---- bookkeeping -------------------------------------------------------------------------------------------

TEST_F(RenderJobLive, JobsByKeyDropLateIdsCancelAndJoin) {
    RenderJobs jobs;
    const LoadedFilePtr x = take(48000, 1);  // nothing captured: its jobs poll until cancelled
    const LoadedFilePtr y = take(48000, 1);
    y->key = "<live>/other";  // before any job is fixed from it
    const RenderJobSpec x_spec = live_spec(x, std::make_shared<Script>());
    const ProcCacheKey kx = x_spec.cache_key;
    const std::uint64_t first = jobs.start(x_spec);
    EXPECT_TRUE(jobs.running(kx));
    EXPECT_TRUE(jobs.is_current(kx, first));
    // A second start for the key replaces the job: the first one's messages are late from now on.
    const std::uint64_t second = jobs.start(x_spec);
    EXPECT_NE(second, first);
    EXPECT_FALSE(jobs.is_current(kx, first));
    EXPECT_TRUE(jobs.is_current(kx, second));
    const RenderJobSpec y_spec = live_spec(y, std::make_shared<Script>());
    jobs.start(y_spec);
    std::vector<ProcCacheKey> keys = jobs.keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys[0] == kx ? keys[1] == y_spec.cache_key : (keys[0] == y_spec.cache_key && keys[1] == kx));
    EXPECT_EQ(jobs.threads(), 3u);

    // Cancelling a recording's jobs: they stop at their next check and are joined once they have returned.
    EXPECT_EQ(jobs.cancel_if([](const ProcCacheKey& k) { return k.path == "<live>/slot"; }),
              std::vector<ProcCacheKey>{kx});
    EXPECT_FALSE(jobs.running(kx));
    EXPECT_FALSE(jobs.is_current(kx, second));
    EXPECT_TRUE(wait_until([&] {
        jobs.reap();
        return jobs.threads() == 1;
    }));

    // A finished job's key is let go by finish; its thread is reaped.
    auto script = std::make_shared<Script>();
    const RenderJobSpec done_spec = spec_for(render_test::recording(100, 1), script_factory(script));
    const std::uint64_t done_id = jobs.start(done_spec);
    ASSERT_TRUE(wait_until([&] { return !results->take_all().empty(); }));
    EXPECT_TRUE(jobs.is_current(done_spec.cache_key, done_id));
    jobs.finish(done_spec.cache_key);
    EXPECT_FALSE(jobs.is_current(done_spec.cache_key, done_id));
    EXPECT_TRUE(wait_until([&] {
        jobs.reap();
        return jobs.threads() == 1;
    }));

    // The window's close: the job still waiting for frames is cancelled and joined.
    jobs.cancel_and_join_all();
    EXPECT_EQ(jobs.threads(), 0u);
    EXPECT_TRUE(jobs.keys().empty());
    EXPECT_TRUE(results->take_all().empty());
}

}  // namespace
}  // namespace kvr::gui
