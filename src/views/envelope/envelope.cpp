#include "views/envelope/envelope.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>

namespace kvr::views {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Comparisons with NaN are false, so a NaN sample changes neither bound.
inline void take(float x, float& lo, float& hi) {
    if (x < lo) lo = x;
    if (x > hi) hi = x;
}

void scan(ChannelView channel, std::size_t begin, std::size_t end, float& lo, float& hi) {
    const float* p = channel.data + begin * channel.stride;
    for (std::size_t i = begin; i < end; ++i, p += channel.stride) take(*p, lo, hi);
}

// Four floats in one register (GCC vector extension); loads and stores through memcpy (no alignment needed).
// Comparisons are lane-wise and false with NaN, so NaN samples are ignored as in take().
typedef float Float4 __attribute__((vector_size(16)));

inline Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }
// The lower (higher) of x and acc, lane by lane: x only where it is lower (higher), so a NaN in x is never taken.
inline Float4 lower4(Float4 x, Float4 acc) { return x < acc ? x : acc; }
inline Float4 higher4(Float4 x, Float4 acc) { return acc < x ? x : acc; }
inline void take4(Float4 x, Float4& lo, Float4& hi) {
    lo = lower4(x, lo);
    hi = higher4(x, hi);
}

// Merges `rows` rows of `n` floats each, `stride` floats apart from `p`, into lo[c], hi[c] for c < n.
void merge_rows(const float* p, std::size_t rows, std::size_t stride, std::size_t n, float* lo, float* hi) {
    if (rows == 0) return;
    std::size_t c = 0;
    for (; c + 4 <= n; c += 4) {
        Float4 l = load4(lo + c);
        Float4 h = load4(hi + c);
        for (std::size_t r = 0; r < rows; ++r) take4(load4(p + r * stride + c), l, h);
        store4(lo + c, l);
        store4(hi + c, h);
    }
    for (; c < n; ++c) {
        float l = lo[c];
        float h = hi[c];
        for (std::size_t r = 0; r < rows; ++r) take(p[r * stride + c], l, h);
        lo[c] = l;
        hi[c] = h;
    }
}

// Folds `rows` rows of `n` floats, `stride` floats apart from `p`, into acc[c] by minimum (or maximum).
template <bool Max>
void fold_rows(const float* p, std::size_t rows, std::size_t stride, std::size_t n, float* acc) {
    if (rows == 0) return;
    if (n == 1 && stride == 1) {
        std::size_t i = 0;
        float a = acc[0];
        if (rows >= 8) {
            Float4 v = Float4{} + (Max ? -kInf : kInf);  // never a NaN sample: it would stick
            for (i = 0; i + 4 <= rows; i += 4) {
                const Float4 x = load4(p + i);
                v = Max ? (v < x ? x : v) : (x < v ? x : v);
            }
            for (int k = 0; k < 4; ++k) a = Max ? std::max(a, v[k]) : std::min(a, v[k]);
        }
        for (; i < rows; ++i) a = Max ? std::max(a, p[i]) : std::min(a, p[i]);
        acc[0] = a;
        return;
    }
    std::size_t c = 0;
    for (; c + 4 <= n; c += 4) {
        Float4 v = load4(acc + c);
        for (std::size_t r = 0; r < rows; ++r) {
            const Float4 x = load4(p + r * stride + c);
            v = Max ? (v < x ? x : v) : (x < v ? x : v);
        }
        store4(acc + c, v);
    }
    for (; c < n; ++c) {
        float a = acc[c];
        for (std::size_t r = 0; r < rows; ++r)
            a = Max ? std::max(a, p[r * stride + c]) : std::min(a, p[r * stride + c]);
        acc[c] = a;
    }
}

// Merges the `count` consecutive floats from `p` into one bound pair.
void merge_run(const float* p, std::size_t count, float& lo, float& hi) {
    std::size_t i = 0;
    if (count >= 8) {
        Float4 l = Float4{} + kInf;  // never a NaN sample: it would stick
        Float4 h = Float4{} - kInf;
        for (i = 0; i + 4 <= count; i += 4) take4(load4(p + i), l, h);
        // Each lane's minimum into the minimum only (a lane that met no number still holds +inf), its maximum
        // into the maximum only.
        for (int k = 0; k < 4; ++k) {
            if (l[k] < lo) lo = l[k];
            if (h[k] > hi) hi = h[k];
        }
    }
    for (; i < count; ++i) take(p[i], lo, hi);
}

}  // namespace

void MinMaxPyramid::clear() {
    levels_.clear();
    covered_ = 0;
}

