// Block framing on its own, with a loader stand-in: every layout the loaders hand over (interleaved and
// planar blocks, one output selected or every output returned, several blocks per run), every chunking, and
// a run that fails part way through a call.
#include <gtest/gtest.h>

#include <algorithm>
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

// A store that shows each sample it wrote, and whether it wrote one twice: 2x + 1.
void marking_store(const float* src, std::size_t n, float* dst) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = 2.0f * src[i] + 1.0f;
}

// A stream over the framer and the stand-in, fed by stream_test::run.
class FramedStream final : public PluginStream {
public:
    FramedStream(bool interleaved, const BlockFramer::Shape& shape)
        : loader_(interleaved, static_cast<std::size_t>(shape.inputs), static_cast<std::size_t>(shape.outputs),
                  static_cast<std::size_t>(shape.block_size)),
          framer_("'1.0'", shape),
          block_(shape.block_size) {}
    SampleFrames chunk(std::span<const std::span<const float>> columns) override {
        return framer_.chunk(columns, loader_);
    }
    SampleFrames chunk_columns(std::span<const InputColumn> columns, std::size_t frames) override {
        return framer_.chunk(columns, frames, loader_);
    }
    SampleFrames flush() override { return framer_.flush(loader_); }
    std::size_t chunk_into(std::span<const InputColumn> columns, std::size_t frames, float* dst,
                           SampleStore store = nullptr) {
        return framer_.chunk_into(columns, frames, loader_, dst, store);
    }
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

// Columns read in place from an interleaved slice (the whole slice in its own order, a permutation, a subset of
// a wider slice, silence read from one zero) give what the same columns copied out give, in every layout and
// chunking, also with the output written in place; a column count other than the interface's is refused alike.
TEST(BlockFramer, ColumnsReadInPlaceGiveWhatCopiedColumnsGive) {
    struct Case {
        const char* what;
        bool interleaved;
        BlockFramer::Shape shape;
        std::size_t width;         // channels of the slice
        std::vector<int> columns;  // slice column per input; -1: silence
    };
    const Case cases[] = {
        {"interleaved, the slice as it is", true, {4, 1, 8, 0, false, 4}, 4, {0, 1, 2, 3}},
        {"interleaved, the slice as it is, every output", true, {3, 2, 16, 0, true, 2}, 3, {0, 1, 2}},
        {"interleaved, permuted", true, {4, 2, 8, 1, false, 3}, 4, {3, 1, 0, 2}},
        {"interleaved, a subset of a wider slice", true, {2, 1, 8, 0, false, 2}, 5, {4, 1}},
        {"interleaved, silence in the middle", true, {3, 3, 4, 0, true, 5}, 2, {0, -1, 1}},
        {"interleaved, 9 in from 12", true, {9, 1, 8, 0, false, 2}, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"planar, the slice as it is", false, {4, 1, 16, 0, false, 8}, 4, {0, 1, 2, 3}},
        {"planar, silence and a repeated column", false, {3, 2, 8, 1, false, 3}, 2, {1, -1, 1}},
        {"planar, mono slice", false, {1, 1, 1, 0, false, 5}, 1, {0}},
    };
    const std::vector<std::vector<std::size_t>> chunkings = {{1}, {7}, {16}, {17, 3, 50}, {1000}};
    constexpr std::size_t N = 333;
    static const float ZERO = 0.0f;
    for (const Case& c : cases) {
        const auto x = signal(static_cast<int>(c.width), N);
        std::vector<float> slice(N * c.width);
        for (std::size_t t = 0; t < N; ++t)
            for (std::size_t k = 0; k < c.width; ++k) slice[t * c.width + k] = x[k][t];
        std::vector<std::vector<float>> copied;
        for (int col : c.columns)
            copied.push_back(col < 0 ? std::vector<float>(N, 0.0f) : x[static_cast<std::size_t>(col)]);
        // The case's columns read in place from frame `pos` of the slice.
        const auto columns_at = [&](std::size_t pos) {
            std::vector<InputColumn> cols;
            for (int col : c.columns)
                cols.push_back(
                    col < 0 ? InputColumn{&ZERO, 0}
                            : InputColumn{slice.data() + pos * c.width + static_cast<std::size_t>(col), c.width});
            return cols;
        };
        for (const auto& sizes : chunkings) {
            SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(sizes[0]));
            FramedStream reference(c.interleaved, c.shape);
            const Outcome want = run(reference, copied, sizes);
            FramedStream s(c.interleaved, c.shape);
            Outcome got;
            for (std::size_t pos = 0, k = 0; pos < N; ++k) {
                const std::size_t len = std::min(sizes[k % sizes.size()], N - pos);
                const std::vector<InputColumn> cols = columns_at(pos);
                const SampleFrames frames = s.chunk_columns(cols, len);
                got.counts.push_back(frames.frames());
                got.out.data.insert(got.out.data.end(), frames.data.begin(), frames.data.end());
                pos += len;
            }
            const SampleFrames tail = s.flush();
            got.counts.push_back(tail.frames());
            got.out.data.insert(got.out.data.end(), tail.data.begin(), tail.data.end());
            EXPECT_EQ(got.counts, want.counts);
            EXPECT_EQ(got.out.data, want.out.data);

            // The same columns with the output written in place, one call after the other into one buffer (as a
            // render job's output): the same frames, and nothing written past the frames each call returns. Through
            // a store, each frame written into the buffer went through it once (frames held over from one call
            // to the next among them); the flush's frames, returned in a block of their own, did not.
            const std::size_t width = c.shape.polyphonic ? static_cast<std::size_t>(c.shape.outputs) : 1;
            constexpr float UNTOUCHED = -7.0f;
            for (const SampleStore store : {SampleStore{nullptr}, SampleStore{&marking_store}}) {
                SCOPED_TRACE(store ? "through a store" : "copied");
                std::vector<float> placed(N * width, UNTOUCHED);
                FramedStream in_place(c.interleaved, c.shape);
                std::vector<std::size_t> counts;
                std::size_t written = 0;
                for (std::size_t pos = 0, k = 0; pos < N; ++k) {
                    const std::size_t len = std::min(sizes[k % sizes.size()], N - pos);
                    const std::vector<InputColumn> cols = columns_at(pos);
                    const std::size_t n = in_place.chunk_into(cols, len, placed.data() + written * width, store);
                    counts.push_back(n);
                    written += n;
                    ASSERT_TRUE(std::all_of(placed.begin() + static_cast<std::ptrdiff_t>(written * width), placed.end(),
                                            [](float v) { return v == UNTOUCHED; }));
                    pos += len;
                }
                std::vector<float> expected = want.out.data;
                if (store) store(expected.data(), written * width, expected.data());
                const SampleFrames rest = in_place.flush();
                counts.push_back(rest.frames());
                std::copy(rest.data.begin(), rest.data.end(),
                          placed.begin() + static_cast<std::ptrdiff_t>(written * width));
                EXPECT_EQ(counts, want.counts);
                EXPECT_EQ(placed, expected);
            }
        }
    }
    FramedStream s(true, {2, 1, 4, 0, false, 1});
    const InputColumn one[] = {{&ZERO, 0}};
    EXPECT_EQ(error_of([&] { s.chunk_columns(one, 4); }), "'1.0' expects 2 input channel(s); got 1");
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
