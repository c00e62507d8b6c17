// A live take's capture without a window: a FakeAudioBackend device pumped block by block through the input
// broker into the take's buffer, the capture thread's messages, its failures (a device lost mid-take, a stop
// that hangs in the driver), the end on a full buffer, and late blocks of a stream another subscriber keeps
// open.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "audio/audio_broker.h"
#include "audio/fake_audio_backend.h"
#include "audio/monotonic_clock.h"
#include "audio/stream_reaper.h"
#include "audio_test_support.h"
#include "mainwindow/records/live_take.h"
#include "mainwindow/records/live_take_internal.h"

namespace kvr::gui {
namespace {

using audio::test::wait_until;

constexpr int BLOCK = 128;
constexpr int BURST = 75;  // blocks of one 0.2 s period at 48 kHz

// A sample that survives the int32 round trip exactly: m / 2^20 with |m| < 2^20, distinct along the take.
float sample(std::int64_t frame, int ch) {
    const std::int64_t m = (frame * 12 + ch) % 1000003 - 500001;
    return static_cast<float>(std::ldexp(static_cast<double>(m), -20));
}

audio::FakeDevice device(int index, const std::string& name, int channels, bool int32_only) {
    audio::FakeDevice d;
    d.info.index = index;
    d.info.name = name;
    d.info.host_api = 0;
    d.info.max_input_channels = channels;
    d.info.default_sample_rate = 48000;
    if (int32_only) d.refused_formats = {audio::SampleFormat::Float32};
    return d;
}

// The kind of the take's own failure a final message carries; none for another failure (or none at all).
std::optional<TakeFault> fault_of(const LoadErrorMsg& message) {
    if (!message.error) return std::nullopt;
    try {
        std::rethrow_exception(message.error);
    } catch (const TakeError& e) {
        return e.fault();
    } catch (...) {}
    return std::nullopt;
}

// The record of a slot reset for a take of `n_total` rows, as Record leaves it.
LoadedFilePtr take_record(std::int64_t n_total, int channels) {
    auto lf = LoadedFile::make("<live>/Recording 1", "Corvane_2026-12-18_104500", 48000, channels,
                               std::make_shared<AudioBuffer>(n_total, channels));
    lf->loading = true;
    lf->live = true;
    return lf;
}

struct LiveTake : ::testing::Test {
    LiveTake() {
        audio::HostApiInfo api;
        api.index = 0;
        api.name = "ALSA";
        backend = std::make_unique<audio::FakeAudioBackend>(
            std::vector<audio::FakeDevice>{device(0, "Torvu raw", 12, true), device(1, "USB mic", 2, false),
                                           device(2, "Mono mic", 1, false)},
            std::vector<audio::HostApiInfo>{api}, clock);
        broker = std::make_unique<audio::InputBroker>(*backend, clock);
    }
    ~LiveTake() override {
        capture.reset();
        broker->close();
    }

    void start(const LoadedFilePtr& lf, int device_idx, int expected_subscribers = 1) {
        capture = std::make_unique<TakeCapture>(lf, *broker, backend.get(), results, device_idx, lf->n_channels, 48000);
        ASSERT_TRUE(wait_until([&] { return capture->finished() || broker->n_subscribers() == expected_subscribers; }));
    }
    // Pumps `blocks` blocks from frame `first` of the generated signal; returns the frames pumped.
    std::int64_t pump(std::int64_t first, int blocks, int channels) {
        audio::FakeStream* stream = backend->last_stream();
        std::vector<float> block(static_cast<std::size_t>(BLOCK * channels));
        for (int b = 0; b < blocks; ++b) {
            for (int f = 0; f < BLOCK; ++f)
                for (int c = 0; c < channels; ++c)
                    block[static_cast<std::size_t>(f * channels + c)] = sample(first + b * BLOCK + f, c);
            stream->pump_input(block);
        }
        return static_cast<std::int64_t>(blocks) * BLOCK;
    }
    // Every message up to and including the capture thread's final one.
    std::vector<ResultMessage> final_messages() {
        std::vector<ResultMessage> out;
        EXPECT_TRUE(wait_until([&] {
            for (ResultMessage& m : results->take_all()) out.push_back(std::move(m));
            return !out.empty() && !std::holds_alternative<LoadProgressMsg>(out.back());
        }));
        capture->join();
        return out;
    }

