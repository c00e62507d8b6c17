// The plugin stream contract, run against both loaders with the same cases: the demonstration kits built as a
// WebAssembly module and as a native plugin. Block framing (what each chunk and the flush return, for every
// chunking, mono and polyphonic, interleaved and planar), the zero padding of the last block, empty chunks,
// and the refusals of the stream (column count, columns of unequal length, a closed stream).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "native_test_support.h"
#include "plugins/plugin_native.h"
#include "plugins/plugin_wasm.h"
#include "stream_test_support.h"

namespace kvr::plugin {
namespace {

using plugin_params::ParamConfig;
using namespace stream_test;

enum class Loader { WebAssembly, Native };
enum Kit { PASS = 0, GAIN = 1 };

class PluginStreamContract : public ::testing::TestWithParam<Loader> {
protected:
    void SetUp() override {
        if (GetParam() == Loader::WebAssembly) {
            for (auto& p : plugin_wasm::load_plugins(KVR_WASM_FIXTURE_DIR "/kvblock_demo_kits.kvp2"))
                kits_.push_back(p);
        } else {
            for (auto& p : plugin_native::load_plugins(native_test::demo_kits_kvp())) kits_.push_back(p);
        }
        ASSERT_GE(kits_.size(), 2u);
        ASSERT_EQ(kits_[PASS]->info().name, "Pass-through");
        ASSERT_EQ(kits_[GAIN]->info().name, "Gain");
    }
    std::string version() const { return "'" + kits_[PASS]->info().version + "'"; }

