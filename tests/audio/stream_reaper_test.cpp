// Streams whose driver blocks: the fake's hanging stop and lost device, the stream reaper that bounds how long an
// owner waits for a stop (and detaches the callback of a stop it leaves), and the owners over it: the input
// broker (its stall watchdog too) and the track player, which return and may go while a stop still hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_broker.h"
#include "audio/audio_player.h"
#include "audio/fake_audio_backend.h"
#include "audio/monotonic_clock.h"
#include "audio/stream_reaper.h"
#include "audio_test_support.h"

namespace kvr::audio {
namespace {

using test::DiagnosticLines;
using test::output_device;
using test::raw_capture_device;
using test::wait_until;

constexpr double SHORT_BOUND_S = 0.05;  // keeps the tests that wait out a bound quick

std::unique_ptr<AudioStream> open_counting_input(FakeAudioBackend& backend, std::shared_ptr<std::atomic<int>> calls) {
    auto stream = backend.open_input_stream({0, 2, SampleFormat::Float32, 0.0, nullptr}, 48000, 128,
                                            [calls](const void*, unsigned long, const CallbackTime&) {
                                                ++*calls;
                                                return CallbackResult::Continue;
                                            });
    stream->start();
    return stream;
}

TEST(FakeStreamDriver, AStopThatBlocksHangsUntilUnblockedWhileCallbacksStillRun) {
    FakeDevice d = raw_capture_device();
    d.stop_blocks = true;
    FakeAudioBackend backend({d});
    auto calls = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<AudioStream> stream = open_counting_input(backend, calls);
    FakeStream& s = *backend.last_stream();
    auto stopped = std::async(std::launch::async, [&] { stream->stop(); });
    ASSERT_TRUE(wait_until([&] { return s.stops_blocked() == 1; }));
    // The driver has not stopped the stream: its callbacks go on.
    EXPECT_EQ(s.pump_input(std::vector<float>(128 * 2, 0.5f), 2), 2);
    EXPECT_EQ(calls->load(), 2);
    // Detached, the callbacks no longer reach their owner's function.
    stream->detach_callback();
    EXPECT_TRUE(s.callback_detached());
    EXPECT_EQ(s.pump_input(std::vector<float>(128 * 2, 0.5f), 2), 0);
    EXPECT_EQ(calls->load(), 2);
    s.unblock_stop();
    stopped.get();
    EXPECT_EQ(s.stops_blocked(), 0);
    EXPECT_FALSE(s.is_active());
}

TEST(FakeStreamDriver, ALostDeviceDeliversNothingAndRefusesToStop) {
    FakeAudioBackend backend({raw_capture_device()});
    auto calls = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<AudioStream> stream = open_counting_input(backend, calls);
    FakeStream& s = *backend.last_stream();
    EXPECT_EQ(s.pump_input(std::vector<float>(128 * 2, 0.5f)), 1);
    s.lose_device();
    EXPECT_FALSE(s.is_active());
    EXPECT_EQ(s.pump_input(std::vector<float>(128 * 2, 0.5f), 3), 0);
    EXPECT_EQ(calls->load(), 1);
    try {
        stream->stop();
        ADD_FAILURE() << "stop succeeded";
    } catch (const AudioBackendError& e) {
        EXPECT_EQ(std::string(e.what()), "Device unavailable [PaErrorCode -9985]");
    }
    stream->close();
    EXPECT_EQ(backend.streams_open(), 0);
}

TEST(StreamReaper, AStopInTimeIsJoinedAndItsFailuresReportedToTheCaller) {
    FakeDevice d = raw_capture_device();
    d.fail_stop = true;
    FakeAudioBackend backend({d});
    StreamReaper reaper;
    std::vector<std::string> errors;
    EXPECT_TRUE(reaper.stop_and_close(
        open_counting_input(backend, std::make_shared<std::atomic<int>>(0)),
        [&](const std::string& e) { errors.push_back(e); }, 20.0));
    EXPECT_EQ(errors, std::vector<std::string>{"AudioBackendError: Unanticipated host error (stop refused by the "
                                               "fake device)"});
    EXPECT_EQ(backend.streams_open(), 0);  // closed although the stop failed, and destroyed
    EXPECT_EQ(reaper.pending(), 0);
    EXPECT_TRUE(reaper.stop_and_close(nullptr));
}

TEST(StreamReaper, AStopThatDoesNotReturnIsLeftWithItsCallbackDetachedAndJoinedOnceItReturns) {
    FakeDevice d = raw_capture_device();
    d.stop_blocks = true;
    FakeAudioBackend backend({d});
    DiagnosticLines log;
    StreamReaper reaper;
    auto calls = std::make_shared<std::atomic<int>>(0);
    std::vector<std::string> errors;
    EXPECT_FALSE(reaper.stop_and_close(
        open_counting_input(backend, calls), [&](const std::string& e) { errors.push_back(e); }, SHORT_BOUND_S));
    FakeStream& s = *backend.last_stream();
    EXPECT_EQ(s.stops_blocked(), 1);
    EXPECT_TRUE(s.callback_detached());
    EXPECT_EQ(s.pump_input(std::vector<float>(128 * 2, 0.5f)), 0);
    EXPECT_EQ(calls->load(), 0);
    EXPECT_EQ(reaper.pending(), 1);
    EXPECT_FALSE(reaper.wait(SHORT_BOUND_S));
    EXPECT_EQ(log.starting("[audio] a stream's stop did not return within 0.05 s").size(), 1u);

    s.unblock_stop();
    EXPECT_TRUE(reaper.wait(20.0));
    EXPECT_EQ(reaper.pending(), 0);
    EXPECT_EQ(backend.streams_open(), 0);
    EXPECT_TRUE(errors.empty());  // the owner's error sink is never called once it left
    EXPECT_TRUE(wait_until([&] { return !log.starting("[audio] a stream's stop returned after").empty(); }));
}

// Once the program ends, the stops share one deadline however long each owner would wait: three stops that
// hang, each allowed a minute, all return once it has passed, and so does the final wait.
TEST(StreamReaper, AfterBeginExitEveryStopAndTheFinalWaitShareTheOneDeadline) {
    FakeDevice d = raw_capture_device();
    d.stop_blocks = true;
    FakeAudioBackend backend({d});
    StreamReaper reaper;
    reaper.begin_exit(SHORT_BOUND_S);
    reaper.begin_exit(600.0);  // a later call never moves the deadline
    std::vector<FakeStream*> stuck;
    for (int i = 0; i < 3; ++i) {
        auto stream = open_counting_input(backend, std::make_shared<std::atomic<int>>(0));
        stuck.push_back(backend.last_stream());
        EXPECT_FALSE(reaper.stop_and_close(std::move(stream), {}, 60.0));
    }
    EXPECT_EQ(reaper.pending(), 3);
    EXPECT_FALSE(reaper.wait(60.0));
    for (FakeStream* s : stuck) s->unblock_stop();
    ASSERT_TRUE(wait_until([&] { return reaper.pending() == 0; }));
    reaper.wait(0.0);  // joins what has returned
}

TEST(InputBrokerDriver, UnsubscribingFromAStreamWhoseStopHangsReturnsAndTheBrokerMayGo) {
    FakeDevice d = raw_capture_device();
    d.stop_blocks = true;
    ManualClock clock;
    FakeAudioBackend backend({d}, {}, clock);
    auto broker = std::make_unique<InputBroker>(backend, clock);
    auto blocks = std::make_shared<std::atomic<int>>(0);
    const SubscriberCallback sub = make_subscriber([blocks](const CaptureBlock&, std::string_view) { ++*blocks; });
    broker->subscribe(sub, 0, 12, 48000);
    FakeStream& s = *backend.last_stream();
    EXPECT_EQ(s.pump_input(std::vector<float>(128 * 12, 0.5f)), 1);
    broker->unsubscribe(sub);  // returns once the bound has passed
    EXPECT_FALSE(broker->is_open());
    EXPECT_EQ(s.stops_blocked(), 1);
    EXPECT_GE(stream_reaper().pending(), 1);
    broker.reset();
    // A block the stuck stream still delivers reaches neither the freed broker nor its subscriber.
    EXPECT_EQ(s.pump_input(std::vector<float>(128 * 12, 0.5f)), 0);
    EXPECT_EQ(blocks->load(), 1);
    s.unblock_stop();
    EXPECT_TRUE(stream_reaper().wait(20.0));
    EXPECT_EQ(backend.streams_open(), 0);
}

TEST(InputBrokerDriver, AStreamThatStopsDeliveringCountsAsStalledAfterTheTimeout) {
    ManualClock clock;
    FakeAudioBackend backend({raw_capture_device()}, {}, clock);
    InputBroker broker(backend, clock);
    EXPECT_FALSE(broker.check_stall_timeout());  // nothing open
    const SubscriberCallback sub = make_subscriber([](const CaptureBlock&, std::string_view) {});
    broker.subscribe(sub, 0, 12, 48000);
    clock.advance(1.0);
    EXPECT_FALSE(broker.check_stall_timeout());  // no block yet: the first-callback watchdog's case
    FakeStream& s = *backend.last_stream();
    s.pump_input(std::vector<float>(128 * 12, 0.5f));
    clock.advance(1.4);
    EXPECT_FALSE(broker.check_stall_timeout());
    s.pump_input(std::vector<float>(128 * 12, 0.5f));  // a block starts the count again
    clock.advance(1.4);
    EXPECT_FALSE(broker.check_stall_timeout());
    s.lose_device();
    clock.advance(0.2);
    EXPECT_TRUE(broker.check_stall_timeout());
    EXPECT_FALSE(broker.check_first_callback_timeout());
    broker.unsubscribe(sub);
    EXPECT_FALSE(broker.check_stall_timeout());
}

TEST(AudioPlayerDriver, ClosingAnOutputWhoseStopHangsReturnsAndThePlayerMayGo) {
    FakeDevice out = output_device();
    out.stop_blocks = true;
    FakeAudioBackend backend({out});
    auto player = std::make_unique<AudioPlayer>(backend);
    auto src = std::make_shared<dsp::AudioBlock>();
    src->data.assign(48000, 0.25f);
    player->set_device(1);
    player->load_mono(src, 48000);
    player->play();
    FakeStream& s = *backend.last_stream();
    EXPECT_FALSE(s.pull_output(480).empty());
    player->close();
    EXPECT_EQ(s.stops_blocked(), 1);
    player.reset();
    // The stuck stream's later callbacks reach nothing of the destroyed player.
    EXPECT_TRUE(s.pull_output(480, 3).empty());
    s.unblock_stop();
    EXPECT_TRUE(stream_reaper().wait(20.0));
    EXPECT_EQ(backend.streams_open(), 0);
}

}  // namespace
}  // namespace kvr::audio
