// Sources: raw channel, plugin source (checks, opening, columns, configurations), resampled source.
#include "pipeline/source_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dsp/sample_gain.h"
#include "plugins/block_framer.h"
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

// The first chunk, or an opening ahead of it, makes the checks in this order and opens the stream once.
TEST(PluginSource, RateIsCheckedBeforeChannelsAndOpensNothingWhetherChunkedOrOpenedAhead) {
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "opened ahead" : "first chunk");
        auto fake = make_fake("1.2.3", 2);
        PluginSource src(fake, {0, 3}, 0, 48000);
        const auto first = [&](const std::vector<float>& x, std::size_t channels, int sr) {
            if (ahead)
                src.open_for(AudioView::interleaved(x, channels), sr);
            else
                src.chunk(AudioView::interleaved(x, channels), sr);
        };
        const std::vector<float> x3 = ramp(4, 3);
        EXPECT_EQ(message_of([&] { first(x3, 3, 16000); }), "1.2.3 runs at 48000 Hz; got 16000 Hz.");
        EXPECT_EQ(message_of([&] { first(x3, 3, 48000); }),
                  "1.2.3: requested channels [0, 3] but input only has 3 channel(s).");
        EXPECT_EQ(src.plugin_stream(), nullptr);
        EXPECT_TRUE(fake->log().opened_rates.empty());
        const std::vector<float> x4 = ramp(4, 4);
        first(x4, 4, 48000);
        EXPECT_NE(src.plugin_stream(), nullptr);
        src.chunk(AudioView::interleaved(x4, 4), 48000);
        EXPECT_EQ(fake->log().opened_rates, std::vector<int>{48000});
    }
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

// A framed stream that writes in place, as the loaders' streams do: output frame f is (a + b) / (a - 3) of its two
// inputs, an infinity where a is 3 and a NaN where b is -3 as well.
class InPlaceStream final : public plugin::FramedStream {
public:
    explicit InPlaceStream(int block) : block_(block) {
        framer_.emplace(quoted_version(), plugin::BlockFramer::Shape{2, 1, block, 0, false, 5});
    }
    int sample_rate() const override { return 48000; }
    int block_size() const override { return block_; }
    void close() override { closed_ = true; }

private:
    std::string quoted_version() const override { return "'q'"; }
    void run_blocks(const plugin::Blocks& blocks) override {
        std::vector<float> in(blocks.frames() * 2), out(blocks.frames());
        blocks.copy_input(in.data(), true);
        for (std::size_t f = 0; f < out.size(); ++f) out[f] = (in[2 * f] + in[2 * f + 1]) / (in[2 * f] - 3.0f);
        blocks.append_output(out.data(), true);
    }
    int block_;
};

class InPlacePlugin final : public plugin::Plugin {
public:
    explicit InPlacePlugin(int block) : info_(pipeline_test::fake_info("q", 2, 1, false, {48000})), block_(block) {}
    const plugin::PluginInfo& info() const override { return info_; }
    std::unique_ptr<plugin::PluginStream> open_stream(int, const std::optional<ParamConfig>&,
                                                      std::optional<int>) const override {
        return std::make_unique<InPlaceStream>(block_);
    }
    void close() override {}
    std::string to_string() const override { return "<InPlacePlugin>"; }

private:
    plugin::PluginInfo info_;
    int block_;
};

// Asked to repair, chunk_into repairs each frame of a long slice as the stream writes it: the rows and their count
// are those of the plain call followed by the caller's repair, whatever the block size and the frames held from
// before, and the rows past them are left alone. A stream that cannot write in place is fed once.
TEST(PluginSource, ChunkIntoRepairingWritesWhatTheWholeCallAndARepairWould) {
    struct Case {
        int block;
        std::size_t held;  // frames fed before the long slice
    };
    for (const Case c : {Case{128, 0}, Case{96, 0}, Case{96, 50}, Case{1000, 7}}) {
        SCOPED_TRACE(std::to_string(c.block) + " frames a block, " + std::to_string(c.held) + " held");
        auto plugin = std::make_shared<InPlacePlugin>(c.block);
        PluginSource repairing(plugin, {0, 1});
        PluginSource reference(plugin, {0, 1});
        const std::size_t frames = 3 * 32768 + 1001;
        std::vector<float> x((c.held + frames) * 2);
        for (std::size_t f = 0; f < c.held + frames; ++f) {
            x[2 * f] = static_cast<float>(f % 11) - 5.0f;
            x[2 * f + 1] = static_cast<float>(f % 7) - 3.0f;
        }
        const AudioView head = AudioView::interleaved({x.data(), c.held * 2}, 2);
        const AudioView body = AudioView::interleaved({x.data() + c.held * 2, frames * 2}, 2);
        if (c.held > 0) {
            EXPECT_EQ(repairing.chunk(head, 48000).data.size(), reference.chunk(head, 48000).data.size());
        }
        std::vector<float> rows(frames + 3, -7.0f);
        std::vector<float> want(frames + 3, -7.0f);
        const SourceStream::ChunkOutput out = repairing.chunk_into(body, 48000, {rows.data(), frames, 1, true, true});
        const SourceStream::ChunkOutput plain = reference.chunk_into(body, 48000, {want.data(), frames, 1, true});
        ASSERT_TRUE(out.written);
        ASSERT_TRUE(plain.written);
        EXPECT_TRUE(out.repaired);
        EXPECT_FALSE(plain.repaired);
        EXPECT_EQ(*out.written, *plain.written);
        const auto written = static_cast<std::ptrdiff_t>(*plain.written);
        EXPECT_TRUE(std::any_of(want.begin(), want.begin() + written, [](float v) { return !std::isfinite(v); }));
        dsp::sanitize_samples(std::span<float>(want.data(), *plain.written));
        EXPECT_EQ(rows, want);
        // The flush owes the same frames, bit for bit (it is repaired by its caller, a NaN among them).
        const AudioBlock tail = repairing.flush();
        const AudioBlock tail_want = reference.flush();
        ASSERT_EQ(tail.data.size(), tail_want.data.size());
        EXPECT_EQ(std::memcmp(tail.data.data(), tail_want.data.data(), tail.data.size() * sizeof(float)), 0);
    }

    auto fake = make_fake("i", 2);
    fake->log().keep_inputs = true;
    PluginSource src(fake, {0, 1});
    const std::vector<float> x = ramp(40000, 2);
    std::vector<float> room(40000, -7.0f);
    const SourceStream::ChunkOutput out =
        src.chunk_into(AudioView::interleaved(x, 2), 48000, {room.data(), 40000, 1, true, true});
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.block.frames(), 39936u);  // the whole blocks, as chunk returns them
    EXPECT_EQ(fake->log().chunk_lengths, std::vector<std::size_t>{40000});
    EXPECT_EQ(room, std::vector<float>(40000, -7.0f));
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
