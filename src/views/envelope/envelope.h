#pragma once
// Min/max envelopes of one channel for the waveform plots. A MinMaxPyramid summarises a channel's samples in
// blocks (BASE_BLOCK samples, then FANOUT blocks per level), extended as more samples become valid, so that the
// minimum and maximum of any range costs a few block reads and its edge samples instead of a pass over it.
// The channel is borrowed (sample i at data[i * stride]); NaN samples are ignored.
// Thread rules: a plain value, used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "dsp/sample_gain.h"

namespace kvr::views {

// A channel as the plot reads it: `length` samples, sample i at data[i * stride]. Borrowed.
struct ChannelView {
    const float* data = nullptr;
    std::size_t length = 0;
    std::size_t stride = 1;

    float operator[](std::size_t i) const { return data[i * stride]; }
};

class MinMaxPyramid {
public:
    static constexpr std::size_t BASE_BLOCK = 32;
    static constexpr std::size_t FANOUT = 8;

    // Forgets every summary.
    void clear();
    // Number of leading samples summarised.
    std::size_t covered() const { return covered_; }
    // Summarises samples [covered(), valid) of `channel` (valid <= channel.length); samples already summarised
    // are not read again, so they must not have changed (else clear() first).
    void extend(ChannelView channel, std::size_t valid);
    // Appends `count` complete base blocks summarised elsewhere (several columns in one pass) and sets the
    // number of samples covered.
    void append_blocks(const float* lo, const float* hi, std::size_t count, std::size_t covered);
    std::size_t base_blocks() const { return levels_.empty() ? 0 : levels_[0].lo.size(); }
    // (min, max) of samples [begin, end) (end <= covered()); (+inf, -inf) when the range holds no number.
    std::pair<float, float> range(ChannelView channel, std::size_t begin, std::size_t end) const;

private:
    struct Level {
        std::vector<float> lo;
        std::vector<float> hi;
    };
    void build_levels();
    static void merge(const Level& level, std::size_t i, float& lo, float& hi);
    void range_in_level(std::size_t level, std::size_t begin, std::size_t end, float& lo, float& hi) const;

    std::vector<Level> levels_;  // levels_[0]: blocks of BASE_BLOCK samples; levels_[k + 1]: FANOUT of levels_[k]
    std::size_t covered_ = 0;
};

// Complete base blocks of the rows of every column of one buffer, summarised apart from its ColumnSummaries
// (on a worker, while the buffer's rows stay unchanged) and appended to them in one step: entry
// (block - first) * columns + c of `lo` and `hi` for blocks [first, first + count).
struct SummaryBlocks {
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t columns = 0;
    std::vector<float> lo;
    std::vector<float> hi;
};

// The summaries of every column of one interleaved buffer (`columns` floats per frame from `base`), kept as one
// pyramid whose blocks hold every column side by side, extended together in one pass over the rows, so that
// plots of different columns of one recording read it once and a bucket's extremes for all columns cost one
// pass over a few blocks. Extending costs the new rows only; a growing buffer is summarised chunk by chunk.
// The rows are read through a gain (dsp::SampleGain; none: as they are): the summaries are those of the
// buffer's samples as a track shows them, without a scaled copy of the buffer.
// May be built on a worker and handed to the GUI thread (one thread at a time, like MinMaxPyramid).
class ColumnSummaries {
public:
    ColumnSummaries(const float* base, std::size_t frames, std::size_t columns, dsp::SampleGain gain = {});
    std::size_t covered() const { return covered_; }
    // Changes whenever the summaries are cleared: results drawn from them before are void.
    std::uint64_t generation() const { return generation_; }
    // Summarises rows [covered(), valid) of every column; clear() first when covered rows changed.
    void extend(std::size_t valid);
    void clear();
    // Rows summarised in complete base blocks (rows past them, up to covered(), are read where drawn).
    std::size_t block_rows() const { return blocks(0) * MinMaxPyramid::BASE_BLOCK; }
    // Summarises base blocks [first, first + count) of a buffer of `columns` columns from `base`, read through
    // `gain`: reads those rows only and touches no ColumnSummaries, so a worker may make them.
    static SummaryBlocks summarise_blocks(const float* base, std::size_t columns, std::size_t first, std::size_t count,
                                          const dsp::SampleGain& gain = {});
    // Appends blocks made by summarise_blocks for this buffer when they follow the blocks summarised (first ==
    // block_rows() / BASE_BLOCK, same columns, within the frames) and covers their rows; false, and nothing
    // changed, otherwise. Costs the new blocks, not the rows under them.
    bool append(const SummaryBlocks& blocks);
    // A copy of base blocks [first, first + count) of these summaries (within the blocks summarised), as
    // summarise_blocks makes them: for another ColumnSummaries of the same rows to append.
    SummaryBlocks base_blocks(std::size_t first, std::size_t count) const;
    std::size_t base_block_count() const { return blocks(0); }
    ChannelView view(std::size_t c) const { return {base_ + c, frames_, columns_}; }
    // The buffer summarised: first float, frames, columns and the gain its rows are read through.
    const float* base() const { return base_; }
    const dsp::SampleGain& gain() const { return gain_; }
    std::size_t frames() const { return frames_; }
    std::size_t columns() const { return columns_; }

