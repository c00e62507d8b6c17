// The live monitor output on the fake output: the cushion (silence, or the held frame divided by the gain),
// overrun and underrun, gain, feed-rate conversion, device changes and refused opens, and a producer racing
// the control thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/live_monitor.h"
#include "audio_test_support.h"

namespace kvr::audio {
namespace {

std::vector<float> ramp(std::size_t n, float scale = 1e-5f) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = scale * static_cast<float>(i + 1);
    return v;
}

std::vector<float> stereo_of(const std::vector<float>& mono) {
    std::vector<float> s(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) s[2 * i] = s[2 * i + 1] = mono[i];
    return s;
}

struct LiveMonitorFixture : ::testing::Test {
    FakeAudioBackend backend{{test::output_device(1), test::output_device(3)}};
    LiveMonitor monitor{backend, steady_clock()};
    FakeStream& stream() { return *backend.last_stream(); }
    void feed(const std::vector<float>& mono) { monitor.feed(dsp::AudioView::mono(mono)); }
};

TEST_F(LiveMonitorFixture, FeedsWhileInactiveAreIgnoredAndActivationPutsSilenceFirst) {
    feed(ramp(100));
    EXPECT_EQ(monitor.fill(), 0);
    monitor.set_device(1);
    EXPECT_EQ(backend.streams_opened(), 0);  // inactive: only stored
    monitor.set_active(true);
    EXPECT_EQ(stream().frames_per_buffer(), 480u);
    EXPECT_EQ(stream().parameters().suggested_latency, 0.01);
    const std::vector<float> x = ramp(100);
    feed(x);
    std::vector<float> expected(2400 * 2, 0.0f);
    const std::vector<float> s = stereo_of(x);
    expected.insert(expected.end(), s.begin(), s.end());
    EXPECT_EQ(monitor.buffered(), expected);
    const std::vector<float> out = stream().pull_output(2500);
    EXPECT_EQ(out, expected);
}

TEST_F(LiveMonitorFixture, AnUnderrunHoldsTheLastFrameAndTheNextCushionContinuesAtThatLevel) {
    monitor.set_device(1);
    monitor.set_volume(0.5);
    monitor.set_active(true);
    feed(std::vector<float>(480, 0.8f));
    std::vector<float> out = stream().pull_output(480, 6);
    EXPECT_EQ(out[2 * 2879], 0.4f);
    out = stream().pull_output(480);  // underrun: the held frame
    EXPECT_EQ(out, std::vector<float>(960, 0.4f));
    feed(std::vector<float>(480, 0.2f));
    EXPECT_EQ(monitor.buffered()[0], 0.8f);  // held frame / gain
    out = stream().pull_output(2400 + 480);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 4800), std::vector<float>(4800, 0.4f));
    EXPECT_EQ(std::vector<float>(out.begin() + 4800, out.end()), std::vector<float>(960, 0.1f));
}

TEST_F(LiveMonitorFixture, GainIsLinearAndNeverNegative) {
    monitor.set_device(1);
    monitor.set_active(true);
    monitor.set_volume(-1.0);
    EXPECT_EQ(monitor.volume(), 0.0);
    feed(std::vector<float>(480, 0.8f));
    std::vector<float> out = stream().pull_output(2880);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    feed(std::vector<float>(10, 0.8f));
    EXPECT_EQ(monitor.buffered()[0], 0.0f);  // gain 0: a silent cushion
    monitor.set_volume(2.5);
    stream().pull_output(2400);
    out = stream().pull_output(10);
    EXPECT_EQ(out, std::vector<float>(20, 2.0f));  // amplified, not clipped
}

TEST_F(LiveMonitorFixture, AnOverrunKeepsTheNewestFramesInOrder) {
    monitor.set_device(1);
    monitor.set_active(true);
    const std::vector<float> big = ramp(100000);
    feed(big);
    EXPECT_EQ(monitor.fill(), 96000);
    EXPECT_EQ(monitor.buffered(), stereo_of(std::vector<float>(big.end() - 96000, big.end())));

    monitor.clear();
    const std::vector<float> a = ramp(50000), b = ramp(50000, -1e-5f);
    feed(a);
    feed(b);  // 2400 + 100000 frames: the 6400 oldest go
    std::vector<float> kept(a.begin() + 4000, a.end());
    kept.insert(kept.end(), b.begin(), b.end());
    const std::vector<float> kept_stereo = stereo_of(kept);
    EXPECT_EQ(monitor.buffered(), kept_stereo);
    EXPECT_EQ(stream().pull_output(480), std::vector<float>(kept_stereo.begin(), kept_stereo.begin() + 960));
}

