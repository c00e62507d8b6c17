// The live mic monitor between the fake capture (through the input broker) and the live monitor output on a
// fake output: intake conversion, the bounded queue, tanh, stream swaps, the de-duplicated worker line, and
// stop while a batch is held inside the source.
#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "audio/live_mic_monitor.h"
#include "audio/live_mic_monitor_internal.h"
#include "audio_test_support.h"

namespace kvr::audio {
namespace {

using test::DiagnosticLines;
using test::wait_until;

// What a scripted source saw and how it behaves; shared with the test.
struct SourceLog {
    std::mutex mutex;
    std::vector<float> column0;                    // column 0 of every frame received, in order
    std::vector<std::vector<float>> first_frames;  // frame 0 of every batch
    int chunks = 0;
    std::atomic<bool> closed = false;
    std::optional<std::string> fail;  // message of the failure thrown by chunk
    float factor = 2.0f;
    // Held inside the first chunk until released, when armed.
    bool hold = false;
    std::promise<void> entered;
    std::shared_future<void> release;

    std::size_t frames() {
        std::lock_guard lock(mutex);
        return column0.size();
    }
};

class ScriptedSource final : public processors::SourceStream {
public:
    explicit ScriptedSource(std::shared_ptr<SourceLog> log) : log_(std::move(log)) {}
    dsp::AudioBlock chunk(const dsp::AudioView& x, int) override {
        bool hold = false;
        {
            std::lock_guard lock(log_->mutex);
            hold = std::exchange(log_->hold, false);
        }
        if (hold) {
            log_->entered.set_value();
            log_->release.wait();
        }
        std::lock_guard lock(log_->mutex);
        ++log_->chunks;
        log_->first_frames.emplace_back(x.data, x.data + x.channels);
        dsp::AudioBlock out;
        for (std::size_t f = 0; f < x.frames; ++f) {
            log_->column0.push_back(x.at(f, 0));
            out.data.push_back(log_->factor * x.at(f, 0));
        }
        if (log_->fail) throw std::runtime_error(*log_->fail);
        return out;
    }
    void close() override { log_->closed = true; }

private:
    std::shared_ptr<SourceLog> log_;
};

processors::SourceFactory factory_of(std::shared_ptr<SourceLog> log) {
    return {[log] { return std::make_unique<ScriptedSource>(log); }, {}, {}};
}

// One 128-frame block of `channels` channels, every sample `value` (column c: value + c / 1000).
std::vector<float> block_of(float value, int channels = 12) {
    std::vector<float> b(128 * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = value + static_cast<float>(i % channels) / 1000.0f;
    return b;
}

struct MicMonitorRig {
    explicit MicMonitorRig(int rate = 48000, FakeDevice capture = test::raw_capture_device())
        : capture_backend({std::move(capture)}, {}, clock), rate(rate) {
        live.set_device(1);
        live.set_active(true);
        monitor = std::make_unique<LiveMicMonitor>(broker, live, factory_of(log), 0, 12, rate);
    }
    FakeStream& capture() { return *capture_backend.last_stream(); }
    void pump(float value, int count = 1) { ASSERT_EQ(capture().pump_input(block_of(value), count), count); }

    ManualClock clock;
    FakeAudioBackend capture_backend;
    FakeAudioBackend output_backend{{test::output_device(1)}};
    InputBroker broker{capture_backend, clock};
    LiveMonitor live{output_backend, clock};
    std::shared_ptr<SourceLog> log = std::make_shared<SourceLog>();
    int rate;
    std::unique_ptr<LiveMicMonitor> monitor;
};

TEST(LiveMicMonitorIntake, Int32BlocksAreScaledIntoFullScale) {
    FakeDevice ints = test::raw_capture_device();
    ints.refused_formats = {SampleFormat::Float32};
    MicMonitorRig rig(48000, ints);
    rig.monitor->start();
    std::vector<float> block = block_of(0.0f);
    block[0] = -1.0f;  // the fake writes -2147483648, 1073741824 and 2147483647
    block[1] = 0.5f;
    block[2] = 1.0f;
    ASSERT_EQ(rig.capture().pump_input(block), 1);
    ASSERT_TRUE(wait_until([&] { return rig.log->frames() == 128; }));
    std::lock_guard lock(rig.log->mutex);
    EXPECT_EQ(rig.log->first_frames[0][0], -1.0f);
    EXPECT_EQ(rig.log->first_frames[0][1], 0.5f);
    EXPECT_EQ(rig.log->first_frames[0][2], 1.0f);
}

TEST(LiveMicMonitorIntake, ChunksHoldTheFirstColumnsOnly) {
    mic_monitor_internal::ChunkQueue queue(2, 128, 4);
    std::vector<float> wide = block_of(0.0f, 6);
    EXPECT_TRUE(queue.try_put({wide.data(), 128, 6}, "float32"));
    EXPECT_TRUE(queue.try_put({wide.data(), 128, 6}, "float32"));
    EXPECT_FALSE(queue.try_put({wide.data(), 128, 6}, "float32"));  // full: the newest is dropped
    std::vector<float> batch;
    EXPECT_EQ(queue.take_for(std::chrono::seconds(1), batch), 4u);
    ASSERT_EQ(batch.size(), 128u * 4);
    for (std::size_t f = 0; f < 128; ++f)
        for (std::size_t c = 0; c < 4; ++c) ASSERT_EQ(batch[f * 4 + c], wide[f * 6 + c]);
    queue.drain();
    EXPECT_EQ(queue.try_take(batch), 0u);
}

TEST(LiveMicMonitorOutput, PlaysTheCushionThenTheSoftClippedSource) {
    MicMonitorRig rig;
    rig.monitor->start();
    for (float v : {0.1f, 0.4f, -0.7f}) rig.pump(v);
    ASSERT_TRUE(wait_until([&] { return rig.live.fill() == 2400 + 3 * 128; }));
    const std::vector<float> out = rig.output_backend.last_stream()->pull_output(2400 + 3 * 128);
    for (std::size_t f = 0; f < 2400; ++f) ASSERT_EQ(out[2 * f], 0.0f);
    const float inputs[] = {0.1f, 0.4f, -0.7f};
    for (std::size_t f = 0; f < 3 * 128; ++f) {
        const float x = inputs[f / 128];
        ASSERT_EQ(out[2 * (2400 + f)], std::tanh(2.0f * x)) << f;
        ASSERT_EQ(out[2 * (2400 + f) + 1], out[2 * (2400 + f)]);
    }
    rig.monitor->stop();
    EXPECT_TRUE(rig.log->closed);
    EXPECT_FALSE(rig.broker.is_open());
}

TEST(LiveMicMonitorQueue, AStalledWorkerDropsTheNewestBlockBeyondTwoPeriods) {
    for (const auto& [rate, capacity] : {std::pair{48000, 150}, std::pair{32000, 100}}) {
        SCOPED_TRACE(rate);
        MicMonitorRig rig(rate);
        std::promise<void> release;
        rig.log->hold = true;
        rig.log->release = release.get_future().share();
        auto entered = rig.log->entered.get_future();
        rig.monitor->start();
        rig.pump(-1.0f);
        entered.wait();  // the worker sits in its first batch
        for (int k = 0; k <= capacity; ++k) rig.pump(static_cast<float>(k) / 1000.0f);
        release.set_value();
        const std::size_t expected = 128u * (1 + capacity);
        ASSERT_TRUE(wait_until([&] { return rig.log->frames() == expected; }));
        rig.monitor->stop();
        std::lock_guard lock(rig.log->mutex);
        ASSERT_EQ(rig.log->column0.size(), expected);
        for (int k = 0; k < capacity; ++k)
            ASSERT_EQ(rig.log->column0[128u * (1 + k)], static_cast<float>(k) / 1000.0f) << k;
    }
}

TEST(LiveMicMonitorSwap, AFailingFactoryKeepsTheOldStreamAndAGoodOneReplacesIt) {
    MicMonitorRig rig;
    DiagnosticLines lines;
    rig.monitor->start();
    const processors::SourceFactory failing{
        []() -> std::unique_ptr<processors::SourceStream> { throw std::runtime_error("no kit"); }, {}, {}};
    EXPECT_FALSE(rig.monitor->swap_streams(failing));
    EXPECT_EQ(lines.starting("[mic-monitor:swap]"),
              std::vector<std::string>{"[mic-monitor:swap] factory raised: runtime_error: no kit"});
    rig.pump(0.25f);
    ASSERT_TRUE(wait_until([&] { return rig.log->frames() == 128; }));

    auto fresh = std::make_shared<SourceLog>();
    EXPECT_TRUE(rig.monitor->swap_streams(factory_of(fresh)));
    EXPECT_TRUE(rig.log->closed);
    rig.pump(0.5f, 2);
    ASSERT_TRUE(wait_until([&] { return fresh->frames() == 256; }));
    EXPECT_EQ(rig.log->frames(), 128u);
    EXPECT_EQ(rig.capture_backend.streams_opened(), 1);  // the capture stream stayed open throughout
    rig.monitor->stop();
    EXPECT_TRUE(fresh->closed);
}

TEST(LiveMicMonitorErrors, OneLinePerNewFailure) {
    MicMonitorRig rig;
    DiagnosticLines lines;
    rig.monitor->start();
    auto worker_lines = [&] { return lines.starting("[mic-monitor:worker] "); };
    auto pump_and_wait = [&](int chunks) {
        rig.pump(0.1f);
        ASSERT_TRUE(wait_until([&] {
            std::lock_guard lock(rig.log->mutex);
            return rig.log->chunks == chunks;
        }));
        // The failure is kept after the chunk returns: wait for the slot rather than sleep.
        ASSERT_TRUE(wait_until([&] { return !worker_lines().empty(); }));
    };
    {
        std::lock_guard lock(rig.log->mutex);
        rig.log->fail = "kit failed";
    }
    pump_and_wait(1);
    pump_and_wait(2);
    rig.monitor->stop();  // joins the worker: every line of these batches is written
    EXPECT_EQ(worker_lines(), std::vector<std::string>{"[mic-monitor:worker] runtime_error: kit failed"});
    EXPECT_FALSE(lines.starting("Stack (most recent call first):").empty());
    std::exception_ptr kept = rig.monitor->take_error();
    ASSERT_TRUE(kept);
    try {
        std::rethrow_exception(kept);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "kit failed");
    }
    EXPECT_FALSE(rig.monitor->take_error());
}

TEST(LiveMicMonitorErrors, ANewFailureOrOneAfterTakeErrorIsLoggedAgain) {
    MicMonitorRig rig;
    DiagnosticLines lines;
    rig.monitor->start();
    auto run_batch_failing = [&](const std::string& message, int chunks) {
        {
            std::lock_guard lock(rig.log->mutex);
            rig.log->fail = message;
        }
        rig.pump(0.1f);
        ASSERT_TRUE(wait_until([&] {
            std::lock_guard lock(rig.log->mutex);
            return rig.log->chunks == chunks;
        }));
    };
    run_batch_failing("first", 1);
    ASSERT_TRUE(wait_until([&] { return lines.starting("[mic-monitor:worker] ").size() == 1; }));
    run_batch_failing("second", 2);
    ASSERT_TRUE(wait_until([&] { return lines.starting("[mic-monitor:worker] ").size() == 2; }));
    ASSERT_TRUE(wait_until([&] { return rig.monitor->take_error() != nullptr; }));
    run_batch_failing("second", 3);
    ASSERT_TRUE(wait_until([&] { return lines.starting("[mic-monitor:worker] ").size() == 3; }));
    rig.monitor->stop();
    EXPECT_EQ(lines.starting("[mic-monitor:worker] "),
              (std::vector<std::string>{"[mic-monitor:worker] runtime_error: first",
                                        "[mic-monitor:worker] runtime_error: second",
                                        "[mic-monitor:worker] runtime_error: second"}));
}

TEST(LiveMicMonitorStop, StopGivesUpOnAHeldBatchAndTheWorkerClosesTheStreamAfterIt) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed meanwhile" : "stopped");
        MicMonitorRig rig;
        std::promise<void> release;
        rig.log->hold = true;
        rig.log->release = release.get_future().share();
        auto entered = rig.log->entered.get_future();
        rig.monitor->start();
        rig.pump(0.3f);
        entered.wait();
        if (!destroy) {
            rig.monitor->stop();  // returns after its 1.0 s wait
            EXPECT_FALSE(rig.log->closed);
            EXPECT_FALSE(rig.broker.is_open());
            release.set_value();
            ASSERT_TRUE(wait_until([&] { return rig.log->closed.load(); }));
            rig.monitor->stop();  // a second stop: nothing more
        } else {
            auto destroyed = std::async(std::launch::async, [&] { rig.monitor.reset(); });
            ASSERT_TRUE(wait_until([&] { return !rig.broker.is_open(); }));
            EXPECT_FALSE(rig.log->closed);
            release.set_value();
            destroyed.get();  // the destructor joins the worker
            EXPECT_TRUE(rig.log->closed);
        }
    }
}

TEST(LiveMicMonitorStop, StopBeforeStartAndTwice) {
    MicMonitorRig rig;
    rig.monitor->stop();
    rig.monitor->stop();
    EXPECT_FALSE(rig.broker.is_open());
    EXPECT_FALSE(rig.monitor->take_error());
}

}  // namespace
}  // namespace kvr::audio
