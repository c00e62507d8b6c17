// The track player on the fake output: stream rates and block sizes, the resampled path against the streaming
// resampler run over the whole source, the direct path, the transport, source swaps and device changes.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_player.h"
#include "audio/audio_player_internal.h"
#include "audio/portaudio_backend.h"
#include "audio_test_support.h"
#include "support/error_of.h"

namespace kvr::audio {
namespace {

using test::output_device;

AudioSource mono_sine(std::size_t frames, double rate, double hz = 440.0) {
    auto b = std::make_shared<dsp::AudioBlock>();
    b->data.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) b->data[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / rate));
    return b;
}

AudioSource multi_column(std::size_t frames, std::size_t channels) {
    auto b = std::make_shared<dsp::AudioBlock>();
    b->channels = channels;
    b->one_d = false;
    b->data.resize(frames * channels);
    for (std::size_t i = 0; i < b->data.size(); ++i) b->data[i] = static_cast<float>((i % 977) / 1000.0);
    return b;
}

// The left or right channel of pulled stereo output.
std::vector<float> channel(const std::vector<float>& stereo, int c) {
    std::vector<float> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + c];
    return out;
}

// What the streaming resampler makes of the whole source, tail flush included.
std::vector<float> streamed(const dsp::AudioBlock& source, int in_rate, int out_rate) {
    resampler::StreamResampler rs(in_rate, out_rate);
    dsp::AudioBlock y = rs.process(source.view());
    const dsp::AudioBlock tail = rs.flush();
    y.data.insert(y.data.end(), tail.data.begin(), tail.data.end());
    return y.data;
}

struct AudioPlayerFixture : ::testing::Test {
    FakeDevice refusing_96k = [] {
        FakeDevice d = output_device(2);
        d.refused_rates = {96000.0};
        return d;
    }();
    FakeAudioBackend backend{{output_device(1), refusing_96k}};
    AudioPlayer player{backend};
    FakeStream& stream() { return *backend.last_stream(); }
};

TEST(AudioPlayerStatic, BlockSizesFollowTheStreamRate) {
    const std::pair<int, int> cases[] = {{48000, 4080},   {88200, 7497},   {96000, 8160},
                                         {176400, 14994}, {192000, 16320}, {2000, 256}};
    for (const auto& [rate, block] : cases) EXPECT_EQ(player_internal::block_size(rate), block) << rate;
}

TEST_F(AudioPlayerFixture, A44kSourcePlaysResampledTo48kWithTheTailFlushedOnce) {
    const AudioSource src = mono_sine(44100, 44100);
    player.set_device(1);
    player.load_mono(src, 44100);
    EXPECT_EQ(stream().sample_rate(), 48000);
    EXPECT_EQ(stream().frames_per_buffer(), 4080u);
    EXPECT_EQ(stream().parameters().channel_count, 2);
    EXPECT_EQ(stream().parameters().suggested_latency, 0.1);
    const std::vector<float> expected = streamed(*src, 44100, 48000);
    player.play();
    std::vector<float> out;
    int blocks = 0;
    while (player.is_playing() && blocks < 40) {
        const std::vector<float> b = stream().pull_output(4080);
        out.insert(out.end(), b.begin(), b.end());
        ++blocks;
    }
    EXPECT_FALSE(player.is_playing());
    const std::vector<float> left = channel(out, 0);
    EXPECT_EQ(left, channel(out, 1));
    ASSERT_GT(left.size(), expected.size());
    EXPECT_EQ(std::vector<float>(left.begin(), left.begin() + expected.size()), expected);
    EXPECT_TRUE(std::all_of(left.begin() + expected.size(), left.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(blocks, static_cast<int>(expected.size() / 4080 + 1));
    EXPECT_DOUBLE_EQ(player.position_seconds(), 1.0);
    // The next play starts at 0 with a fresh resampler.
    player.play();
    EXPECT_EQ(player.position_seconds(), 0.0);
    const std::vector<float> again = channel(stream().pull_output(4080), 0);
    EXPECT_EQ(again, std::vector<float>(expected.begin(), expected.begin() + 4080));
}

TEST_F(AudioPlayerFixture, A96kSourcePlaysNativelyWhereAcceptedAndHalvedWhereNot) {
    const AudioSource src = mono_sine(96000, 96000, 1000.0);
    player.set_device(1);
    player.load_mono(src, 96000);
    EXPECT_EQ(stream().sample_rate(), 96000);
    EXPECT_EQ(stream().frames_per_buffer(), 8160u);
    player.play();
    EXPECT_EQ(channel(stream().pull_output(8160), 1), std::vector<float>(src->data.begin(), src->data.begin() + 8160));

    player.set_device(2);  // refuses 96 kHz: 2:1 on a 48 kHz stream, from the consumed position
    EXPECT_EQ(stream().sample_rate(), 48000);
    EXPECT_EQ(stream().frames_per_buffer(), 4080u);
    EXPECT_TRUE(player.is_playing());
    dsp::AudioBlock rest;
    rest.data.assign(src->data.begin() + 8160, src->data.end());
    const std::vector<float> expected = streamed(rest, 96000, 48000);
    EXPECT_EQ(channel(stream().pull_output(4080), 0), std::vector<float>(expected.begin(), expected.begin() + 4080));
}

TEST_F(AudioPlayerFixture, ReplaceSourceCarriesTheTimeAcrossRates) {
    player.set_device(1);
    player.load_mono(mono_sine(48000 * 20, 48000), 48000);
    player.seek(10.0);
    player.play();
    const int opened = backend.streams_opened();
    player.replace_source(mono_sine(16000 * 20, 16000), 16000);
    EXPECT_DOUBLE_EQ(player.position_seconds(), 10.0);  // position 160000 at 16 kHz
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(backend.streams_opened(), opened);  // the 48 kHz stream stays
    stream().pull_output(4080);
    EXPECT_GT(player.position_seconds(), 10.0);
    // A shorter buffer puts the position at its end; the next block is silence and clears the flag.
    player.replace_source(mono_sine(16000, 16000), 16000);
    EXPECT_DOUBLE_EQ(player.position_seconds(), 1.0);
}

TEST_F(AudioPlayerFixture, PauseThenPlayEqualsAnUninterruptedRun) {
    AudioPlayer other(backend);
    const AudioSource src = mono_sine(16000, 16000, 300.0);
    player.set_device(1);
    player.load_mono(src, 16000);
    FakeStream& a = stream();
    other.set_device(1);
    other.load_mono(src, 16000);
    FakeStream& b = stream();
    player.play();
    other.play();
    const std::vector<float> whole = a.pull_output(4080, 10);
    std::vector<float> pieces = b.pull_output(4080, 3);
    other.pause();
    const std::vector<float> paused = b.pull_output(4080, 2);
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](float v) { return v == 0.0f; }));
    other.play();
    const std::vector<float> rest = b.pull_output(4080, 7);
    pieces.insert(pieces.end(), rest.begin(), rest.end());
    EXPECT_EQ(pieces, whole);
}

