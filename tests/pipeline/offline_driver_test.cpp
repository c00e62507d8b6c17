// The offline driver: chunking independence (fake plugin and the kit module's real WebAssembly interfaces),
// output counts, cursor and trimming, cleaning of non-finite samples, configuration, closing, profile; the
// chunked form against the in-memory one.
#include "pipeline/offline_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_plugin.h"
#include "plugins/plugin_wasm.h"

namespace kvr::processors {
namespace {

using dsp::AudioBlock;
using dsp::AudioView;
using pipeline_test::make_fake;

std::vector<float> noise(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v) x = d(gen);
    return v;
}

SourceFactory plugin_factory(std::shared_ptr<const plugin::Plugin> p, std::vector<int> cols, int rate) {
    SourceFactory f;
    f.make = [p, cols, rate] { return std::make_unique<PluginSource>(p, cols, 0, rate); };
    if (p->info().polyphonic) f.output_channels = p->info().nb_algo_outputs;
    return f;
}

// A scripted source: per chunk it returns `extra` more frames than given (or holds back `hold`), optional
// specials, and records the calls.
struct ScriptLog {
    int chunks = 0, flushes = 0, closes = 0;
    bool throw_on_chunk = false, throw_on_close = false;
};
class ScriptSource final : public SourceStream {
public:
    ScriptSource(std::shared_ptr<ScriptLog> log, int extra, std::vector<float> specials = {})
        : log_(std::move(log)), extra_(extra), specials_(std::move(specials)) {}
    AudioBlock chunk(const AudioView& s, int) override {
        ++log_->chunks;
        if (log_->throw_on_chunk) throw std::runtime_error("chunk failed");
        AudioBlock out;
        const std::size_t n = s.frames + static_cast<std::size_t>(extra_);
        for (std::size_t f = 0; f < n; ++f) out.data.push_back(static_cast<float>(next_++));
        for (std::size_t i = 0; i < specials_.size() && i < out.data.size(); ++i) out.data[i] = specials_[i];
        return out;
    }
    AudioBlock flush() override {
        ++log_->flushes;
        return {};
    }
    void close() override {
        ++log_->closes;
        if (log_->throw_on_close) throw std::runtime_error("close failed");
    }

private:
    std::shared_ptr<ScriptLog> log_;
    int extra_;
    std::vector<float> specials_;
    int next_ = 0;
};

TEST(DriveFactory, SameSamplesWhateverTheChunking) {
    const std::size_t N = 48000 * 3 + 17, C = 4;
    const std::vector<float> x = noise(N * C, 1);
    const AudioView audio = AudioView::interleaved(x, C);
    struct Case {
        const char* name;
        SourceFactory factory;
    };
    auto mono = make_fake("m", 2, 1, false, {16000, 48000}, 128);
    auto poly = make_fake("p", 3, 2, true, {16000, 32000, 48000}, 100);
    const Case cases[] = {
        {"mono 48k", plugin_factory(mono, {3, 1}, 48000)},
        {"mono 48k->16k", resampled_factory(plugin_factory(mono, {0, 2}, 16000), 48000, 16000)},
        {"poly 48k->32k", resampled_factory(plugin_factory(poly, {0, 1, 3}, 32000), 48000, 32000)},
        {"raw channel", SourceFactory{[] { return std::make_unique<ChannelPassthrough>(2); }, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [ref, ref_sr] = drive_factory(audio, 48000, c.factory);
        const int out_sr = c.factory.output_sample_rate.value_or(48000);
        EXPECT_EQ(ref_sr, out_sr);
        EXPECT_EQ(ref.frames(),
                  static_cast<std::size_t>(output_frames_for(static_cast<std::int64_t>(N), out_sr, 48000)));
        for (double secs : {0.5, 1.0 / 48000.0 * 4097, 0.0137, 100.0}) {
            const auto [got, sr2] = drive_factory(audio, 48000, c.factory, std::nullopt, nullptr, secs);
            EXPECT_EQ(sr2, out_sr);
            ASSERT_EQ(got.data, ref.data) << "chunk seconds " << secs;
            EXPECT_EQ(got.one_d, ref.one_d);
            EXPECT_EQ(got.channels, ref.channels);
        }
    }
}

// The kit module's real WebAssembly interfaces on the same road: a mono pass-through and the polyphonic gain.
TEST(DriveFactory, KitModuleInterfacesGiveTheSameSamplesWhateverTheChunking) {
    const std::filesystem::path module = KVR_DEMO_KIT_MODULE_PATH;
    if (!std::filesystem::exists(module)) GTEST_SKIP() << "kit module not built";
    const auto ifaces = plugin_wasm::load_plugins(module);
    std::shared_ptr<const plugin::Plugin> pass, gain;
    for (const auto& p : ifaces) {
        if (p->info().name == "Pass-through") pass = p;
        if (p->info().polyphonic && p->info().n_inputs == 4 && !gain) gain = p;
    }
    ASSERT_TRUE(pass);
    const std::size_t N = 48000 + 333, C = 4;
    const std::vector<float> x = noise(N * C, 2);
    const AudioView audio = AudioView::interleaved(x, C);
    std::vector<SourceFactory> factories = {
        plugin_factory(pass, {1, 3}, 48000),
        resampled_factory(plugin_factory(pass, {2, 0}, 16000), 48000, 16000),
    };
    if (gain) factories.push_back(resampled_factory(plugin_factory(gain, {0, 1, 2, 3}, 16000), 48000, 16000));
    for (std::size_t i = 0; i < factories.size(); ++i) {
        SCOPED_TRACE("factory " + std::to_string(i));
        DriveProfile prof;
        const auto [ref, sr] = drive_factory(audio, 48000, factories[i], std::nullopt, &prof);
        ASSERT_EQ(ref.frames(), static_cast<std::size_t>(output_frames_for(static_cast<std::int64_t>(N), sr, 48000)));
        EXPECT_TRUE(prof.block_size);
        for (double secs : {0.01, 0.3333}) {
            const auto [got, sr2] = drive_factory(audio, 48000, factories[i], std::nullopt, nullptr, secs);
            ASSERT_EQ(got.data, ref.data) << secs;
        }
    }
    // The pass-through's first output at the input rate is the first chosen column, unchanged.
    const auto [y, sr] = drive_factory(audio, 48000, factories[0]);
    for (std::size_t f = 0; f < N; ++f) ASSERT_EQ(y.data[f], x[f * C + 1]) << f;
}

// One factory's streams share nothing but the interface: runs on several threads at once give the
// single-threaded samples.
TEST(DriveFactory, ConcurrentRunsOfOneFactoryAgree) {
    const std::filesystem::path module = KVR_DEMO_KIT_MODULE_PATH;
    if (!std::filesystem::exists(module)) GTEST_SKIP() << "kit module not built";
    std::shared_ptr<const plugin::Plugin> pass;
    for (const auto& p : plugin_wasm::load_plugins(module))
        if (p->info().name == "Pass-through") pass = p;
    ASSERT_TRUE(pass);
    const std::size_t N = 20000, C = 2;
    const std::vector<float> x = noise(N * C, 4);
    const AudioView audio = AudioView::interleaved(x, C);
    const SourceFactory f = resampled_factory(plugin_factory(pass, {1, 0}, 16000), 48000, 16000);
    const auto [ref, sr] = drive_factory(audio, 48000, f);
    std::vector<std::vector<float>> got(4);
    std::vector<std::string> errors(4);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < got.size(); ++t) {
            threads.emplace_back([&, t] {
                try {
                    got[t] = drive_factory(audio, 48000, f, std::nullopt, nullptr, 0.05 * static_cast<double>(t + 1))
                                 .first.data;
                } catch (const std::exception& e) {
                    errors[t] = e.what();
                }
            });
        }
    }
    for (std::size_t t = 0; t < got.size(); ++t) {
        EXPECT_EQ(errors[t], "") << t;
        EXPECT_EQ(got[t], ref.data) << t;
    }
}

TEST(DriveFactory, DownsampledRunHasTheExactFrameCount) {
    const std::vector<float> x(100000, 0.1f);
    auto fake = make_fake("d", 1, 1, false, {16000}, 128);
    const SourceFactory f = resampled_factory(plugin_factory(fake, {0}, 16000), 48000, 16000);
    const auto [y, sr] = drive_factory(AudioView::interleaved(x, 1), 48000, f);
    EXPECT_EQ(sr, 16000);
    EXPECT_EQ(y.frames(), 33334u);
}

TEST(DriveFactory, SurplusFramesAreDroppedAndNothingIsPadded) {
    const std::vector<float> x(1000, 0.0f);
    auto log = std::make_shared<ScriptLog>();
    SourceFactory extra{[log] { return std::make_unique<ScriptSource>(log, 1); }, {}, {}};
    const auto [y, sr] = drive_factory(AudioView::interleaved(x, 1), 16000, extra, std::nullopt, nullptr, 0.01);
    EXPECT_EQ(y.frames(), 1000u);  // 7 chunks of 160 frames (the last 40), one extra each: cut at 1000
    EXPECT_EQ(log->chunks, 7);
    EXPECT_EQ(log->flushes, 1);
    EXPECT_EQ(log->closes, 1);
    for (std::size_t f = 0; f < 1000; ++f) ASSERT_EQ(y.data[f], static_cast<float>(f));

    // A source that holds back: the flush lands at the cursor, no gap.
    auto fake = make_fake("h", 1, 1, false, {16000}, 300);
    const auto [z, sr2] = drive_factory(AudioView::interleaved(x, 1), 16000, plugin_factory(fake, {0}, 16000),
                                        std::nullopt, nullptr, 0.01);
    EXPECT_EQ(z.frames(), 1000u);
}

TEST(DriveFactory, NonFiniteOutputIsCleaned) {
    const std::vector<float> x(10, 0.0f);
    auto log = std::make_shared<ScriptLog>();
    const float inf = std::numeric_limits<float>::infinity();
    SourceFactory f{
        [log, inf] {
            return std::make_unique<ScriptSource>(log, 0, std::vector<float>{std::nanf(""), inf, -inf, 5.0f});
        },
        {},
        {}};
    const auto [y, sr] = drive_factory(AudioView::interleaved(x, 1), 16000, f);
    ASSERT_EQ(y.frames(), 10u);
    EXPECT_EQ(y.data[0], 0.0f);
    EXPECT_EQ(y.data[1], std::numeric_limits<float>::max());
    EXPECT_EQ(y.data[2], -std::numeric_limits<float>::max());
    EXPECT_EQ(y.data[3], 5.0f);
}

TEST(DriveFactory, EmptyRecordingFlushesAndCloses) {
    auto log = std::make_shared<ScriptLog>();
    SourceFactory f{[log] { return std::make_unique<ScriptSource>(log, 0); }, {}, {}};
    const std::vector<float> none;
    const auto [y, sr] = drive_factory(AudioView{none.data(), 0, 2, false}, 48000, f);
    EXPECT_EQ(y.frames(), 0u);
    EXPECT_EQ(log->chunks, 0);
    EXPECT_EQ(log->flushes, 1);
    EXPECT_EQ(log->closes, 1);
}

TEST(DriveFactory, ConfigurationOnlyForSourcesThatTakeOne) {
    const std::vector<float> x(10, 0.0f);
    SourceFactory raw{[] { return std::make_unique<ChannelPassthrough>(0); }, {}, {}};
    EXPECT_NO_THROW(drive_factory(AudioView::interleaved(x, 1), 16000, raw, ParamConfig{}));
    try {
        drive_factory(AudioView::interleaved(x, 1), 16000, raw, ParamConfig{{"AI", 2.0}});
        FAIL();
    } catch (const NoConfigSource& e) {
        EXPECT_STREQ(e.what(), "this source takes no parameter config");
    }
    auto fake = make_fake("c", 1, 1, false, {16000}, 1);
    drive_factory(AudioView::interleaved(x, 1), 16000, plugin_factory(fake, {0}, 16000), ParamConfig{{"AI", 2.0}});
    EXPECT_EQ(*fake->log().opened_configs.back(), (ParamConfig{{"AI", 2.0}}));
}

TEST(DriveFactory, ChunkSamplesAreAtLeastOne) {
    const std::vector<float> x(5, 0.0f);
    auto log = std::make_shared<ScriptLog>();
    SourceFactory f{[log] { return std::make_unique<ScriptSource>(log, 0); }, {}, {}};
    drive_factory(AudioView::interleaved(x, 1), 16000, f, std::nullopt, nullptr, 0.00001);
    EXPECT_EQ(log->chunks, 5);
}

TEST(DriveFactory, SourceIsClosedOnErrorAndCloseErrorsWin) {
    const std::vector<float> x(100, 0.0f);
    auto log = std::make_shared<ScriptLog>();
    log->throw_on_chunk = true;
    SourceFactory f{[log] { return std::make_unique<ScriptSource>(log, 0); }, {}, {}};
    EXPECT_THROW(drive_factory(AudioView::interleaved(x, 1), 16000, f), std::runtime_error);
    EXPECT_EQ(log->closes, 1);
    log->throw_on_close = true;
    try {
        drive_factory(AudioView::interleaved(x, 1), 16000, f);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "close failed");
    }
    // An input error of the kit: closed, and the error reaches the caller.
    auto fake = make_fake("e", 1, 1, false, {16000}, 1);
    EXPECT_THROW(drive_factory(AudioView::interleaved(x, 1), 48000, plugin_factory(fake, {0}, 16000)),
                 streaming::AlgoInputError);
}