TEST_F(LiveMonitorFixture, ColumnsAndFeedRates) {
    monitor.set_device(1);
    monitor.set_active(true);
    std::vector<float> three(3 * 10);
    for (std::size_t i = 0; i < three.size(); ++i) three[i] = static_cast<float>(i);
    monitor.feed(dsp::AudioView::interleaved(three, 3));
    const std::vector<float> buffered = monitor.buffered();
    for (std::size_t f = 0; f < 10; ++f) {
        EXPECT_EQ(buffered[2 * (2400 + f)], three[3 * f]);
        EXPECT_EQ(buffered[2 * (2400 + f) + 1], three[3 * f + 1]);
    }
    // 16 kHz: 16000 frames fed become 48000 frames in the ring, exactly the streaming conversion.
    monitor.set_feed_rate(16000);
    monitor.clear();
    const std::vector<float> x = ramp(16000);
    for (std::size_t i = 0; i < x.size(); i += 1000) feed(std::vector<float>(x.begin() + i, x.begin() + i + 1000));
    EXPECT_EQ(monitor.fill(), 2400 + 48000);
    resampler::StreamResampler rs(16000, 48000);
    const std::vector<float> s = stereo_of(x);
    const dsp::AudioBlock y = rs.process(dsp::AudioView::interleaved(s, 2));
    const std::vector<float> ring = monitor.buffered();
    EXPECT_EQ(std::vector<float>(ring.begin() + 4800, ring.end()), y.data);
    EXPECT_EQ(stream().sample_rate(), 48000);
}

TEST_F(LiveMonitorFixture, DeviceChangesReopenWithTheRingIntact) {
    monitor.set_device(1);
    monitor.set_active(true);
    feed(ramp(1000));
    monitor.set_device(1);  // the same device: no reopen
    EXPECT_EQ(backend.streams_opened(), 1);
    monitor.set_device(3);
    EXPECT_EQ(backend.streams_opened(), 2);
    EXPECT_EQ(backend.streams_open(), 1);
    EXPECT_EQ(stream().parameters().device, 3);
    EXPECT_EQ(monitor.fill(), 3400);
    monitor.close();
    EXPECT_FALSE(monitor.is_active());
    EXPECT_EQ(backend.streams_open(), 0);
    EXPECT_EQ(monitor.fill(), 3400);  // close keeps the ring
    feed(ramp(10));
    EXPECT_EQ(monitor.fill(), 3400);
}

TEST(LiveMonitorOpen, ARefusedOpenLogsStaysActiveAndKeepsFilling) {
    FakeDevice broken = test::output_device(1);
    broken.fail_open = true;
    FakeAudioBackend backend({broken});
    test::DiagnosticLines log;
    LiveMonitor monitor(backend, steady_clock());
    monitor.set_device(1);
    monitor.set_active(true);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LiveMonitor] Failed to open stream: Unanticipated host error "
                                                    "(open refused by the fake device)"});
    EXPECT_TRUE(monitor.is_active());
    monitor.feed(dsp::AudioView::mono(ramp(100)));
    EXPECT_EQ(monitor.fill(), 2500);
}

TEST(LiveMonitorThreads, AProducerRacesActivationAndRateChanges) {
    FakeAudioBackend backend({test::output_device(1)});
    LiveMonitor monitor(backend, steady_clock());
    monitor.set_device(1);
    monitor.set_feed_rate(16000);
    std::atomic<bool> done = false;
    std::atomic<int> fed = 0;
    std::thread producer([&] {
        const std::vector<float> chunk = ramp(160);
        while (!done.load()) {
            monitor.feed(dsp::AudioView::mono(chunk));
            ++fed;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        monitor.set_active(i % 2 == 0);
        monitor.set_feed_rate(i % 3 == 0 ? 16000 : 32000);
        (void)monitor.is_active();
    }
    ASSERT_TRUE(test::wait_until([&] { return fed.load() > 100; }));
    done = true;
    producer.join();
    monitor.close();
    EXPECT_EQ(backend.streams_open(), 0);
    EXPECT_LE(monitor.fill(), 96000);
}

}  // namespace
}  // namespace kvr::audio