TEST_F(AudioPlayerFixture, SourceLayouts) {
    player.set_device(1);
    // Six columns play columns 0 and 1.
    const AudioSource six = multi_column(5000, 6);
    player.load_mono(six, 48000);
    player.play();
    const std::vector<float> out = stream().pull_output(4080);
    for (std::size_t f = 0; f < 4080; ++f) {
        ASSERT_EQ(out[2 * f], six->at(f, 0));
        ASSERT_EQ(out[2 * f + 1], six->at(f, 1));
    }
    // A direct source ending inside a block: zeros after it, position at the end, flag cleared.
    const std::vector<float> end = stream().pull_output(4080);
    EXPECT_EQ(end[2 * 919 + 1], six->at(4999, 1));
    EXPECT_EQ(end[2 * 920], 0.0f);
    EXPECT_FALSE(player.is_playing());
    // A single column plays as mono on both channels.
    const AudioSource one = multi_column(4080, 1);
    player.load_mono(one, 48000);
    player.play();
    const std::vector<float> mono = stream().pull_output(4080);
    EXPECT_EQ(channel(mono, 0), one->data);
    EXPECT_EQ(channel(mono, 1), one->data);
}

TEST_F(AudioPlayerFixture, DeviceChangesAndClose) {
    player.set_device(1);
    player.set_device(1);  // the same device reopens
    EXPECT_EQ(backend.streams_opened(), 2);
    EXPECT_EQ(backend.streams_open(), 1);
    EXPECT_EQ(player.device(), 1);
    player.load_mono(mono_sine(1000, 48000), 48000);
    EXPECT_EQ(backend.streams_opened(), 2);  // same stream rate: no reopen
    player.close();
    EXPECT_EQ(backend.streams_open(), 0);
    EXPECT_TRUE(player.has_source());
    player.set_device(std::nullopt);  // the default output device
    EXPECT_EQ(stream().parameters().device, 1);
    EXPECT_EQ(backend.streams_open(), 1);
}

TEST_F(AudioPlayerFixture, TransportWithoutASourceAndBadRates) {
    EXPECT_FALSE(player.toggle());
    player.play();
    player.seek(3.0);
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(player.position_seconds(), 0.0);
    for (double rate : {0.0, -16000.0, 0.5}) {
        EXPECT_EQ(kvr::test::error_of([&] { player.load_mono(mono_sine(100, 48000), rate); }).rfind("bad rates: ", 0),
                  0u)
            << rate;
    }
    EXPECT_FALSE(player.has_source());
    EXPECT_EQ(backend.streams_opened(), 0);
    player.load_mono(mono_sine(48000, 48000), 48000);
    player.seek(-1.0);
    EXPECT_EQ(player.position_seconds(), 0.0);
    player.seek(5.0);
    EXPECT_EQ(player.position_seconds(), 1.0);
    EXPECT_TRUE(player.toggle());  // at the end: plays from the beginning
    EXPECT_EQ(player.position_seconds(), 0.0);
    EXPECT_FALSE(player.toggle());
}

TEST(AudioPlayerOpen, AFailedOpenIsOneLineOnStandardOutputAndThePlayerStaysUsable) {
    FakeDevice broken = output_device(1);
    broken.fail_start = true;
    FakeAudioBackend backend({broken});
    AudioPlayer player(backend);
    ::testing::internal::CaptureStdout();
    player.set_device(1);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              "[AudioPlayer] Failed to open stream: Unanticipated host error (start refused by the fake device)\n");
    EXPECT_EQ(backend.streams_open(), 0);
    player.load_mono(mono_sine(100, 48000), 48000);
    EXPECT_TRUE(player.toggle());
    EXPECT_TRUE(player.is_playing());
}

TEST(AudioPlayerPortAudio, AMissingDeviceLogsItsLineAndStaysUsable) {
    PortAudioBackend& pa = portaudio_backend();
    pa.initialize();
    {
        AudioPlayer player;
        ::testing::internal::CaptureStdout();
        player.set_device(static_cast<int>(pa.devices().size()) + 7);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.rfind("[AudioPlayer] Failed to open stream: ", 0), 0u) << printed;
        player.load_mono(mono_sine(100, 16000), 16000);
        EXPECT_TRUE(player.toggle());
    }
    pa.terminate();
}

}  // namespace
}  // namespace kvr::audio
