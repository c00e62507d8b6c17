// The input broker over the fake backend with a manual clock: format fallback and its log lines, refusals that
// leak no stream, joining and refusing subscribers, the watchdogs, the capture clock, fan-out and unsubscribe
// races.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <stdexcept>

#include "audio/audio_broker.h"
#include "audio/portaudio_backend.h"
#include "audio_test_support.h"
#include "support/error_of.h"

namespace kvr::audio {
namespace {

using test::DiagnosticLines;
using test::raw_capture_device;

constexpr int RATE = 48000;
constexpr int CH = 12;

// One 128-frame block of 12 channels, sample (f, c) = (f * 12 + c + 1) / 4096.
std::vector<float> capture_block() {
    std::vector<float> b(128 * CH);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(i + 1) / 4096.0f;
    return b;
}

// A subscriber that records what it receives; owns its record so a late call stays harmless.
struct Recorder {
    struct State {
        std::mutex mutex;
        std::vector<std::string> dtypes;
        std::vector<double> capture_times;
        std::vector<float> first_samples;  // sample (0, 0) of every block, as float
        std::atomic<int> blocks = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    SubscriberCallback handle;

    explicit Recorder(const InputBroker* broker = nullptr) {
        handle = make_subscriber([s = state, broker](const CaptureBlock& block, std::string_view dtype) {
            std::lock_guard lock(s->mutex);
            s->dtypes.emplace_back(dtype);
            if (broker) s->capture_times.push_back(broker->chunk_capture_time());
            s->first_samples.push_back(dtype == "int32" ? static_cast<float>(block.int32()[0] / 2147483648.0)
                                                        : block.float32()[0]);
            ++s->blocks;
        });
    }
    int blocks() const { return state->blocks.load(); }
};

struct InputBrokerFixture : ::testing::Test {
    ManualClock clock{100.0};
    FakeAudioBackend backend{{raw_capture_device()}, {}, clock};
    DiagnosticLines log;
    std::unique_ptr<InputBroker> broker = std::make_unique<InputBroker>(backend, clock);

