// Block framing on its own, with a loader stand-in: every layout the loaders hand over (interleaved and
// planar blocks, one output selected or every output returned, several blocks per run), every chunking, and
// a run that fails part way through a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/block_framer.h"
#include "stream_test_support.h"

namespace kvr::plugin {
namespace {

using namespace stream_test;

// A loader stand-in: output o of a frame is input o % inputs of that frame plus o, in the block layout of the
// interface; run number `fail_on_run` (counted from 0) fails after reading its input.
class FakeLoader final : public BlockRunner {
public:
    FakeLoader(bool interleaved, std::size_t inputs, std::size_t outputs, std::size_t block)
        : interleaved_(interleaved), inputs_(inputs), outputs_(outputs), block_(block) {}
    int fail_on_run = -1;

    void run_blocks(const Blocks& blocks) override {
        ASSERT_EQ(blocks.block_size(), block_);
        std::vector<float> in(blocks.frames() * inputs_ + 1, -1.0f);
        blocks.copy_input(in.data(), interleaved_);
        EXPECT_EQ(in.back(), -1.0f) << "input written past the blocks";
        if (runs_++ == fail_on_run) throw PluginError("the run failed");
        std::vector<float> out(blocks.frames() * outputs_);
        for (std::size_t f = 0; f < blocks.frames(); ++f)
            for (std::size_t o = 0; o < outputs_; ++o)
                out[at(f, o, outputs_)] = in[at(f, o % inputs_, inputs_)] + static_cast<float>(o);
        blocks.append_output(out.data(), interleaved_);
    }

private:
    std::size_t at(std::size_t frame, std::size_t channel, std::size_t channels) const {
        if (interleaved_) return frame * channels + channel;
        return frame / block_ * block_ * channels + channel * block_ + frame % block_;
    }
    bool interleaved_;
    std::size_t inputs_, outputs_, block_;
    int runs_ = 0;
};

// A stream over the framer and the stand-in, fed by stream_test::run.
class FramedStream final : public PluginStream {
public:
    FramedStream(bool interleaved, const BlockFramer::Shape& shape)
        : loader_(interleaved, static_cast<std::size_t>(shape.inputs), static_cast<std::size_t>(shape.outputs),
                  static_cast<std::size_t>(shape.block_size)),
          framer_("'1.0'", shape), block_(shape.block_size) {}
    SampleFrames chunk(std::span<const std::span<const float>> columns) override { return framer_.chunk(columns, loader_); }
    SampleFrames flush() override { return framer_.flush(loader_); }
    void close() override {}
    int block_size() const override { return block_; }
    int sample_rate() const override { return 48000; }
    FakeLoader& loader() { return loader_; }

private:
    FakeLoader loader_;
    BlockFramer framer_;
    int block_;
};

TEST(BlockFramer, EveryLayoutAndChunkingReturnsTheOutputInStepWithTheInput) {
    struct Case {
        const char* what;
        bool interleaved;
        BlockFramer::Shape shape;  // inputs, outputs, block, output channel, polyphonic, blocks per run
    };
    const Case cases[] = {
        {"interleaved, 2 in, second of 2 outputs", true, {2, 2, 16, 1, false, 1}},
        {"interleaved, 6 in, 1 out, 4 blocks per run", true, {6, 1, 8, 0, false, 4}},
        {"interleaved, 5 in, every one of 3 outputs", true, {5, 3, 8, 0, true, 3}},
        {"interleaved, 17 in, third of 4 outputs", true, {17, 4, 4, 2, false, 2}},
        {"planar, 4 in, 1 out, 8 blocks per run", false, {4, 1, 16, 0, false, 8}},
        {"planar, 3 in, second of 2 outputs, 3 blocks per run", false, {3, 2, 8, 1, false, 3}},
        {"planar, 2 in, every one of 3 outputs, 2 blocks per run", false, {2, 3, 8, 0, true, 2}},
        {"planar, 1 in, 1 out, a block of 1", false, {1, 1, 1, 0, false, 5}},
    };
    const std::vector<std::vector<std::size_t>> chunkings = {{1}, {7}, {16}, {17, 3, 50}, {100}, {1000}};
    for (const Case& c : cases) {
        const auto x = signal(c.shape.inputs, 333);
        const std::size_t width = c.shape.polyphonic ? static_cast<std::size_t>(c.shape.outputs) : 1;
        for (const auto& sizes : chunkings) {
            SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(sizes[0]));
            FramedStream s(c.interleaved, c.shape);
            const Outcome r = run(s, x, sizes);
            EXPECT_EQ(r.counts, expected_counts(333, sizes, static_cast<std::size_t>(c.shape.block_size)));
            ASSERT_EQ(r.out.channels, width);
            ASSERT_EQ(r.out.frames(), 333u);
            for (std::size_t t = 0; t < 333; ++t)
                for (std::size_t k = 0; k < width; ++k) {
                    const std::size_t o = c.shape.polyphonic ? k : static_cast<std::size_t>(c.shape.output_channel);
                    const float want = x[o % x.size()][t] + static_cast<float>(o);
                    ASSERT_EQ(r.out.at(t, k), want) << "frame " << t << ", channel " << k;
                }
        }
    }
}

// A run that fails drops the output of every block of its call (also of the runs before it in that call);
// frames computed by earlier calls and not yet returned, and the frames short of a block, stay.
TEST(BlockFramer, AFailedRunDropsTheOutputOfItsWholeCall) {
    FramedStream s(true, {1, 1, 4, 0, false, 1});
    std::vector<float> x(20);
    for (std::size_t t = 0; t < x.size(); ++t) x[t] = static_cast<float>(t);
    auto feed = [&](std::size_t from, std::size_t n) {
        const std::vector<std::span<const float>> cols{std::span<const float>(x.data() + from, n)};
        return s.chunk(cols).data;
    };
    EXPECT_EQ(feed(0, 6), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(feed(6, 3), (std::vector<float>{4, 5, 6}));  // frame 7 computed, kept for later
    s.loader().fail_on_run = 3;                            // the second block of the next call
    EXPECT_EQ(error_of([&] { feed(9, 10); }), "the run failed");
    // Frames 8..15 were dropped with the call; 16..18 wait for a whole block.
    EXPECT_EQ(feed(19, 1), (std::vector<float>{7}));
    EXPECT_EQ(s.flush().data, (std::vector<float>{16, 17}));  // 10 fed, 10 returned
    EXPECT_TRUE(s.flush().empty());
}

}  // namespace
}  // namespace kvr::plugin
