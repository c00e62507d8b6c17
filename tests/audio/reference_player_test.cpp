// The echo reference player on the fake output: 960-frame blocks carrying the reference sample-exact on both
// channels, the completing block, the down-mix and the one-shot conversion to 48 kHz, and stop in any state.
#include <gtest/gtest.h>

#include <numeric>

#include "audio/reference_player.h"
#include "audio_test_support.h"
#include "dsp/resampler.h"

namespace kvr::audio {
namespace {

std::vector<float> ramp(std::size_t n) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<float>(i + 1) / static_cast<float>(n + 1);
    return v;
}

struct ReferencePlayerFixture : ::testing::Test {
    FakeAudioBackend backend{{test::output_device(1)}};
    FakeStream& stream() { return *backend.last_stream(); }
    // Pulls 960-frame blocks until the stream completes; returns the left channel and checks that both
    // channels are equal.
    std::vector<float> play_out(ReferencePlayer& player, int* blocks) {
        player.start();
        std::vector<float> left;
        *blocks = 0;
        while (stream().is_active() && *blocks < 100) {
            const std::vector<float> b = stream().pull_output(960);
            for (std::size_t f = 0; f < 960; ++f) {
                EXPECT_EQ(b[2 * f], b[2 * f + 1]);
                left.push_back(b[2 * f]);
            }
            ++*blocks;
        }
        return left;
    }
};

TEST_F(ReferencePlayerFixture, PlaysTheReferenceOnceThenCompletes) {
    struct Case {
        std::size_t samples;
        int blocks;
    };
    for (const Case c : {Case{1000, 2}, Case{1920, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.samples);
        const std::vector<float> ref = ramp(c.samples);
        ReferencePlayer player(dsp::AudioView::mono(ref), 48000, 1, backend);
        EXPECT_FALSE(player.finished().is_set());
        int blocks = 0;
        const std::vector<float> played = play_out(player, &blocks);
        EXPECT_EQ(blocks, c.blocks);  // the completing block is the last one run
        EXPECT_TRUE(player.finished().is_set());
        EXPECT_EQ(std::vector<float>(played.begin(), played.begin() + c.samples), ref);
        EXPECT_TRUE(std::all_of(played.begin() + c.samples, played.end(), [](float v) { return v == 0.0f; }));
        EXPECT_EQ(stream().frames_per_buffer(), 960u);
        EXPECT_EQ(stream().sample_rate(), 48000);
        EXPECT_EQ(stream().parameters().suggested_latency, 0.01);  // the device's low output latency
        player.stop();
        EXPECT_EQ(backend.streams_open(), 0);
    }
}

TEST_F(ReferencePlayerFixture, TheFinishedFlagIsSetInTheCallbackThatRunsOut) {
    const std::vector<float> ref = ramp(1000);
    ReferencePlayer player(dsp::AudioView::mono(ref), 48000, 1, backend);
    player.start();
    stream().pull_output(960);
    EXPECT_FALSE(player.finished().is_set());
    stream().pull_output(960);
    EXPECT_TRUE(player.finished().wait_for(std::chrono::seconds(0)));
    EXPECT_FALSE(stream().is_active());  // "complete" after that block
}

TEST_F(ReferencePlayerFixture, ConvertsInTheConstructor) {
    // Stereo plays the mean of its channels.
    std::vector<float> stereo(2 * 500);
    for (std::size_t f = 0; f < 500; ++f) {
        stereo[2 * f] = 0.25f * static_cast<float>(f % 7);
        stereo[2 * f + 1] = -0.125f * static_cast<float>(f % 5);
    }
    ReferencePlayer mixed(dsp::AudioView::interleaved(stereo, 2), 48000, 1, backend);
    ASSERT_EQ(mixed.audio().size(), 500u);
    for (std::size_t f = 0; f < 500; ++f) ASSERT_EQ(mixed.audio()[f], (stereo[2 * f] + stereo[2 * f + 1]) / 2.0f);
    // 44.1 kHz: floor(N x 48000 / 44100) samples, exactly the one-shot conversion.
    const std::vector<float> ref = ramp(44101);
    ReferencePlayer converted(dsp::AudioView::mono(ref), 44100.7, 1, backend);
    EXPECT_EQ(converted.audio().size(), 44101u * 48000 / 44100);
    EXPECT_EQ(converted.audio(), resampler::resample_oneshot(dsp::AudioView::mono(ref), 44100, 48000).data);
    int blocks = 0;
    const std::vector<float> played = play_out(converted, &blocks);
    EXPECT_EQ(std::vector<float>(played.begin(), played.begin() + converted.audio().size()), converted.audio());
}

TEST_F(ReferencePlayerFixture, StopInAnyState) {
    const std::vector<float> ref = ramp(48000);
    ReferencePlayer idle(dsp::AudioView::mono(ref), 48000, 1, backend);
    idle.stop();
    idle.stop();
    EXPECT_TRUE(idle.finished().is_set());
    EXPECT_EQ(backend.streams_opened(), 0);

    ReferencePlayer playing(dsp::AudioView::mono(ref), 48000, 1, backend);
    playing.start();
    stream().pull_output(960);
    playing.stop();
    EXPECT_TRUE(playing.finished().is_set());
    EXPECT_EQ(backend.streams_open(), 0);

    // A stream that opened but did not start stays until stop closes it, even when its stop fails.
    FakeDevice broken = test::output_device(2);
    broken.fail_start = true;
    broken.fail_stop = true;
    FakeAudioBackend other({broken});
    ReferencePlayer failing(dsp::AudioView::mono(ref), 48000, 2, other);
    EXPECT_THROW(failing.start(), AudioBackendError);
    EXPECT_EQ(other.streams_open(), 1);
    failing.stop();
    EXPECT_EQ(other.streams_open(), 0);
}

}  // namespace
}  // namespace kvr::audio
