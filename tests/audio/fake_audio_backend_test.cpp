// The fake audio backend follows PortAudio's rules: refused formats and rates, failing devices, callbacks on
// the stream's own thread, completion, and stop() waiting for a running callback.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "audio/fake_audio_backend.h"
#include "audio/monotonic_clock.h"

namespace kvr::audio {
namespace {

FakeDevice device(int index, int in, int out) {
    FakeDevice d;
    d.info.index = index;
    d.info.name = "Fake " + std::to_string(index);
    d.info.host_api = 0;
    d.info.host_api_name = "ALSA";
    d.info.max_input_channels = in;
    d.info.max_output_channels = out;
    d.info.default_low_output_latency = 0.01;
    d.info.default_high_output_latency = 0.1;
    d.info.default_sample_rate = 48000;
    d.reported_input_latency = 0.005;
    d.reported_output_latency = 0.02;
    return d;
}

StreamParameters params(int dev, int channels, SampleFormat format = SampleFormat::Float32) {
    return {dev, channels, format, 0.2, nullptr};
}

TEST(FakeAudioBackend, ListsDevicesAndDefaults) {
    FakeAudioBackend backend({device(0, 0, 2), device(1, 12, 0)}, {{0, "ALSA"}});
    ASSERT_EQ(backend.devices().size(), 2u);
    EXPECT_EQ(backend.devices()[1].max_input_channels, 12);
    EXPECT_EQ(backend.default_input_device(), 1);
    EXPECT_EQ(backend.default_output_device(), 0);
    EXPECT_EQ(backend.host_apis()[0].name, "ALSA");
    backend.initialize();
    backend.terminate();
    EXPECT_EQ(backend.initialize_calls(), 1);
    EXPECT_EQ(backend.terminate_calls(), 1);
}

struct RefusalCase {
    const char* name;
    void (*script)(FakeDevice&);
    bool supported;  // the format query's answer
    bool opens;
    bool starts;
    bool stops;
    bool closes;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class FakeDeviceRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(FakeDeviceRefusals, FailWhereScripted) {
    FakeDevice d = device(0, 4, 0);
    GetParam().script(d);
    FakeAudioBackend backend({d});
    const auto [ok, why] = backend.is_format_supported(params(0, 4, SampleFormat::Int32), std::nullopt, 48000);
    EXPECT_EQ(ok, GetParam().supported) << why;
    EXPECT_EQ(why.empty(), GetParam().supported);
    std::unique_ptr<AudioStream> stream;
    auto open = [&] {
        stream = backend.open_input_stream(
            params(0, 4, SampleFormat::Int32), 48000, 128,
            [](const void*, unsigned long, const CallbackTime&) { return CallbackResult::Continue; });
    };
    if (!GetParam().opens) {
        EXPECT_THROW(open(), AudioBackendError);
        return;
    }
    open();
    if (GetParam().starts)
        EXPECT_NO_THROW(stream->start());
    else
        EXPECT_THROW(stream->start(), AudioBackendError);
    if (GetParam().stops)
        EXPECT_NO_THROW(stream->stop());
    else
        EXPECT_THROW(stream->stop(), AudioBackendError);
    if (GetParam().closes)
        EXPECT_NO_THROW(stream->close());
    else
        EXPECT_THROW(stream->close(), AudioBackendError);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FakeDeviceRefusals,
    testing::Values(
        RefusalCase{"Healthy", [](FakeDevice&) {}, true, true, true, true, true},
        RefusalCase{"RefusesInt32", [](FakeDevice& d) { d.refused_formats = {SampleFormat::Int32}; }, false, false,
                    false, false, false},
        RefusalCase{"RefusesTheRate", [](FakeDevice& d) { d.refused_rates = {48000.0}; }, false, false, false, false,
                    false},
        RefusalCase{"FailsAtOpen", [](FakeDevice& d) { d.fail_open = true; }, true, false, false, false, false},
        RefusalCase{"FailsAtStart", [](FakeDevice& d) { d.fail_start = true; }, true, true, false, true, true},
        RefusalCase{"FailsAtStop", [](FakeDevice& d) { d.fail_stop = true; }, true, true, true, false, true},
        RefusalCase{"FailsAtClose", [](FakeDevice& d) { d.fail_close = true; }, true, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FakeAudioBackend, TooManyChannelsOrAnUnknownDeviceAreRefused) {
    FakeAudioBackend backend({device(0, 2, 2)});
    auto none = [](const void*, unsigned long, const CallbackTime&) { return CallbackResult::Continue; };
    EXPECT_THROW(backend.open_input_stream(params(0, 4), 48000, 0, none), AudioBackendError);
    EXPECT_THROW(backend.open_input_stream(params(5, 1), 48000, 0, none), AudioBackendError);
    EXPECT_FALSE(backend.is_format_supported(params(5, 1), std::nullopt, 48000).first);
}

TEST(FakeStream, InputBlocksArriveOnTheStreamsThreadInTheStreamsFormat) {
    ManualClock clock(100.0);
    FakeAudioBackend backend({device(0, 2, 0)}, {}, clock);
    std::vector<std::int32_t> seen;
    std::vector<double> times;
    std::atomic<bool> on_caller_thread{false};
    const auto caller = std::this_thread::get_id();
    auto stream = backend.open_input_stream(params(0, 2, SampleFormat::Int32), 48000, 2,
                                            [&](const void* in, unsigned long frames, const CallbackTime& t) {
                                                if (std::this_thread::get_id() == caller) on_caller_thread = true;
                                                const auto* s = static_cast<const std::int32_t*>(in);
                                                seen.assign(s, s + frames * 2);
                                                times.push_back(t.current_time);
                                                return CallbackResult::Continue;
                                            });
    auto* fake = backend.last_stream();
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->pump_input(std::vector<float>{0.5f, -0.25f, 0.0f, -1.0f}), 0) << "nothing runs before start";
    stream->start();
    EXPECT_EQ(fake->pump_input(std::vector<float>{0.5f, -0.25f, 0.0f, -1.0f}), 1);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1 << 30, -(1 << 29), 0, INT32_MIN}));
    clock.advance(0.5);
    EXPECT_EQ(fake->pump_input(std::vector<float>{0, 0, 0, 0}, 3), 3) << "a burst of three";
    EXPECT_EQ(fake->callbacks_run(), 4);
    EXPECT_EQ(times.front(), 100.0);
    EXPECT_EQ(times.back(), 100.5);
    EXPECT_FALSE(on_caller_thread);
    EXPECT_DOUBLE_EQ(stream->input_latency(), 0.005);
}

TEST(FakeStream, ACompleteAnswerEndsTheStreamAfterThatBlock) {
    FakeAudioBackend backend({device(0, 1, 0)});
    int calls = 0;
    auto stream =
        backend.open_input_stream(params(0, 1), 16000, 0, [&](const void*, unsigned long, const CallbackTime&) {
            return ++calls == 2 ? CallbackResult::Complete : CallbackResult::Continue;
        });
    stream->start();
    EXPECT_EQ(backend.last_stream()->pump_input(std::vector<float>{0.1f}, 5), 2);
    EXPECT_FALSE(stream->is_active());
    EXPECT_EQ(backend.last_stream()->pump_input(std::vector<float>{0.1f}), 0);
}

TEST(FakeStream, OutputCallbacksArePulled) {
    FakeAudioBackend backend({device(0, 0, 2)});
    float next = 0.0f;
    auto stream =
        backend.open_output_stream(params(0, 2), 48000, 4, [&](void* out, unsigned long frames, const CallbackTime&) {
            auto* s = static_cast<float*>(out);
            for (unsigned long i = 0; i < frames * 2; ++i) s[i] = next += 0.125f;
            return CallbackResult::Continue;
        });
    stream->start();
    const auto got = backend.last_stream()->pull_output(2, 2);
    EXPECT_EQ(got, (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f}));
    EXPECT_DOUBLE_EQ(stream->output_latency(), 0.02);
}