    FakeStream& stream() { return *backend.last_stream(); }
    void pump(int count = 1) { ASSERT_EQ(stream().pump_input(capture_block(), count), count); }
};

TEST(InputBrokerStatic, BlocksPerPeriodIsTheCeilingOfAPeriodOfBlocks) {
    const std::pair<int, int> cases[] = {{48000, 75}, {44100, 69}, {32000, 50}, {16000, 25}, {8000, 13}};
    for (const auto& [rate, blocks] : cases) EXPECT_EQ(InputBroker::blocks_per_period(rate), blocks) << rate;
}

TEST(InputBrokerOpen, FallsBackToInt32WithOneLineEach) {
    FakeDevice d = raw_capture_device();
    d.refused_formats = {SampleFormat::Float32};
    ManualClock clock(5.0);
    FakeAudioBackend backend({d}, {}, clock);
    DiagnosticLines log;
    InputBroker broker(backend, clock);
    Recorder a, b;
    broker.subscribe(a.handle, 0, CH, RATE);
    broker.subscribe(b.handle, 0, CH, RATE);
    const auto failed = log.starting("[broker] open failed with dtype=");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0],
              "[broker] open failed with dtype=float32: AudioBackendError: Sample format not supported "
              "[PaErrorCode -9994]");
    EXPECT_EQ(log.starting("[broker] stream opened ok"),
              std::vector<std::string>{"[broker] stream opened ok dtype=int32 device=0 channels=12 sr=48000 "
                                       "latency=200 ms"});
    EXPECT_EQ(backend.streams_opened(), 1);  // the second subscriber joined
    clock.advance(0.2);
    ASSERT_EQ(backend.last_stream()->pump_input(capture_block(), 2), 2);
    for (const Recorder* r : {&a, &b}) {
        EXPECT_EQ(r->state->dtypes, (std::vector<std::string>{"int32", "int32"}));
        EXPECT_FLOAT_EQ(r->state->first_samples[0], 1.0f / 4096.0f);
    }
    EXPECT_EQ(log.starting("[broker] first callback"),
              std::vector<std::string>{"[broker] first callback frames=128 shape=(128, 12) dtype=int32 status="});
}

TEST(InputBrokerOpen, FailedOpensLeaveNoStreamBehind) {
    struct Case {
        const char* name;
        FakeDevice device;
        std::string error;
        int opened;
    };
    FakeDevice refusing = raw_capture_device();
    refusing.refused_formats = {SampleFormat::Float32, SampleFormat::Int32};
    FakeDevice not_starting = raw_capture_device();
    not_starting.fail_start = true;
    const Case cases[] = {
        {"both formats refused", refusing,
         "InputBroker open failed -- AudioBackendError: Sample format not supported [PaErrorCode -9994]", 0},
        {"opens but never starts", not_starting,
         "InputBroker open failed -- AudioBackendError: Unanticipated host error (start refused by the fake "
         "device)",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        FakeAudioBackend backend({c.device}, {}, clock);
        DiagnosticLines log;
        InputBroker broker(backend, clock);
        Recorder r;
        EXPECT_EQ(kvr::test::error_of([&] { broker.subscribe(r.handle, 0, CH, RATE); }), c.error);
        EXPECT_FALSE(broker.is_open());
        EXPECT_EQ(broker.n_subscribers(), 0);
        EXPECT_EQ(log.starting("[broker] open failed with dtype=").size(), 2u);
        EXPECT_EQ(backend.streams_opened(), c.opened);
        EXPECT_EQ(backend.streams_open(), 0);  // every stream that opened was closed
        // A later subscribe tries again from the start.
        EXPECT_EQ(kvr::test::error_of([&] { broker.subscribe(r.handle, 0, CH, RATE); }), c.error);
        EXPECT_EQ(log.starting("[broker] open failed with dtype=").size(), 4u);
    }
}

TEST_F(InputBrokerFixture, ASubscriberWithOtherParametersIsRefusedAndTheFirstKeepsReceiving) {
    Recorder first, other;
    broker->subscribe(first.handle, 0, CH, RATE);
    log.clear();
    EXPECT_EQ(kvr::test::error_of([&] { broker->subscribe(other.handle, 0, CH, 16000); }),
              "InputBroker already open at device=0 (12 ch, 48000 Hz) -- can't add subscriber wanting 12 ch / "
              "16000 Hz on device 0.");
    EXPECT_EQ(kvr::test::error_of([&] { broker->subscribe(other.handle, 3, 8, RATE); }),
              "InputBroker already open at device=0 (12 ch, 48000 Hz) -- can't add subscriber wanting 8 ch / "
              "48000 Hz on device 3.");
    EXPECT_EQ(broker->n_subscribers(), 1);
    EXPECT_EQ(backend.streams_opened(), 1);
    pump(3);
    EXPECT_EQ(first.blocks(), 3);
    EXPECT_EQ(other.blocks(), 0);
    EXPECT_TRUE(log.starting("[broker] stream opened").empty());
}

TEST_F(InputBrokerFixture, WatchdogsFollowTheFirstBlock) {
    EXPECT_FALSE(broker->check_first_callback_timeout());  // nothing open
    EXPECT_EQ(broker->seconds_since_last_callback(), std::nullopt);
    Recorder r;
    broker->subscribe(r.handle, 0, CH, RATE);
    clock.set(103.0);
    EXPECT_FALSE(broker->check_first_callback_timeout());  // exactly 3 s
    EXPECT_EQ(broker->seconds_since_last_callback(), std::nullopt);
    clock.set(103.0001);
    EXPECT_TRUE(broker->check_first_callback_timeout());
    pump();
    EXPECT_FALSE(broker->check_first_callback_timeout());
    clock.set(103.25);
    ASSERT_TRUE(broker->seconds_since_last_callback().has_value());
    EXPECT_NEAR(*broker->seconds_since_last_callback(), 0.2499, 1e-9);
    broker->unsubscribe(r.handle);
    EXPECT_EQ(broker->seconds_since_last_callback(), std::nullopt);
}

// On a loaded machine opening and starting the stream take their time: the first-callback deadline counts from
// the start's return, so a stream whose start took 2 s still has its 3 s for the first block.
TEST(InputBrokerWatchdog, TheFirstCallbackDeadlineCountsFromTheStreamsStart) {
    ManualClock clock(10.0);
    FakeDevice device = raw_capture_device();
    device.on_start = [&clock] { clock.advance(2.0); };
    FakeAudioBackend backend({device}, {}, clock);
    InputBroker broker(backend, clock);
    const SubscriberCallback sub = make_subscriber([](const CaptureBlock&, std::string_view) {});
    broker.subscribe(sub, 0, 12, 48000);
    ASSERT_EQ(clock.now_s(), 12.0);
    clock.set(15.0);
    EXPECT_FALSE(broker.check_first_callback_timeout());  // 5 s after the open began, exactly 3 s after the start
    backend.last_stream()->pump_input(std::vector<float>(std::size_t{128} * 12, 0.25f));
    EXPECT_FALSE(broker.check_first_callback_timeout());
    broker.unsubscribe(sub);
    // The same slow start with a device that never delivers: stuck 3 s after its start.
    broker.subscribe(sub, 0, 12, 48000);
    clock.advance(3.0);
    EXPECT_FALSE(broker.check_first_callback_timeout());
    clock.advance(0.001);
    EXPECT_TRUE(broker.check_first_callback_timeout());
    broker.unsubscribe(sub);
}

TEST_F(InputBrokerFixture, CaptureClockDatesBlocksFromTheStampAndRestartsWindowsAtExactlyOneSecond) {
    Recorder r(broker.get());
    broker->subscribe(r.handle, 0, CH, RATE);  // stamp 100.0
    const double block_s = 128.0 / RATE;
    clock.set(100.5);
    pump();  // first block: the stamp
    clock.set(101.0);
    pump();  // a new window begins (prev = stamp)
    clock.set(102.0);
    pump();  // exactly 1.0 s later: another window; the previous window's bound takes over
    const auto& t = r.state->capture_times;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], 100.0);
    EXPECT_EQ(t[1], 100.0 + block_s);
    EXPECT_DOUBLE_EQ(t[2], (101.0 - 2 * block_s) + 2 * block_s);
    EXPECT_LT(std::abs(t[2] - 101.0), 1e-9);