void MinMaxPyramid::extend(ChannelView channel, std::size_t valid) {
    valid = std::min(valid, channel.length);
    if (valid <= covered_) return;
    if (levels_.empty()) levels_.emplace_back();
    Level& base = levels_[0];
    for (std::size_t block = base.lo.size(); (block + 1) * BASE_BLOCK <= valid; ++block) {
        float lo = kInf;
        float hi = -kInf;
        scan(channel, block * BASE_BLOCK, (block + 1) * BASE_BLOCK, lo, hi);
        base.lo.push_back(lo);
        base.hi.push_back(hi);
    }
    build_levels();
    covered_ = valid;
}

void MinMaxPyramid::append_blocks(const float* lo, const float* hi, std::size_t count, std::size_t covered) {
    if (levels_.empty()) levels_.emplace_back();
    levels_[0].lo.insert(levels_[0].lo.end(), lo, lo + count);
    levels_[0].hi.insert(levels_[0].hi.end(), hi, hi + count);
    build_levels();
    covered_ = std::max(covered_, covered);
}

// Higher levels from the complete groups of the level below.
void MinMaxPyramid::build_levels() {
    for (std::size_t k = 0; levels_[k].lo.size() >= FANOUT; ++k) {
        if (k + 1 == levels_.size()) levels_.emplace_back();
        const Level& below = levels_[k];
        Level& above = levels_[k + 1];
        for (std::size_t g = above.lo.size(); (g + 1) * FANOUT <= below.lo.size(); ++g) {
            const auto first = static_cast<std::ptrdiff_t>(g * FANOUT);
            const auto last = first + static_cast<std::ptrdiff_t>(FANOUT);
            above.lo.push_back(*std::min_element(below.lo.begin() + first, below.lo.begin() + last));
            above.hi.push_back(*std::max_element(below.hi.begin() + first, below.hi.begin() + last));
        }
    }
}

inline void MinMaxPyramid::merge(const Level& level, std::size_t i, float& lo, float& hi) {
    lo = std::min(lo, level.lo[i]);
    hi = std::max(hi, level.hi[i]);
}

void MinMaxPyramid::range_in_level(std::size_t level, std::size_t begin, std::size_t end, float& lo, float& hi) const {
    while (begin < end) {
        const Level& l = levels_[level];
        const bool top = level + 1 == levels_.size();
        if (top || end - begin < 2 * FANOUT) {
            for (std::size_t i = begin; i < end; ++i) merge(l, i, lo, hi);
            return;
        }
        for (; begin % FANOUT != 0; ++begin) merge(l, begin, lo, hi);
        for (; end % FANOUT != 0; --end) merge(l, end - 1, lo, hi);
        begin /= FANOUT;
        end /= FANOUT;
        ++level;
    }
}

std::pair<float, float> MinMaxPyramid::range(ChannelView channel, std::size_t begin, std::size_t end) const {
    float lo = kInf;
    float hi = -kInf;
    const std::size_t first_block = (begin + BASE_BLOCK - 1) / BASE_BLOCK;
    const std::size_t last_block = end / BASE_BLOCK;
    if (levels_.empty() || first_block >= last_block) {
        scan(channel, begin, end, lo, hi);
        return {lo, hi};
    }
    scan(channel, begin, first_block * BASE_BLOCK, lo, hi);
    range_in_level(0, first_block, last_block, lo, hi);
    scan(channel, last_block * BASE_BLOCK, end, lo, hi);
    return {lo, hi};
}

ColumnSummaries::ColumnSummaries(const float* base, std::size_t frames, std::size_t columns, dsp::SampleGain gain)
    : base_(base), frames_(frames), columns_(std::max<std::size_t>(columns, 1)), gain_(gain), levels_(1) {}

void ColumnSummaries::clear() {
    levels_.assign(1, Level{});
    covered_ = 0;
    ++generation_;
}

