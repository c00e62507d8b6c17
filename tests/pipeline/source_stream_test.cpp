// Sources: raw channel, plugin source (checks, opening, columns, configurations), resampled source.
#include "pipeline/source_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fake_plugin.h"

namespace kvr::processors {
namespace {

using dsp::AudioBlock;
using dsp::AudioView;
using pipeline_test::make_fake;

std::vector<float> ramp(std::size_t frames, std::size_t channels) {
    std::vector<float> v(frames * channels);
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < channels; ++c)
            v[f * channels + c] = static_cast<float>(f) + 0.001f * static_cast<float>(c);
    return v;
}

template <class F>
std::string message_of(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(ChannelPassthrough, ReturnsOneColumn) {
    const std::vector<float> x = ramp(5, 3);
    ChannelPassthrough p(2);
    const AudioBlock y = p.chunk(AudioView::interleaved(x, 3), 12345);
    ASSERT_TRUE(y.one_d);
    ASSERT_EQ(y.frames(), 5u);
    for (std::size_t f = 0; f < 5; ++f) EXPECT_EQ(y.data[f], x[f * 3 + 2]);
    EXPECT_EQ(p.flush().frames(), 0u);
    EXPECT_EQ(p.plugin_stream(), nullptr);
    EXPECT_FALSE(p.creation_config());
    EXPECT_FALSE(p.has_set_config());
    EXPECT_EQ(message_of([&] { p.set_config(ParamConfig{{"AI", 2.0}}); }), "this source takes no parameter config");
}

TEST(PluginSource, RateIsCheckedBeforeChannelsAndOpensNothing) {
    auto fake = make_fake("1.2.3", 2);
    PluginSource src(fake, {0, 3}, 0, 48000);
    const std::vector<float> x3 = ramp(4, 3);
    EXPECT_EQ(message_of([&] { src.chunk(AudioView::interleaved(x3, 3), 16000); }),
              "1.2.3 runs at 48000 Hz; got 16000 Hz.");
    EXPECT_EQ(message_of([&] { src.chunk(AudioView::interleaved(x3, 3), 48000); }),
              "1.2.3: requested channels [0, 3] but input only has 3 channel(s).");
    EXPECT_EQ(src.plugin_stream(), nullptr);
    EXPECT_TRUE(fake->log().opened_rates.empty());
    const std::vector<float> x4 = ramp(4, 4);
    src.chunk(AudioView::interleaved(x4, 4), 48000);
    EXPECT_NE(src.plugin_stream(), nullptr);
    EXPECT_EQ(fake->log().opened_rates, std::vector<int>{48000});
}

TEST(PluginSource, DefaultRateIsTheInterfacesHighest) {
    auto fake = make_fake("v", 1, 1, false, {16000, 32000});
    EXPECT_EQ(PluginSource(fake, {0}).sample_rate(), 32000);
    EXPECT_EQ(PluginSource(fake, {0}, 0, 0).sample_rate(), 32000);
    EXPECT_EQ(PluginSource(fake, {0}, 0, 16000).sample_rate(), 16000);
}

TEST(PluginSource, FeedsChosenColumnsAndSharedSilence) {
    auto fake = make_fake("v", 3, 1, false, {48000}, 1);
    fake->log().keep_inputs = true;
    PluginSource src(fake, {2, LOOPBACK_ZEROS, 0});
    const std::vector<float> x = ramp(6, 3);
    const AudioBlock y = src.chunk(AudioView::interleaved(x, 3), 48000);
    ASSERT_EQ(fake->log().chunk_inputs.size(), 1u);
    const auto& cols = fake->log().chunk_inputs[0];
    ASSERT_EQ(cols.size(), 3u);
    for (std::size_t f = 0; f < 6; ++f) {
        EXPECT_EQ(cols[0][f], x[f * 3 + 2]);
        EXPECT_EQ(cols[1][f], 0.0f);
        EXPECT_EQ(cols[2][f], x[f * 3 + 0]);
    }
    ASSERT_TRUE(y.one_d);
    EXPECT_EQ(y.frames(), 6u);

    // Every input silent: any slice, even one channel, is accepted.
    auto fz = make_fake("z", 2, 1, false, {48000}, 1);
    fz->log().keep_inputs = true;
    PluginSource zs(fz, {LOOPBACK_ZEROS, LOOPBACK_ZEROS});
    const std::vector<float> mono = {1, 2, 3};
    zs.chunk(AudioView::mono(mono), 48000);
    EXPECT_EQ(fz->log().chunk_inputs[0][0], std::vector<float>(3, 0.0f));
    EXPECT_EQ(fz->log().chunk_inputs[0][1], std::vector<float>(3, 0.0f));
}

TEST(PluginSource, ConfigurationsMergeWithBakedValuesWinning) {
    auto fake = make_fake("v", 1, 1, false, {48000}, 1);
    const std::vector<float> x = {0.5f, 0.25f};
    {
        PluginSource src(fake, {0}, 0, std::nullopt, ParamConfig{{"Mode", 1.0}});
        src.set_config(ParamConfig{{"Mode", 2.0}, {"AI", 2.0}});
        src.chunk(AudioView::mono(x), 48000);
        const auto& opened = fake->log().opened_configs.back();
        ASSERT_TRUE(opened);
        EXPECT_EQ(*opened, (ParamConfig{{"Mode", 1.0}, {"AI", 2.0}}));
        // A copy: changing it does not change the row.
        auto cc = src.creation_config();
        ASSERT_TRUE(cc);
        (*cc)["Mode"] = 9.0;
        EXPECT_EQ(*src.creation_config(), (ParamConfig{{"Mode", 1.0}}));
    }
    {
        PluginSource src(fake, {0});
        src.chunk(AudioView::mono(x), 48000);
        EXPECT_FALSE(fake->log().opened_configs.back());  // nothing baked, nothing set: passed as none
        // set_config after opening keeps the running stream; after close the next chunk opens with it.
        src.set_config(ParamConfig{{"AI", 3.0}});
        src.chunk(AudioView::mono(x), 48000);
        EXPECT_EQ(fake->log().opened_configs.size(), 2u);
        src.close();
        EXPECT_EQ(src.plugin_stream(), nullptr);
        src.chunk(AudioView::mono(x), 48000);
        ASSERT_EQ(fake->log().opened_configs.size(), 3u);
        EXPECT_EQ(*fake->log().opened_configs.back(), (ParamConfig{{"AI", 3.0}}));
    }
    PluginSource empty_baked(fake, {0}, 0, std::nullopt, ParamConfig{});
    EXPECT_FALSE(empty_baked.creation_config());
}

TEST(PluginSource, FlushWithoutChunkOpensNothing) {
    auto fake = make_fake("v", 1);
    PluginSource src(fake, {0});
    const AudioBlock y = src.flush();
    EXPECT_TRUE(y.one_d);
    EXPECT_EQ(y.frames(), 0u);
    src.close();
    EXPECT_TRUE(fake->log().opened_rates.empty());
    EXPECT_EQ(fake->log().closes, 0);
}

TEST(PluginSource, PolyphonicOutputIsTwoDimensional) {
    auto fake = make_fake("p", 2, 3, true, {48000}, 4);
    PluginSource src(fake, {0, 1});
    const std::vector<float> x = ramp(6, 2);
    const AudioBlock y = src.chunk(AudioView::interleaved(x, 2), 48000);
    EXPECT_FALSE(y.one_d);
    EXPECT_EQ(y.channels, 3u);
    EXPECT_EQ(y.frames(), 4u);  // one whole block held out of six frames
    const AudioBlock rest = src.flush();
    EXPECT_EQ(rest.frames(), 2u);
    EXPECT_EQ(rest.channels, 3u);
}

// A plugin stream that cannot write in place (the fake's): chunk_into feeds the slice once, writes nothing into
// the room and returns what chunk returns, mono and polyphonic, straight and through a resampler.
TEST(PluginSource, ChunkIntoAStreamThatCannotWriteInPlaceReturnsTheBlock) {
    struct Case {
        const char* what;
        int outputs;
        bool polyphonic;
        bool resampled;
    };
    for (const Case& c :
         {Case{"mono", 1, false, false}, Case{"polyphonic", 3, true, false}, Case{"mono, resampled", 1, false, true}}) {
        SCOPED_TRACE(c.what);
        const auto make = [&](const std::shared_ptr<pipeline_test::FakePlugin>& fake) -> std::unique_ptr<SourceStream> {
            auto inner = std::make_unique<PluginSource>(fake, std::vector<int>{0, 1}, 0, c.resampled ? 16000 : 48000);
            if (!c.resampled) return inner;
            return std::make_unique<ResampledSource>(std::move(inner), 48000, 16000);
        };
        auto fake = make_fake("i", 2, c.outputs, c.polyphonic, {16000, 48000}, 4);
        auto reference = make_fake("r", 2, c.outputs, c.polyphonic, {16000, 48000}, 4);
        fake->log().keep_inputs = true;
        const std::unique_ptr<SourceStream> src = make(fake);
        const std::unique_ptr<SourceStream> ref = make(reference);
        const std::vector<float> x = ramp(96, 2);
        const auto width = static_cast<std::size_t>(c.polyphonic ? c.outputs : 1);
        std::vector<float> room(96 * width, -7.0f);
        const SourceStream::ChunkOutput out =
            src->chunk_into(AudioView::interleaved(x, 2), 48000, {room.data(), 96, width, !c.polyphonic});
        const AudioBlock want = ref->chunk(AudioView::interleaved(x, 2), 48000);
        EXPECT_FALSE(out.written);
        EXPECT_EQ(out.block.data, want.data);
        EXPECT_EQ(out.block.channels, want.channels);
        EXPECT_EQ(out.block.one_d, want.one_d);
        EXPECT_EQ(fake->log().chunk_inputs.size(), 1u);
        EXPECT_EQ(room, std::vector<float>(96 * width, -7.0f));
    }
}

TEST(ResampledSource, RateErrorLeavesTheResamplerAlone) {
    auto fake = make_fake("r", 1, 1, false, {16000}, 1);
    ResampledSource src(std::make_unique<PluginSource>(fake, std::vector<int>{0}), 48000, 16000);
    const std::vector<float> x(30, 1.0f);
    EXPECT_EQ(message_of([&] { src.chunk(AudioView::interleaved(x, 1), 16000); }),
              "resampled source expects 48000 Hz input; got 16000 Hz.");
    // Untouched: the first accepted slice of 3 frames yields ceil(3/3) = 1 frame.
    const AudioBlock y = src.chunk(AudioView::interleaved({x.data(), 3}, 1), 48000);
    EXPECT_EQ(y.frames(), 1u);
    EXPECT_EQ(fake->log().opened_rates, std::vector<int>{16000});
}

TEST(ResampledSource, FlushRunsTheTailBeforeFlushingTheInnerSource) {
    auto fake = make_fake("r", 2, 1, false, {16000}, 64);
    ResampledSource src(std::make_unique<PluginSource>(fake, std::vector<int>{0, 1}), 48000, 16000);
    const std::vector<float> x = ramp(300, 2);
    std::size_t total = src.chunk(AudioView::interleaved(x, 2), 48000).frames();
    const AudioBlock tail = src.flush();
    total += tail.frames();
    // 100 frames from the body and 63 from the resampler tail: the plugin owes all 163.
    EXPECT_EQ(total, 163u);
    EXPECT_TRUE(tail.one_d);
    // A stream that never got input: the inner flush alone (empty, nothing opened).
    ResampledSource idle(std::make_unique<PluginSource>(fake, std::vector<int>{0, 1}), 48000, 16000);
    EXPECT_EQ(idle.flush().frames(), 0u);
}

TEST(ResampledSource, ForwardsConfigurationAndQueries) {
    auto fake = make_fake("r", 1, 1, false, {16000}, 1);
    ResampledSource src(
        std::make_unique<PluginSource>(fake, std::vector<int>{0}, 0, std::nullopt, ParamConfig{{"Mic Array", 1.0}}),
        48000, 16000);
    src.set_config(ParamConfig{{"AI", 1.0}});
    const std::vector<float> x(3, 0.0f);
    src.chunk(AudioView::mono(x), 48000);
    EXPECT_EQ(*fake->log().opened_configs.back(), (ParamConfig{{"AI", 1.0}, {"Mic Array", 1.0}}));
    EXPECT_NE(src.plugin_stream(), nullptr);
    EXPECT_EQ(*src.creation_config(), (ParamConfig{{"Mic Array", 1.0}}));
    src.close();
    EXPECT_EQ(src.plugin_stream(), nullptr);
    // A raw channel inside takes no configuration: ignored without error.
    ResampledSource raw(std::make_unique<ChannelPassthrough>(0), 48000, 16000);
    EXPECT_NO_THROW(raw.set_config(ParamConfig{{"AI", 1.0}}));
}

TEST(ResampledFactory, CarriesTheAttributes) {
    SourceFactory mono{[] { return std::make_unique<ChannelPassthrough>(0); }, std::nullopt, std::nullopt};
    const SourceFactory r = resampled_factory(mono, 48000, 16000);
    EXPECT_FALSE(r.output_channels);
    EXPECT_EQ(r.output_sample_rate, 16000);
    auto a = r();
    auto b = r();
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(dynamic_cast<ResampledSource*>(a.get()), nullptr);
    SourceFactory poly = mono;
    poly.output_channels = 4;
    EXPECT_EQ(resampled_factory(poly, 32000, 16000).output_channels, 4);
}

TEST(AsFloat32_1d, RefusesTwoDimensionalArrays) {
    const std::vector<float> x = {1, 2, 3, 4};
    EXPECT_EQ(streaming::as_float32_1d(AudioView::mono(x), "Pellavine DOA", "W").size(), 4u);
    EXPECT_EQ(message_of([&] { streaming::as_float32_1d(AudioView::interleaved(x, 2), "Pellavine DOA", "W"); }),
              "Pellavine DOA: W must be 1-D; got 2-D.");
}

}  // namespace
}  // namespace kvr::processors