TEST(DriveFactory, OutputShapeMustMatchTheFactory) {
    const std::vector<float> x(20, 0.0f);
    auto poly = make_fake("p", 1, 2, true, {16000}, 1);
    SourceFactory wrong = plugin_factory(poly, {0}, 16000);
    wrong.output_channels.reset();  // claims mono, delivers two columns
    EXPECT_THROW(drive_factory(AudioView::interleaved(x, 1), 16000, wrong), InvalidValueError);
}

TEST(DriveFactory, ProfileOfAPluginAndOfARawSource) {
    const std::vector<float> x(1000, 0.0f);
    DriveProfile prof;
    prof.block_size = 99;
    SourceFactory raw{[] { return std::make_unique<ChannelPassthrough>(0); }, {}, {}};
    drive_factory(AudioView::interleaved(x, 1), 16000, raw, std::nullopt, &prof);
    EXPECT_FALSE(prof.instructions);
    EXPECT_FALSE(prof.setup_instructions);
    EXPECT_FALSE(prof.block_size);
    EXPECT_FALSE(prof.creation_config);
    EXPECT_GE(prof.wall_seconds, 0.0);

    auto fake = make_fake("b", 1, 1, false, {16000}, 64);
    SourceFactory f;
    f.make = [fake] {
        return std::make_unique<PluginSource>(fake, std::vector<int>{0}, 0, 16000, ParamConfig{{"Mode", 1.0}});
    };
    drive_factory(AudioView::interleaved(x, 1), 16000, f, std::nullopt, &prof);
    EXPECT_EQ(prof.block_size, 64);
    EXPECT_EQ(*prof.creation_config, (ParamConfig{{"Mode", 1.0}}));
}