namespace {

// Merges rows [begin, end) of every column of a buffer of `n` columns from `base` into lo[c], hi[c].
// Comparisons with NaN are false, so a NaN sample changes neither bound (and the loops vectorise).
void scan_buffer_rows(const float* base, std::size_t n, std::size_t begin, std::size_t end, float* lo, float* hi) {
    if (end <= begin) return;
    if (n == 1) return merge_run(base + begin, end - begin, lo[0], hi[0]);
    merge_rows(base + begin * n, end - begin, n, n, lo, hi);
}

// scan_buffer_rows over the rows read through `gain`: the rows are read into a scratch of a few blocks through
// the gain (dsp::SampleGain::apply, the products and their repair as a scaled copy holds them) and scanned there.
void scan_gained_rows(const float* base, std::size_t n, std::size_t begin, std::size_t end, const dsp::SampleGain& gain,
                      float* lo, float* hi) {
    if (!gain.applied) return scan_buffer_rows(base, n, begin, end, lo, hi);
    constexpr std::size_t SCRATCH = 1024;
    if (n > SCRATCH) {  // rows wider than the scratch: sample by sample
        for (std::size_t r = begin; r < end; ++r)
            for (std::size_t c = 0; c < n; ++c) take(gain(base[r * n + c]), lo[c], hi[c]);
        return;
    }
    float scratch[SCRATCH];
    const std::size_t rows_per_run = SCRATCH / n;
    for (std::size_t r = begin; r < end;) {
        const std::size_t rows = std::min(rows_per_run, end - r);
        gain.apply(base + r * n, rows * n, scratch);
        scan_buffer_rows(scratch, n, 0, rows, lo, hi);
        r += rows;
    }
}

// The bounds of whole blocks [first, last) of one column read as it is, into lo and hi from entry 0: what
// scan_buffer_rows finds from +inf and -inf, the bounds of each block taken in two chains of lanes (every lane
// starts at +inf or -inf and ignores NaN, so neither chain nor their merge ever holds one) and the lanes merged
// without a branch, so the loads pipeline instead of waiting on one chain and a mispredicted compare per lane.
void summarise_column_blocks(const float* column, std::size_t first, std::size_t last, float* lo, float* hi) {
    constexpr std::size_t block = MinMaxPyramid::BASE_BLOCK;
    static_assert(block % 8 == 0);
    const auto lanes_merged = [](Float4 l, Float4 h, float& lo_out, float& hi_out) {
        l = lower4(__builtin_shufflevector(l, l, 2, 3, 0, 1), l);
        h = higher4(__builtin_shufflevector(h, h, 2, 3, 0, 1), h);
        l = lower4(__builtin_shufflevector(l, l, 1, 0, 3, 2), l);
        h = higher4(__builtin_shufflevector(h, h, 1, 0, 3, 2), h);
        lo_out = l[0];
        hi_out = h[0];
    };
    for (std::size_t b = first; b < last; ++b) {
        const float* p = column + b * block;
        Float4 l0 = Float4{} + kInf;
        Float4 l1 = l0;
        Float4 h0 = Float4{} - kInf;
        Float4 h1 = h0;
        for (std::size_t i = 0; i < block; i += 8) {
            take4(load4(p + i), l0, h0);
            take4(load4(p + i + 4), l1, h1);
        }
        lanes_merged(lower4(l1, l0), higher4(h1, h0), lo[b - first], hi[b - first]);
    }
}

// Summarises base blocks [first, last) of a buffer of `n` columns read through `gain` into lo and hi from entry
// 0 (both hold (last - first) * n entries).
void summarise_block_range(const float* base, std::size_t n, std::size_t first, std::size_t last,
                           const dsp::SampleGain& gain, float* lo, float* hi) {
    constexpr std::size_t block = MinMaxPyramid::BASE_BLOCK;
    if (n == 1 && !gain.applied) return summarise_column_blocks(base, first, last, lo, hi);
    for (std::size_t b = first; b < last; ++b) {
        const std::size_t at = (b - first) * n;
        std::fill_n(lo + at, n, kInf);
        std::fill_n(hi + at, n, -kInf);
        scan_gained_rows(base, n, b * block, (b + 1) * block, gain, lo + at, hi + at);
    }
}

}  // namespace

void ColumnSummaries::scan_rows(std::size_t begin, std::size_t end, float* lo, float* hi) const {
    scan_gained_rows(base_, columns_, begin, end, gain_, lo, hi);
}

void ColumnSummaries::reserve_level(std::size_t level) {
    Level& l = levels_[level];
    if (l.lo.capacity() != 0) return;
    std::size_t rows_per_block = MinMaxPyramid::BASE_BLOCK;
    for (std::size_t k = 0; k < level; ++k) rows_per_block *= MinMaxPyramid::FANOUT;
    const std::size_t entries = frames_ / rows_per_block * columns_;
    l.lo.reserve(entries);
    l.hi.reserve(entries);
}