    native_test::ScratchDir dir_;
    native_test::TempDirOverride tmp_{dir_ / "tmp"};  // private copies of the native single-instance Gain
    std::vector<std::shared_ptr<Plugin>> kits_;
};

// Interleaved, mono output (the selected one of two), block 128: chunk sizes below, at and across the block,
// and far above one batch of blocks.
TEST_P(PluginStreamContract, ReturnsTheSelectedOutputInStepWithTheInputForEveryChunking) {
    const std::vector<std::vector<std::size_t>> chunkings = {{100},  {128},   {384},     {1}, {17, 300, 5, 1000, 128},
                                                             {5000}, {20000}, {127, 129}};
    const auto x = signal(2, 5003);
    for (const auto& sizes : chunkings) {
        for (int oc : {0, 1}) {
            SCOPED_TRACE("chunk sizes starting " + std::to_string(sizes[0]) + ", output " + std::to_string(oc));
            auto s = kits_[PASS]->open_stream(oc);
            ASSERT_EQ(s->block_size(), 128);
            const Outcome r = run(*s, x, sizes);
            EXPECT_EQ(r.counts, expected_counts(x[0].size(), sizes, 128));
            ASSERT_EQ(r.out.channels, 1u);
            EXPECT_EQ(r.out.data, x[static_cast<std::size_t>(oc)]);
        }
    }
}

// Planar, polyphonic (every output), block 256; the outputs of the zero padding stay queued after flush and
// come first from the next chunk.
TEST_P(PluginStreamContract, PolyphonicPlanarOutputAndThePaddedLastBlock) {
    const auto x = signal(4, 1000);
    auto s = kits_[GAIN]->open_stream(0, ParamConfig{{"Polarity", std::int64_t{-1}}}, 16000);
    ASSERT_EQ(s->block_size(), 256);
    EXPECT_EQ(s->sample_rate(), 16000);
    // Ten chunks of 100: 0, 0, 100, 100, 56, 100, 100, 100, 100, 100, then 244 from flush.
    const Outcome r = run(*s, x, {100});
    EXPECT_EQ(r.counts, (std::vector<std::size_t>{0, 0, 100, 100, 56, 100, 100, 100, 100, 100, 244}));
    ASSERT_EQ(r.out.channels, 4u);  // polyphonic: every output
    ASSERT_EQ(r.out.frames(), 1000u);
    for (std::size_t t = 0; t < 1000; ++t)
        for (std::size_t c = 0; c < 4; ++c) ASSERT_EQ(r.out.at(t, c), -x[c][t]) << t << "," << c;
    std::vector<float> ones(30, 1.0f);
    const SampleFrames next = s->chunk(std::vector<std::span<const float>>(4, std::span<const float>(ones)));
    ASSERT_EQ(next.frames(), 24u);
    for (float v : next.data) EXPECT_EQ(v, -0.0f);
    EXPECT_EQ(s->flush().frames(), 6u);  // 1030 fed, 1024 returned
    EXPECT_TRUE(s->flush().empty());     // nothing owed
}

TEST_P(PluginStreamContract, EmptyChunksAndFlushes) {
    for (const Kit kit : {PASS, GAIN}) {
        SCOPED_TRACE(kits_[kit]->info().name);
        auto s = kits_[kit]->open_stream();
        const std::size_t inputs = static_cast<std::size_t>(kits_[kit]->info().n_inputs);
        const std::size_t width = kit == GAIN ? 4 : 1;
        EXPECT_TRUE(s->flush().empty());  // never fed
        std::vector<float> none;
        const SampleFrames empty = s->chunk(std::vector<std::span<const float>>(inputs, std::span<const float>(none)));
        EXPECT_EQ(empty.frames(), 0u);
        EXPECT_EQ(empty.channels, width);
        // Input ending on a block boundary: everything returned at once, nothing left for flush.
        const auto x = signal(static_cast<int>(inputs), static_cast<std::size_t>(2 * s->block_size()));
        const SampleFrames all = s->chunk(std::vector<std::span<const float>>(x.begin(), x.end()));
        EXPECT_EQ(all.frames(), x[0].size());
        EXPECT_EQ(all.channels, width);
        EXPECT_TRUE(s->flush().empty());
    }
}

TEST_P(PluginStreamContract, RefusalsLeaveTheStreamAsItWas) {
    auto s = kits_[PASS]->open_stream();
    const std::string v = version();
    std::vector<float> a(10, 0.5f), b(11, 0.25f);
    EXPECT_EQ(error_of([&] { s->chunk({}); }), v + " expects 2 input channel(s); got 0");
    EXPECT_EQ(error_of([&] { s->chunk(std::vector<std::span<const float>>{a}); }),
              v + " expects 2 input channel(s); got 1");
    // Columns of unequal length are refused, longer or shorter, never padded or cut.
    EXPECT_EQ(error_of([&] {
                  s->chunk(std::vector<std::span<const float>>{a, b});
              }),
              v + " expects input columns of one length; column 0 has 10 frames, column 1 has 11");
    EXPECT_EQ(error_of([&] {
                  s->chunk(std::vector<std::span<const float>>{b, a});
              }),
              v + " expects input columns of one length; column 0 has 11 frames, column 1 has 10");
    std::vector<float> none;
    EXPECT_EQ(error_of([&] {
                  s->chunk(std::vector<std::span<const float>>{none, a});
              }),
              v + " expects input columns of one length; column 0 has 0 frames, column 1 has 10");
    // Nothing was fed: the stream runs on from its start.
    const auto x = signal(2, 300);
    const Outcome r = run(*s, x, {200});
    EXPECT_EQ(r.counts, (std::vector<std::size_t>{128, 100, 72}));
    EXPECT_EQ(r.out.data, x[0]);

    s->close();
    EXPECT_NO_THROW(s->close());
    EXPECT_EQ(error_of([&] {
                  s->chunk(std::vector<std::span<const float>>{a, a});
              }),
              "plugin stream for " + v + " already closed");
    EXPECT_EQ(error_of([&] { s->flush(); }), "plugin stream for " + v + " already closed");
}

INSTANTIATE_TEST_SUITE_P(BothLoaders, PluginStreamContract, ::testing::Values(Loader::WebAssembly, Loader::Native),
                         [](const ::testing::TestParamInfo<Loader>& info) {
                             return std::string(info.param == Loader::WebAssembly ? "WebAssembly" : "Native");
                         });

}  // namespace
}  // namespace kvr::plugin
