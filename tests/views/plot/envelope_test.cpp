// Min/max envelopes from the block summary against the direct computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "views/envelope/envelope.h"

namespace kvr::views {
namespace {

std::pair<float, float> direct(const std::vector<float>& samples, std::size_t stride, std::size_t offset,
                               std::size_t begin, std::size_t end) {
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    for (std::size_t i = begin; i < end; ++i) {
        const float x = samples[i * stride + offset];
        if (x < lo) lo = x;
        if (x > hi) hi = x;
    }
    return {lo, hi};
}

void expect_buckets(const MinMaxPyramid& pyramid, const std::vector<float>& samples, ChannelView view,
                    std::size_t offset, std::size_t bucket, std::size_t n_buckets) {
    std::vector<float> lo;
    std::vector<float> hi;
    bucket_min_max(pyramid, view, bucket, n_buckets, lo, hi);
    for (std::size_t b = 0; b < n_buckets; ++b) {
        const auto [dlo, dhi] = direct(samples, view.stride, offset, b * bucket, (b + 1) * bucket);
        ASSERT_EQ(lo[b], dlo) << "bucket " << b << " of " << bucket;
        ASSERT_EQ(hi[b], dhi) << "bucket " << b << " of " << bucket;
    }
}

TEST(Envelope, BucketsMatchDirectComputationOverRandomBuffers) {
    std::mt19937 rng(7);
    std::normal_distribution<float> d(0.0f, 0.3f);
    // Bucket sizes straddling block edges of every level: primes, block multiples plus or minus one.
    const std::size_t buckets[] = {1, 2, 7, 31, 32, 33, 255, 256, 257, 1000, 2047, 2048, 2049, 7200, 33000};
    for (std::size_t stride : {std::size_t{1}, std::size_t{3}}) {
        std::vector<float> samples(200003 * stride);
        for (float& x : samples) x = d(rng);
        const ChannelView view{samples.data() + 1 % stride, samples.size() / stride, stride};
        MinMaxPyramid pyramid;
        pyramid.extend(view, view.length);
        for (std::size_t bucket : buckets) {
            expect_buckets(pyramid, samples, view, 1 % stride, bucket, view.length / bucket);
        }
        // Arbitrary ranges.
        std::uniform_int_distribution<std::size_t> at(0, view.length);
        for (int k = 0; k < 500; ++k) {
            std::size_t a = at(rng);
            std::size_t b = at(rng);
            if (a > b) std::swap(a, b);
            EXPECT_EQ(pyramid.range(view, a, b), direct(samples, stride, 1 % stride, a, b));
        }
    }
}

TEST(Envelope, BufferFilledInPlaceAsTheValidEndGrowsAndAfterATrim) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> samples(100000, 0.0f);
    const ChannelView view{samples.data(), samples.size(), 1};
    MinMaxPyramid pyramid;
    std::size_t valid = 0;
    for (std::size_t chunk : {5000u, 1u, 31u, 12345u, 40000u, 41623u}) {
        for (std::size_t i = valid; i < valid + chunk; ++i) samples[i] = d(rng);
        valid += chunk;
        pyramid.extend(view, valid);
        EXPECT_EQ(pyramid.covered(), valid);
        const std::size_t bucket = std::max<std::size_t>(1, valid / 4000);
        expect_buckets(pyramid, samples, view, 0, bucket, valid / bucket);
    }
    // A trim: the valid end shrinks and the rows past it are written again; the summary starts over.
    valid = 30000;
    for (std::size_t i = 20000; i < samples.size(); ++i) samples[i] = 3.0f * d(rng);
    pyramid.clear();
    pyramid.extend(view, valid);
    expect_buckets(pyramid, samples, view, 0, 7, valid / 7);
}

TEST(Envelope, NonFiniteSamples) {
    std::vector<float> samples(4096, 0.25f);
    samples[100] = std::numeric_limits<float>::quiet_NaN();
    samples[2000] = std::numeric_limits<float>::infinity();
    for (std::size_t i = 3000; i < 3100; ++i) samples[i] = std::numeric_limits<float>::quiet_NaN();
    const ChannelView view{samples.data(), samples.size(), 1};
    MinMaxPyramid pyramid;
    pyramid.extend(view, view.length);
    EXPECT_EQ(pyramid.range(view, 0, 1000), std::make_pair(0.25f, 0.25f));  // NaN ignored
    EXPECT_EQ(pyramid.range(view, 0, 4096).second, std::numeric_limits<float>::infinity());
    const auto [lo, hi] = pyramid.range(view, 3010, 3090);  // nothing but NaN
    EXPECT_GT(lo, hi);
}

// A single column's block where a stretch of NaN rows covers part of it: the block holds its numbers only (an
// empty block when it has none), never -inf..+inf from a lane of the vector pass that met no number; every
// stretch inside one block.
TEST(Envelope, ABlockPartlyNanHoldsOnlyItsNumbers) {
    constexpr std::size_t BLOCK = MinMaxPyramid::BASE_BLOCK;
    for (std::size_t a = 0; a < BLOCK; ++a)
        for (std::size_t b = a + 1; b <= BLOCK; ++b) {
            std::vector<float> samples(BLOCK);
            for (std::size_t i = 0; i < BLOCK; ++i) samples[i] = 0.01f * static_cast<float>(i) - 0.1f;
            for (std::size_t i = a; i < b; ++i) samples[i] = std::numeric_limits<float>::quiet_NaN();
            float lo = std::numeric_limits<float>::infinity(), hi = -lo;
            for (float x : samples)
                if (!std::isnan(x)) lo = std::min(lo, x), hi = std::max(hi, x);
            const SummaryBlocks made = ColumnSummaries::summarise_blocks(samples.data(), 1, 0, 1);
            ASSERT_EQ(made.count, 1U);
            if (lo > hi) {
                EXPECT_GT(made.lo[0], made.hi[0]) << "NaN rows " << a << ".." << b;
            } else {
                EXPECT_EQ(made.lo[0], lo) << "NaN rows " << a << ".." << b;
                EXPECT_EQ(made.hi[0], hi) << "NaN rows " << a << ".." << b;
            }
        }
}

// A single column's blocks over a buffer of numbers, NaN and infinities, from a block past the first: each block holds
// the bounds of its numbers (infinities included), an empty block where it has none.
TEST(Envelope, EachBlockOfAColumnHoldsTheBoundsOfItsNumbers) {
    constexpr std::size_t BLOCK = MinMaxPyramid::BASE_BLOCK;
    constexpr float INF = std::numeric_limits<float>::infinity();
    constexpr float NAN_SAMPLE = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 rng(5);
    std::normal_distribution<float> d(0.0f, 0.3f);
    std::uniform_int_distribution<int> kind(0, 40);
    std::vector<float> samples(BLOCK * 1000);
    for (float& x : samples) {
        const int k = kind(rng);
        x = k == 0 ? NAN_SAMPLE : k == 1 ? INF : k == 2 ? -INF : d(rng);
    }
    std::fill_n(samples.begin() + BLOCK * 10, BLOCK, NAN_SAMPLE);  // a block of NaN alone
    std::fill_n(samples.begin() + BLOCK * 11, BLOCK, INF);         // and one of +inf alone
    constexpr std::size_t FIRST = 3;
    const SummaryBlocks made = ColumnSummaries::summarise_blocks(samples.data(), 1, FIRST, 1000 - FIRST);
    ASSERT_EQ(made.count, 1000 - FIRST);
    for (std::size_t b = FIRST; b < 1000; ++b) {
        float lo = INF, hi = -INF;
        for (std::size_t i = b * BLOCK; i < (b + 1) * BLOCK; ++i)
            if (!std::isnan(samples[i])) lo = std::min(lo, samples[i]), hi = std::max(hi, samples[i]);
        if (b == 10) {
            EXPECT_GT(made.lo[b - FIRST], made.hi[b - FIRST]) << "block " << b;
            continue;
        }
        EXPECT_EQ(made.lo[b - FIRST], lo) << "block " << b;
        EXPECT_EQ(made.hi[b - FIRST], hi) << "block " << b;
    }
}

// The summaries of a buffer read through a gain (or of a shorter copy) taken from its own, copied or scaled where
// they lie: the same buckets as summaries made over the scaled copy, for factors
// above and below one, a factor of one over a leading part, and two columns.
TEST(Envelope, ScaledSummariesAreThoseOfTheScaledCopy) {
    std::mt19937 rng(5);
    std::normal_distribution<float> d(0.0f, 0.4f);
    constexpr std::size_t COLUMNS = 2;
    const std::size_t frames = 70001;
    std::vector<float> samples(frames * COLUMNS);
    for (float& x : samples) x = d(rng);
    ColumnSummaries own(samples.data(), frames, COLUMNS);
    own.extend(frames);
    struct Case {
        float factor;
        std::size_t rows;
    };
    for (const Case& c :
         {Case{2.5f, frames}, Case{0.37f, frames}, Case{1.0f, 40000}, Case{3.0f, 12345}, Case{1.0f, 31}}) {
        SCOPED_TRACE("factor " + std::to_string(c.factor) + ", rows " + std::to_string(c.rows));
        std::vector<float> copy(c.rows * COLUMNS);
        for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = samples[i] * c.factor;
        // A factor of one: no gain, over the copy; else the buffer itself read through the gain.
        const bool plain = c.factor == 1.0f;
        const float* base = plain ? copy.data() : samples.data();
        const dsp::SampleGain gain = plain ? dsp::SampleGain{} : dsp::SampleGain{true, c.factor};
        ColumnSummaries fresh(copy.data(), c.rows, COLUMNS);
        fresh.extend(c.rows);
        for (const bool in_place : {false, true}) {
            SCOPED_TRACE(in_place ? "scaled where they lie" : "copied");
            ColumnSummaries source = own;
            ColumnSummaries scaled =
                in_place ? std::move(source).into_scaled(base, c.rows, gain) : source.scaled_for(base, c.rows, gain);
            EXPECT_EQ(scaled.covered(), c.rows);
            EXPECT_EQ(scaled.frames(), c.rows);
            for (std::size_t bucket : {std::size_t{1}, std::size_t{33}, std::size_t{257}, std::size_t{4096}, c.rows}) {
                if (bucket > c.rows) continue;
                const auto& a = scaled.buckets(bucket, c.rows / bucket);
                const auto& b = fresh.buckets(bucket, c.rows / bucket);
                ASSERT_EQ(a.lo, b.lo) << "bucket " << bucket;
                ASSERT_EQ(a.hi, b.hi) << "bucket " << bucket;
            }
            // Extending goes on from the scaled blocks (nothing left to add at the copy's end).
            scaled.extend(c.rows);
            EXPECT_EQ(scaled.buckets(7, c.rows / 7).hi, fresh.buckets(7, c.rows / 7).hi);
        }
    }
}

// Blocks summarised apart (as a worker makes them) and appended run by run, runs of any length, end equal to
// the summaries extended in one step, with NaN rows among them; blocks that do not follow those summarised, of
// other columns or past the buffer are refused and change nothing.
TEST(Envelope, BlocksAppendedInRunsEqualOneExtension) {
    std::mt19937 rng(13);
    std::normal_distribution<float> d(0.0f, 0.5f);
    constexpr std::size_t COLUMNS = 3;
    constexpr std::size_t BLOCK = MinMaxPyramid::BASE_BLOCK;
    const std::size_t frames = 150007;
    std::vector<float> samples(frames * COLUMNS);
    for (float& x : samples) x = d(rng);
    for (std::size_t i = 4000 * COLUMNS; i < 4100 * COLUMNS; ++i) samples[i] = std::numeric_limits<float>::quiet_NaN();
    ColumnSummaries whole(samples.data(), frames, COLUMNS);
    whole.extend(frames);
    ColumnSummaries runs(samples.data(), frames, COLUMNS);
    runs.extend(100);  // three blocks and a part: the runs go on from the blocks summarised
    std::size_t at = 3;
    for (std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{63}, std::size_t{1000}}) {
        ASSERT_TRUE(runs.append(ColumnSummaries::summarise_blocks(samples.data(), COLUMNS, at, count)));
        at += count;
        EXPECT_EQ(runs.block_rows(), at * BLOCK);
        EXPECT_EQ(runs.covered(), at * BLOCK);
    }
    const std::size_t rest = frames / BLOCK - at;
    // Refused: a gap, an overlap, other columns, blocks past the buffer's frames.
    const std::size_t before = runs.covered();
    EXPECT_FALSE(runs.append(ColumnSummaries::summarise_blocks(samples.data(), COLUMNS, at + 1, 2)));
    EXPECT_FALSE(runs.append(ColumnSummaries::summarise_blocks(samples.data(), COLUMNS, at - 1, 2)));
    EXPECT_FALSE(runs.append(ColumnSummaries::summarise_blocks(samples.data(), COLUMNS - 1, at, 2)));
    SummaryBlocks past_the_end = ColumnSummaries::summarise_blocks(samples.data(), COLUMNS, at, rest);
    past_the_end.count += 1;  // one block more than the buffer holds (made up: no sample is read past its end)
    past_the_end.lo.resize(past_the_end.count * COLUMNS, 0.0f);
    past_the_end.hi.resize(past_the_end.count * COLUMNS, 0.0f);
    EXPECT_FALSE(runs.append(past_the_end));
    EXPECT_EQ(runs.covered(), before);
    ASSERT_TRUE(runs.append(ColumnSummaries::summarise_blocks(samples.data(), COLUMNS, at, rest)));
    runs.extend(frames);  // the rows past the last whole block
    EXPECT_EQ(runs.covered(), frames);
    for (std::size_t bucket :
         {std::size_t{1}, std::size_t{31}, std::size_t{256}, std::size_t{2049}, std::size_t{37501}}) {
        const auto& a = runs.buckets(bucket, frames / bucket);
        const auto& b = whole.buckets(bucket, frames / bucket);
        ASSERT_EQ(a.lo, b.lo) << "bucket " << bucket;
        ASSERT_EQ(a.hi, b.hi) << "bucket " << bucket;
    }
}

}  // namespace
}  // namespace kvr::views