    // The same stream one microsecond short of the second window stays on the stamp.
    broker->unsubscribe(r.handle);
    Recorder again(broker.get());
    clock.set(200.0);
    broker->subscribe(again.handle, 0, CH, RATE);
    for (double now : {200.5, 201.0, 201.999999}) {
        clock.set(now);
        pump();
    }
    EXPECT_EQ(again.state->capture_times[0], 200.0);  // frames count from 0 again on a new open
    EXPECT_EQ(again.state->capture_times[2], 200.0 + 2 * block_s);
}

TEST_F(InputBrokerFixture, BurstsAreDatedWithinAMillisecondAfterTwoWindows) {
    const double t0 = 100.01;  // true capture time of frame 0; the stamp (100.0) is 10 ms early
    Recorder r(broker.get());
    broker->subscribe(r.handle, 0, CH, RATE);
    const int per = InputBroker::blocks_per_period(RATE);
    for (int k = 0; k < 20; ++k) {
        clock.set(t0 + 0.2 * (k + 1) + 0.0006);  // the period's audio arrives 0.6 ms after its last frame
        pump(per);
    }
    const auto& t = r.state->capture_times;
    ASSERT_EQ(t.size(), 20u * per);
    EXPECT_GT(std::abs(t[0] - t0), 0.009);             // the stamp stands in at first
    for (std::size_t n = 11 * per; n < t.size(); ++n)  // from the end of the second window on
        ASSERT_LT(std::abs(t[n] - (t0 + n * 128.0 / RATE)), 1e-3) << "block " << n;
}

TEST_F(InputBrokerFixture, LastUnsubscribeClosesAndTheNextSubscribeReopens) {
    Recorder r;
    broker->subscribe(r.handle, 0, CH, RATE);
    pump();
    broker->unsubscribe(r.handle);
    EXPECT_FALSE(broker->is_open());
    EXPECT_EQ(backend.streams_open(), 0);
    broker->subscribe(r.handle, 0, CH, RATE);
    EXPECT_TRUE(broker->is_open());
    pump();
    EXPECT_EQ(log.starting("[broker] first callback").size(), 2u);
    EXPECT_EQ(backend.streams_opened(), 2);
}

TEST_F(InputBrokerFixture, FanOutByIdentity) {
    Recorder twice, other, stranger;
    broker->subscribe(twice.handle, 0, CH, RATE);
    broker->subscribe(other.handle, 0, CH, RATE);
    broker->subscribe(twice.handle, 0, CH, RATE);
    EXPECT_EQ(broker->n_subscribers(), 3);
    pump(2);
    EXPECT_EQ(twice.blocks(), 4);
    EXPECT_EQ(other.blocks(), 2);
    // An equal callable that is another object is not the handle.
    broker->unsubscribe(stranger.handle);
    EXPECT_EQ(broker->n_subscribers(), 3);
    broker->unsubscribe(twice.handle);
    EXPECT_EQ(broker->n_subscribers(), 1);
    EXPECT_TRUE(broker->is_open());
    pump();
    EXPECT_EQ(twice.blocks(), 4);
    EXPECT_EQ(other.blocks(), 3);
}