    // Minima and maxima of `n_buckets` buckets of `bucket` rows from row 0, for every column: entry
    // i * columns + c of `lo` and `hi`. Summarises the rows first; computed for all columns together (the plots
    // of one recording's columns share the rows read at the bucket edges) and kept until asked for other
    // buckets or cleared.
    struct Buckets {
        std::uint64_t generation = 0;
        std::size_t bucket = 0;
        std::size_t count = 0;
        std::vector<float> lo;
        std::vector<float> hi;
    };
    const Buckets& buckets(std::size_t bucket, std::size_t n_buckets);

    // The summaries of the leading `frames` rows (at most covered()) of a buffer with these columns whose rows
    // are these rows (read as they are), read through `gain`, no product overflowing and no row holding a
    // non-finite sample: the summarised blocks within those rows are scaled by the gain's factor rather than read
    // again (float32 rounding keeps the order of values for a factor above zero). No gain makes the summaries
    // of a leading part of the same rows in another buffer.
    ColumnSummaries scaled_for(const float* base, std::size_t frames, const dsp::SampleGain& gain) const;
    // The same made of these summaries' own blocks, scaled where they lie instead of copied (these are left
    // cleared): for the last display made of summaries no longer needed.
    ColumnSummaries into_scaled(const float* base, std::size_t frames, const dsp::SampleGain& gain) &&;

private:
    // Level k holds blocks of BASE_BLOCK * FANOUT^k rows; entry block * columns + c.
    struct Level {
        std::vector<float> lo;
        std::vector<float> hi;
    };
    std::size_t blocks(std::size_t level) const { return levels_[level].lo.size() / columns_; }
    // Room for every block of the whole buffer at `level`, asked for once: a growing level is never copied.
    void reserve_level(std::size_t level);
    void build_levels();
    // Merges rows [begin, end) of every column into lo[c], hi[c].
    void scan_rows(std::size_t begin, std::size_t end, float* lo, float* hi) const;
    // Merges blocks [begin, end) of `level` (and the levels above where whole groups fit) into lo[c], hi[c].
    void merge_blocks(std::size_t level, std::size_t begin, std::size_t end, float* lo, float* hi) const;

    const float* base_;
    std::size_t frames_;
    std::size_t columns_;
    dsp::SampleGain gain_;
    std::size_t covered_ = 0;
    std::uint64_t generation_ = 1;
    std::vector<Level> levels_;
    Buckets buckets_;
};

// Per-bucket minima and maxima of `n_buckets` buckets of `bucket` consecutive samples from sample 0
// (n_buckets * bucket <= pyramid.covered()).
void bucket_min_max(const MinMaxPyramid& pyramid, ChannelView channel, std::size_t bucket, std::size_t n_buckets,
                    std::vector<float>& lo, std::vector<float>& hi);

}  // namespace kvr::views