TEST(FakeStream, StopWaitsForARunningCallback) {
    FakeAudioBackend backend({device(0, 1, 0)});
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> stop_returned{false};
    std::atomic<bool> stop_returned_while_running{false};
    auto stream =
        backend.open_input_stream(params(0, 1), 48000, 0, [&](const void*, unsigned long, const CallbackTime&) {
            entered.set_value();
            gate.wait();
            stop_returned_while_running = stop_returned.load();
            return CallbackResult::Continue;
        });
    stream->start();
    auto pumped = backend.last_stream()->pump_input_async({0.0f}, 1);
    entered.get_future().wait();
    std::thread stopper([&] {
        stream->stop();
        stop_returned = true;
    });
    // stop() is seen waiting for the callback (a generous deadline) before the callback may finish.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (backend.last_stream()->stops_waiting() == 0 && !stop_returned && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(backend.last_stream()->stops_waiting(), 1);
    EXPECT_FALSE(stop_returned);
    release.set_value();
    stopper.join();
    EXPECT_EQ(pumped.get(), 1);
    EXPECT_FALSE(stop_returned_while_running) << "stop() returned while the callback was still running";
    EXPECT_FALSE(stream->is_active());
}

// The opener lets go of a stream while its callback runs: that waits for the callback, closes the stream, and
// the test's pointer stays valid: a block pumped afterwards runs nothing.
TEST(FakeStream, AStreamLetGoWaitsForItsCallbackThenTakesNoMoreBlocks) {
    FakeAudioBackend backend({device(0, 1, 0)});
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> calls{0};
    std::atomic<bool> let_go{false};
    std::atomic<bool> let_go_while_running{false};
    auto stream =
        backend.open_input_stream(params(0, 1), 48000, 0, [&](const void*, unsigned long, const CallbackTime&) {
            if (++calls == 1) {
                entered.set_value();
                gate.wait();
                let_go_while_running = let_go.load();
            }
            return CallbackResult::Continue;
        });
    stream->start();
    FakeStream* fake = backend.last_stream();
    auto pumped = fake->pump_input_async({0.0f}, 3);
    entered.get_future().wait();
    std::thread owner([&] {
        stream.reset();
        let_go = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(let_go);
    release.set_value();
    owner.join();
    EXPECT_FALSE(let_go_while_running) << "the handle was gone while its callback still ran";
    EXPECT_EQ(pumped.get(), 1) << "the burst ends with the stream";
    EXPECT_TRUE(fake->closed());
    EXPECT_EQ(backend.streams_open(), 0);
    EXPECT_EQ(fake->pump_input(std::vector<float>{0.5f}, 2), 0);
    EXPECT_EQ(calls.load(), 1);
}

TEST(MonotonicClock, ManualClockMovesOnlyWhenTold) {
    ManualClock clock(2.0);
    clock.advance(0.25);
    EXPECT_EQ(clock.now_s(), 2.25);
    clock.set(10.0);
    EXPECT_EQ(clock.now_s(), 10.0);
    const double a = steady_clock().now_s();
    EXPECT_LE(a, steady_clock().now_s());
}

}  // namespace
}  // namespace kvr::audio