TEST_F(InputBrokerFixture, AFailingSubscriberCostsTheOthersNothing) {
    Recorder before, after;
    auto failing = make_subscriber([](const CaptureBlock&, std::string_view) { throw std::runtime_error("boom"); });
    broker->subscribe(before.handle, 0, CH, RATE);
    broker->subscribe(failing, 0, CH, RATE);
    broker->subscribe(after.handle, 0, CH, RATE);
    pump(5);
    EXPECT_EQ(before.blocks(), 5);
    EXPECT_EQ(after.blocks(), 5);
    EXPECT_EQ(log.starting("[broker] subscriber raised"),
              std::vector<std::string>(5, "[broker] subscriber raised runtime_error: boom"));
    EXPECT_TRUE(stream().is_active());
}

// A subscriber held inside the callback until released.
struct HeldSubscriber {
    std::shared_ptr<std::promise<void>> entered = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();
    SubscriberCallback handle =
        make_subscriber([entered = entered, gate = release->get_future().share(),
                         once = std::make_shared<std::once_flag>()](const CaptureBlock&, std::string_view) {
            std::call_once(*once, [&] { entered->set_value(); });
            gate.wait();
        });
};

TEST_F(InputBrokerFixture, UnsubscribeWhileASubscriberIsInsideTheCallbackDoesNotDeadlock) {
    HeldSubscriber held;
    Recorder other;
    broker->subscribe(held.handle, 0, CH, RATE);
    broker->subscribe(other.handle, 0, CH, RATE);
    auto pumped = stream().pump_input_async(capture_block(), 1);
    held.entered->get_future().wait();
    // Another subscriber remains: returns at once, the held call goes on harmlessly.
    std::async(std::launch::async, [&] { broker->unsubscribe(held.handle); }).get();
    EXPECT_EQ(broker->n_subscribers(), 1);
    held.release->set_value();
    EXPECT_EQ(pumped.get(), 1);
    EXPECT_EQ(other.blocks(), 1);

    // The last subscriber: stopping waits for the callback, outside the broker's lock.
    HeldSubscriber last;
    broker->subscribe(last.handle, 0, CH, RATE);
    broker->unsubscribe(other.handle);
    FakeStream& s = stream();
    auto pumped2 = s.pump_input_async(capture_block(), 1);
    last.entered->get_future().wait();
    auto unsubscribed = std::async(std::launch::async, [&] { broker->unsubscribe(last.handle); });
    ASSERT_TRUE(test::wait_until([&] { return s.stops_waiting() == 1; }));
    EXPECT_FALSE(broker->is_open());  // the lock is free while the stop waits
    last.release->set_value();
    unsubscribed.get();
    EXPECT_EQ(pumped2.get(), 1);
    EXPECT_EQ(backend.streams_open(), 0);
}

TEST(InputBrokerClose, AFailedStopStillClosesAndIsLogged) {
    FakeDevice d = raw_capture_device();
    d.fail_stop = true;
    ManualClock clock;
    FakeAudioBackend backend({d}, {}, clock);
    DiagnosticLines log;
    InputBroker broker(backend, clock);
    broker.close();  // nothing open: nothing happens
    EXPECT_TRUE(log.lines().empty());
    Recorder a, b;
    broker.subscribe(a.handle, 0, CH, RATE);
    broker.subscribe(b.handle, 0, CH, RATE);
    broker.close();
    EXPECT_EQ(broker.n_subscribers(), 0);
    EXPECT_FALSE(broker.is_open());
    EXPECT_EQ(backend.streams_open(), 0);
    EXPECT_EQ(log.starting("[broker] close error (ignored): "),
              std::vector<std::string>{"[broker] close error (ignored): AudioBackendError: Unanticipated host "
                                       "error (stop refused by the fake device)"});
    broker.unsubscribe(a.handle);  // changes nothing
    EXPECT_EQ(backend.streams_opened(), 1);
}

TEST(InputBrokerPortAudio, SubscribingWithoutADeviceFailsPromptly) {
    PortAudioBackend& pa = portaudio_backend();
    pa.initialize();
    DiagnosticLines log;
    {
        InputBroker broker;
        Recorder r;
        const int missing = static_cast<int>(pa.devices().size()) + 7;
        const std::string error = kvr::test::error_of([&] { broker.subscribe(r.handle, missing, CH, RATE); });
        EXPECT_EQ(error.rfind("InputBroker open failed -- ", 0), 0u) << error;
        EXPECT_FALSE(broker.is_open());
    }
    pa.terminate();
}

}  // namespace
}  // namespace kvr::audio