    audio::ManualClock clock{100.0};
    std::unique_ptr<audio::FakeAudioBackend> backend;
    std::unique_ptr<audio::InputBroker> broker;
    std::shared_ptr<ResultQueue> results = std::make_shared<ResultQueue>();
    std::unique_ptr<TakeCapture> capture;
    kvr::test::DiagnosticLines log;
};

TEST_F(LiveTake, StopGivesExactlyThePumpedFramesInEveryFormat) {
    struct Case {
        int device_idx;
        int channels;
        const char* opening;
    };
    const Case cases[] = {
        {0, 12,
         "[recorder] opening via broker device idx=0 name='Torvu raw' hostapi='ALSA' max_in=12 "
         "defaultSR=48000.0 request: 12ch @ 48000 Hz"},
        {1, 2,
         "[recorder] opening via broker device idx=1 name='USB mic' hostapi='ALSA' max_in=2 "
         "defaultSR=48000.0 request: 2ch @ 48000 Hz"},
        {2, 1,
         "[recorder] opening via broker device idx=2 name='Mono mic' hostapi='ALSA' max_in=1 "
         "defaultSR=48000.0 request: 1ch @ 48000 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device_idx);
        log.clear();
        results->take_all();
        const LoadedFilePtr lf = take_record(48000 * 5, c.channels);
        start(lf, c.device_idx);
        const std::int64_t pumped = pump(0, 2 * BURST + 3, c.channels);
        lf->cancel = true;
        const std::vector<ResultMessage> messages = final_messages();
        const auto& done = std::get<LoadDoneMsg>(messages.back());
        EXPECT_EQ(done.key, "<live>/Recording 1");
        EXPECT_EQ(done.total_samples, pumped);
        EXPECT_EQ(done.load_id, lf->load_id);
        EXPECT_EQ(lf->valid_frames(), pumped);
        // Progress steps of at least 2400 frames, never past the count.
        std::int64_t last = 0;
        for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
            const auto& p = std::get<LoadProgressMsg>(messages[i]);
            EXPECT_GE(p.samples_so_far - last, 2400);
            EXPECT_LE(p.samples_so_far, pumped);
            last = p.samples_so_far;
        }
        std::int64_t wrong = 0;
        for (std::int64_t f = 0; f < pumped + 10; ++f)
            for (int ch = 0; ch < c.channels; ++ch)
                wrong += lf->audio->data()[f * c.channels + ch] != (f < pumped ? sample(f, ch) : 0.0f);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(log.starting("[recorder] opening"), std::vector<std::string>{c.opening});
        EXPECT_EQ(log.starting("[recorder] worker done"),
                  std::vector<std::string>{"[recorder] worker done, captured " + std::to_string(pumped) +
                                           " samples (0.41s)"});
        broker->close();
    }
}

TEST_F(LiveTake, Int32FullScaleAndTheCaptureTimeOfTheFirstBlock) {
    const LoadedFilePtr lf = take_record(4800, 12);
    start(lf, 0);
    EXPECT_FALSE(lf->capture_t0);
    std::vector<float> block(BLOCK * 12, 0.25f);
    block[0] = -1.0f;  // -2^31 on the int32 stream
    block[1] = 0.5f;
    clock.set(101.0);
    backend->last_stream()->pump_input(block);
    const double t0 = broker->chunk_capture_time();
    clock.set(101.5);
    backend->last_stream()->pump_input(block);
    lf->cancel = true;
    final_messages();
    EXPECT_EQ(lf->audio->data()[0], -1.0f);
    EXPECT_EQ(lf->audio->data()[1], 0.5f);
    EXPECT_EQ(lf->audio->data()[2], 0.25f);
    ASSERT_TRUE(lf->capture_t0);
    EXPECT_EQ(*lf->capture_t0, t0);
}

TEST_F(LiveTake, AFullBufferEndsTheTakeWithTheLastBlockCut) {
    const std::int64_t n_total = 1000;  // 7 blocks and 104 frames
    const LoadedFilePtr lf = take_record(n_total, 2);
    start(lf, 1);
    pump(0, 10, 2);
    const std::vector<ResultMessage> messages = final_messages();
    EXPECT_FALSE(lf->cancel.load());
    EXPECT_EQ(std::get<LoadDoneMsg>(messages.back()).total_samples, n_total);
    EXPECT_EQ(lf->valid_frames(), n_total);
    EXPECT_EQ(lf->audio->data()[(n_total - 1) * 2 + 1], sample(n_total - 1, 1));
    EXPECT_EQ(broker->n_subscribers(), 0);
    EXPECT_FALSE(broker->is_open());
}

TEST_F(LiveTake, StopBeforeAnyBlockKeepsNoTakeAndSaysNothingWasRecorded) {
    const LoadedFilePtr lf = take_record(48000, 12);
    start(lf, 0);
    lf->cancel = true;
    const std::vector<ResultMessage> messages = final_messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(fault_of(std::get<LoadErrorMsg>(messages[0])), TakeFault::NothingRecorded);
    EXPECT_EQ(std::get<LoadErrorMsg>(messages[0]).msg,
              "nothing was recorded: no audio was delivered before the take ended");
    EXPECT_EQ(lf->valid_frames(), 0);
    EXPECT_FALSE(lf->capture_t0);
}

TEST_F(LiveTake, FailuresEndWithLoadErrorAndTheirText) {
    // A device that opens but never calls back: the broker's clock passes the first-callback timeout.
    {
        const LoadedFilePtr lf = take_record(48000, 12);
        start(lf, 0);
        clock.advance(3.1);
        const std::vector<ResultMessage> messages = final_messages();
        EXPECT_EQ(fault_of(std::get<LoadErrorMsg>(messages.back())), TakeFault::NoAudioDelivered);
        EXPECT_EQ(std::get<LoadErrorMsg>(messages.back()).msg,
                  "the input device opened but delivered no audio within 3.0 s");
        EXPECT_FALSE(broker->is_open());
        ASSERT_EQ(log.starting("[recorder] worker aborted: ").size(), 1u);
        EXPECT_EQ(log.starting("[recorder] worker aborted: ")[0],
                  "[recorder] worker aborted: TakeError: " + std::get<LoadErrorMsg>(messages.back()).msg);
    }
    // Another subscriber holds the stream at another channel count.
    {
        const auto other = broker->subscribe(audio::make_subscriber([](const auto&, auto) {}), 1, 1, 48000);
        const LoadedFilePtr lf = take_record(48000, 2);
        start(lf, 1, 1);
        const std::vector<ResultMessage> messages = final_messages();
        EXPECT_EQ(std::get<LoadErrorMsg>(messages.back()).msg,
                  "InputBroker already open at device=1 (1 ch, 48000 Hz) -- can't add subscriber wanting 2 ch / "
                  "48000 Hz on device 1.");
        EXPECT_EQ(fault_of(std::get<LoadErrorMsg>(messages.back())), std::nullopt);  // the broker's own failure
        broker->unsubscribe(other);
    }
    // A device that refuses to open.
    {
        std::vector<audio::FakeDevice> devices{device(0, "Torvu raw", 12, true)};
        devices[0].fail_open = true;
        backend->set_devices(devices);
        const LoadedFilePtr lf = take_record(48000, 12);
        start(lf, 0);
        EXPECT_TRUE(std::get<LoadErrorMsg>(final_messages().back()).msg.starts_with("InputBroker open failed -- "));
    }
}

TEST_F(LiveTake, AnErrorInTheCallbackEndsTheTakeAtTheNextPoll) {
    const LoadedFilePtr lf = take_record(48000, 12);
    start(lf, 0);
    pump(0, 3, 12);
    // A block narrower than the take (as a device that changed under the stream would deliver) is an error of
    // the callback: nothing of it is written and the capture thread reports it.
    const std::vector<float> narrow(BLOCK * 2, 0.5f);
    _on_chunk(*capture->state(), audio::CaptureBlock{narrow.data(), BLOCK, 2}, "float32");
    EXPECT_EQ(lf->valid_frames(), 3 * BLOCK);
    const std::vector<ResultMessage> messages = final_messages();
    EXPECT_EQ(std::get<LoadErrorMsg>(messages.back()).msg, "captured block has fewer channels than the take's 12");
    EXPECT_EQ(fault_of(std::get<LoadErrorMsg>(messages.back())), TakeFault::TooFewChannels);
    EXPECT_FALSE(broker->is_open());
}

TEST_F(LiveTake, LateBlocksOfAStreamKeptOpenNeverTouchACutBuffer) {
    // A second subscriber keeps the stream running across Stop and the next Record.
    std::atomic<int> other_blocks{0};
    const auto other =
        broker->subscribe(audio::make_subscriber([&other_blocks](const auto&, auto) { ++other_blocks; }), 1, 2, 48000);
    const LoadedFilePtr lf = take_record(48000, 2);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Record: a fresh zeroed buffer and a reset record, as the window does.
        lf->audio = std::make_shared<AudioBuffer>(48000, 2);
        lf->publish_loaded(0);
        lf->capture_t0 = std::nullopt;
        lf->live = true;
        lf->loading = true;
        lf->cancel = false;
        start(lf, 1, 2);
        const std::int64_t first = 1000 * round;
        const std::int64_t pumped = pump(first, 5, 2);
        lf->cancel = true;
        const std::int64_t total = std::get<LoadDoneMsg>(final_messages().back()).total_samples;
        EXPECT_EQ(total, pumped);
        // The end of the take as the window handles it: the buffer cut to the count, the take no longer live.
        const AudioBufferPtr full = lf->audio;
        lf->audio = full->copy_rows(0, total);
        lf->live = false;
        lf->loading = false;
        // Blocks the stream still delivers go nowhere, and so does one that was already under way in the audio
        // thread when the take was closed.
        pump(first + pumped, 4, 2);
        const std::vector<float> late(BLOCK * 2, 0.5f);
        _on_chunk(*capture->state(), audio::CaptureBlock{late.data(), BLOCK, 2}, "float32");
        EXPECT_EQ(lf->valid_frames(), total);
        EXPECT_EQ(full->data()[total * 2], 0.0f);
        EXPECT_EQ(lf->audio->frames(), total);
        EXPECT_EQ(lf->audio->data()[(total - 1) * 2 + 1], sample(first + total - 1, 1));
        capture.reset();
    }
    EXPECT_EQ(other_blocks.load(), 3 * 9);
    broker->unsubscribe(other);
}

TEST_F(LiveTake, ADeviceLostMidTakeEndsItWithWhatWasCapturedOnceTheStallTimeoutPasses) {
    // The sound server dies 2.5 s into the take: the stream goes inactive, delivers nothing more and its stop
    // fails. The 2.5 s captured are the take, ended as Stop ends it.
    const LoadedFilePtr lf = take_record(10 * 48000, 12);
    start(lf, 0);
    constexpr int FRAMES = 480;
    std::vector<float> block(static_cast<std::size_t>(FRAMES * 12));
    for (int b = 0; b < 250; ++b) {
        for (int f = 0; f < FRAMES; ++f)
            for (int c = 0; c < 12; ++c) block[static_cast<std::size_t>(f * 12 + c)] = sample(b * FRAMES + f, c);
        backend->last_stream()->pump_input(block);
    }
    backend->last_stream()->lose_device();
    clock.advance(1.4);
    EXPECT_FALSE(capture->finished());  // within the timeout the take still runs
    clock.advance(0.2);
    const std::vector<ResultMessage> messages = final_messages();
    const auto& done = std::get<LoadDoneMsg>(messages.back());
    EXPECT_TRUE(done.device_lost);
    EXPECT_EQ(done.total_samples, 120000);
    EXPECT_EQ(lf->valid_frames(), 120000);
    EXPECT_EQ(lf->audio->data()[(120000 - 1) * 12 + 11], sample(120000 - 1, 11));
    EXPECT_EQ(device_lost_text(2.5).toStdString(),
              "The take ended after 2.5 s: the input device stopped delivering audio for 1.5 s \u2014 it may have "
              "been unplugged, or its sound server stopped. What was captured is kept.");
    EXPECT_FALSE(broker->is_open());
    EXPECT_EQ(log.starting("[broker] close error (ignored): ").size(), 1u);
    EXPECT_EQ(log.starting("[recorder] input stalled for 1.5s").size(), 1u);
}

TEST_F(LiveTake, ATakeEndsAndStopWorksWhileTheStreamsStopHangs) {
    std::vector<audio::FakeDevice> devices{device(0, "Torvu raw", 12, true)};
    devices[0].stop_blocks = true;
    backend->set_devices(devices);
    std::vector<audio::FakeStream*> stuck;
    // A device that never delivers: the first-callback timeout ends the take, its stop still hanging.
    {
        const LoadedFilePtr lf = take_record(48000, 12);
        start(lf, 0);
        stuck.push_back(backend->last_stream());
        clock.advance(3.1);
        EXPECT_EQ(fault_of(std::get<LoadErrorMsg>(final_messages().back())), TakeFault::NoAudioDelivered);
        EXPECT_EQ(stuck.back()->stops_blocked(), 1);
        EXPECT_FALSE(broker->is_open());
        capture.reset();
    }
    // Stop mid-take: the take ends with what it captured.
    {
        const LoadedFilePtr lf = take_record(48000, 12);
        start(lf, 0);
        stuck.push_back(backend->last_stream());
        ASSERT_NE(stuck[0], stuck[1]);
        pump(0, 2, 12);
        lf->cancel = true;
        EXPECT_EQ(std::get<LoadDoneMsg>(final_messages().back()).total_samples, 2 * BLOCK);
        EXPECT_EQ(stuck.back()->stops_blocked(), 1);
        EXPECT_EQ(lf->valid_frames(), 2 * BLOCK);
        capture.reset();
    }
    EXPECT_EQ(audio::stream_reaper().pending(), 2);
    for (audio::FakeStream* s : stuck) s->unblock_stop();
    EXPECT_TRUE(audio::stream_reaper().wait(20.0));
}

TEST_F(LiveTake, DestroyingTheCaptureMidTakeCancelsAndJoins) {
    for (int i = 0; i < 20; ++i) {
        const LoadedFilePtr lf = take_record(48000, 12);
        start(lf, 0);
        pump(0, 2, 12);
        capture.reset();  // joins
        EXPECT_TRUE(lf->cancel.load());
        EXPECT_EQ(broker->n_subscribers(), 0);
        EXPECT_EQ(lf->valid_frames(), 2 * BLOCK);
    }
}

TEST(LiveTakeError, TheFirstErrorStays) {
    OneShotError slot;
    EXPECT_FALSE(slot.get());
    EXPECT_TRUE(slot.set(std::make_exception_ptr(std::runtime_error("first"))));
    EXPECT_FALSE(slot.set(std::make_exception_ptr(std::runtime_error("second"))));
    try {
        std::rethrow_exception(slot.get());
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
}

}  // namespace
}  // namespace kvr::gui