// Input taken chunk by chunk and output handed on: the frames of drive_factory, each input frame asked for once
// and in order, through a copy that is overwritten after each call; surplus output is trimmed there too.
TEST(DriveChunks, SameFramesAsTheInMemoryDrive) {
    const std::size_t N = 48000 * 2 + 301, C = 3;
    const std::vector<float> x = noise(N * C, 4);
    const AudioView audio = AudioView::interleaved(x, C);
    auto poly = make_fake("p", 3, 2, true, {16000, 32000, 48000}, 100);
    auto log = std::make_shared<ScriptLog>();
    const SourceFactory cases[] = {
        resampled_factory(plugin_factory(poly, {0, 1, 2}, 32000), 48000, 32000),
        SourceFactory{[] { return std::make_unique<ChannelPassthrough>(1); }, {}, {}},
        SourceFactory{[log] { return std::make_unique<ScriptSource>(log, 5); }, {}, {}},
    };
    for (const SourceFactory& factory : cases) {
        const auto [ref, ref_sr] = drive_factory(audio, 48000, factory, std::nullopt, nullptr, 0.3);
        EXPECT_EQ(ref_sr, output_rate_for(factory, 48000));
        std::vector<float> scratch, got;
        std::int64_t next = 0;
        const auto input = [&](std::int64_t begin, std::int64_t end) {
            EXPECT_EQ(begin, next);
            next = end;
            scratch.assign(x.begin() + begin * static_cast<std::int64_t>(C),
                           x.begin() + end * static_cast<std::int64_t>(C));
            return AudioView::interleaved(scratch, C);
        };
        const auto output = [&](const AudioView& frames) {
            EXPECT_EQ(frames.channels, static_cast<std::size_t>(output_width_for(factory)));
            got.insert(got.end(), frames.data, frames.data + frames.size());
        };
        const std::int64_t frames =
            drive_chunks(static_cast<std::int64_t>(N), 48000, input, factory, output, std::nullopt, nullptr, 0.3);
        EXPECT_EQ(next, static_cast<std::int64_t>(N));
        EXPECT_EQ(static_cast<std::size_t>(frames), ref.frames());
        EXPECT_EQ(got, ref.data);
    }
}

}  // namespace
}  // namespace kvr::processors