void ColumnSummaries::extend(std::size_t valid) {
    valid = std::min(valid, frames_);
    if (valid <= covered_) return;
    constexpr std::size_t block = MinMaxPyramid::BASE_BLOCK;
    const std::size_t n = columns_;
    Level& base = levels_[0];
    const std::size_t first = blocks(0);
    const std::size_t last = valid / block;
    if (last > first) {
        reserve_level(0);
        base.lo.resize(last * n);
        base.hi.resize(last * n);
        summarise_block_range(base_, n, first, last, gain_, &base.lo[first * n], &base.hi[first * n]);
        build_levels();
    }
    covered_ = valid;
}

SummaryBlocks ColumnSummaries::summarise_blocks(const float* base, std::size_t columns, std::size_t first,
                                                std::size_t count, const dsp::SampleGain& gain) {
    SummaryBlocks out;
    out.first = first;
    out.count = count;
    out.columns = std::max<std::size_t>(columns, 1);
    out.lo.resize(count * out.columns);
    out.hi.resize(count * out.columns);
    summarise_block_range(base, out.columns, first, first + count, gain, out.lo.data(), out.hi.data());
    return out;
}

bool ColumnSummaries::append(const SummaryBlocks& blocks_made) {
    constexpr std::size_t block = MinMaxPyramid::BASE_BLOCK;
    const std::size_t n = columns_;
    const std::size_t first = blocks(0);
    if (blocks_made.columns != n || blocks_made.first != first || blocks_made.lo.size() != blocks_made.count * n ||
        blocks_made.hi.size() != blocks_made.count * n || (first + blocks_made.count) * block > frames_)
        return false;
    if (blocks_made.count == 0) return true;
    reserve_level(0);
    Level& base = levels_[0];
    base.lo.insert(base.lo.end(), blocks_made.lo.begin(), blocks_made.lo.end());
    base.hi.insert(base.hi.end(), blocks_made.hi.begin(), blocks_made.hi.end());
    build_levels();
    covered_ = std::max(covered_, (first + blocks_made.count) * block);
    return true;
}

SummaryBlocks ColumnSummaries::base_blocks(std::size_t first, std::size_t count) const {
    const std::size_t n = columns_;
    first = std::min(first, blocks(0));
    count = std::min(count, blocks(0) - first);
    SummaryBlocks out;
    out.first = first;
    out.count = count;
    out.columns = n;
    const Level& base = levels_[0];
    out.lo.assign(base.lo.begin() + static_cast<std::ptrdiff_t>(first * n),
                  base.lo.begin() + static_cast<std::ptrdiff_t>((first + count) * n));
    out.hi.assign(base.hi.begin() + static_cast<std::ptrdiff_t>(first * n),
                  base.hi.begin() + static_cast<std::ptrdiff_t>((first + count) * n));
    return out;
}

// Higher levels from the complete groups of the level below.
void ColumnSummaries::build_levels() {
    const std::size_t n = columns_;
    constexpr std::size_t fan = MinMaxPyramid::FANOUT;
    for (std::size_t k = 0; blocks(k) >= fan; ++k) {
        if (k + 1 == levels_.size()) {
            levels_.emplace_back();
            reserve_level(k + 1);
        }
        const std::size_t groups = blocks(k) / fan;
        const std::size_t done = blocks(k + 1);
        if (groups <= done) continue;
        Level& above = levels_[k + 1];
        above.lo.resize(groups * n, kInf);
        above.hi.resize(groups * n, -kInf);
        const Level& below = levels_[k];
        for (std::size_t g = done; g < groups; ++g) {
            fold_rows<false>(&below.lo[g * fan * n], fan, n, n, &above.lo[g * n]);
            fold_rows<true>(&below.hi[g * fan * n], fan, n, n, &above.hi[g * n]);
        }
    }
}

void ColumnSummaries::merge_blocks(std::size_t level, std::size_t begin, std::size_t end, float* lo, float* hi) const {
    constexpr std::size_t fan = MinMaxPyramid::FANOUT;
    const std::size_t n = columns_;
    auto merge = [&](const Level& l, std::size_t from, std::size_t to) {
        if (to <= from) return;
        fold_rows<false>(&l.lo[from * n], to - from, n, n, lo);
        fold_rows<true>(&l.hi[from * n], to - from, n, n, hi);
    };
    while (begin < end) {
        const Level& l = levels_[level];
        const bool top = level + 1 == levels_.size();
        if (top || end - begin < 2 * fan) return merge(l, begin, end);
        const std::size_t inner_begin = (begin + fan - 1) / fan * fan;
        const std::size_t inner_end = end / fan * fan;
        merge(l, begin, inner_begin);
        merge(l, inner_end, end);
        // Every complete group of this level has its block in the level above.
        begin = inner_begin / fan;
        end = inner_end / fan;
        ++level;
    }
}

const ColumnSummaries::Buckets& ColumnSummaries::buckets(std::size_t bucket, std::size_t n_buckets) {
    if (buckets_.generation == generation_ && buckets_.bucket == bucket && buckets_.count == n_buckets) {
        return buckets_;
    }
    extend(n_buckets * bucket);
    const std::size_t n = columns_;
    constexpr std::size_t block = MinMaxPyramid::BASE_BLOCK;
    buckets_.lo.assign(n_buckets * n, kInf);
    buckets_.hi.assign(n_buckets * n, -kInf);
    for (std::size_t i = 0; i < n_buckets; ++i) {
        float* lo = &buckets_.lo[i * n];
        float* hi = &buckets_.hi[i * n];
        const std::size_t begin = i * bucket;
        const std::size_t end = begin + bucket;
        const std::size_t first_block = (begin + block - 1) / block;
        const std::size_t last_block = std::min(end / block, blocks(0));
        if (first_block >= last_block) {
            scan_rows(begin, end, lo, hi);
            continue;
        }
        scan_rows(begin, first_block * block, lo, hi);
        merge_blocks(0, first_block, last_block, lo, hi);
        scan_rows(last_block * block, end, lo, hi);
    }
    buckets_.generation = generation_;
    buckets_.bucket = bucket;
    buckets_.count = n_buckets;
    return buckets_;
}

ColumnSummaries ColumnSummaries::scaled_for(const float* base, std::size_t frames, const dsp::SampleGain& gain) const {
    ColumnSummaries out(base, frames, columns_, gain);
    const float factor = gain.applied ? gain.factor : 1.0f;
    frames = std::min(frames, covered_);
    const std::size_t n = columns_;
    std::size_t rows_per_block = MinMaxPyramid::BASE_BLOCK;
    out.levels_.clear();
    for (const Level& level : levels_) {
        const std::size_t keep = std::min(level.lo.size() / n, frames / rows_per_block) * n;
        Level& copy = out.levels_.emplace_back();
        copy.lo.resize(keep);
        copy.hi.resize(keep);
        if (factor == 1.0f) {
            std::copy_n(level.lo.begin(), keep, copy.lo.begin());
            std::copy_n(level.hi.begin(), keep, copy.hi.begin());
        } else {
            for (std::size_t i = 0; i < keep; ++i) copy.lo[i] = level.lo[i] * factor;
            for (std::size_t i = 0; i < keep; ++i) copy.hi[i] = level.hi[i] * factor;
        }
        rows_per_block *= MinMaxPyramid::FANOUT;
    }
    if (out.levels_.empty()) out.levels_.emplace_back();
    out.covered_ = frames;
    return out;
}

ColumnSummaries ColumnSummaries::into_scaled(const float* base, std::size_t frames, const dsp::SampleGain& gain) && {
    ColumnSummaries out(base, frames, columns_, gain);
    const float factor = gain.applied ? gain.factor : 1.0f;
    frames = std::min(frames, covered_);
    const std::size_t n = columns_;
    std::size_t rows_per_block = MinMaxPyramid::BASE_BLOCK;
    out.levels_ = std::move(levels_);
    for (Level& level : out.levels_) {
        const std::size_t keep = std::min(level.lo.size() / n, frames / rows_per_block) * n;
        level.lo.resize(keep);
        level.hi.resize(keep);
        if (factor != 1.0f) {
            for (float& v : level.lo) v *= factor;
            for (float& v : level.hi) v *= factor;
        }
        rows_per_block *= MinMaxPyramid::FANOUT;
    }
    if (out.levels_.empty()) out.levels_.emplace_back();
    out.covered_ = frames;
    clear();
    return out;
}

void bucket_min_max(const MinMaxPyramid& pyramid, ChannelView channel, std::size_t bucket, std::size_t n_buckets,
                    std::vector<float>& lo, std::vector<float>& hi) {
    lo.resize(n_buckets);
    hi.resize(n_buckets);
    if (bucket == 1) {
        for (std::size_t i = 0; i < n_buckets; ++i) {
            lo[i] = kInf;
            hi[i] = -kInf;
            take(channel[i], lo[i], hi[i]);
        }
        return;
    }
    for (std::size_t i = 0; i < n_buckets; ++i) {
        std::tie(lo[i], hi[i]) = pyramid.range(channel, i * bucket, (i + 1) * bucket);
    }
}

}  // namespace kvr::views
