#include "views/envelope.h"

#include <algorithm>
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

void MinMaxPyramid::range_in_level(std::size_t level, std::size_t begin, std::size_t end, float& lo,
                                   float& hi) const {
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

ColumnSummaries::ColumnSummaries(const float* base, std::size_t frames, std::size_t columns)
    : base_(base), frames_(frames), columns_(columns), pyramids_(columns) {}

void ColumnSummaries::clear() {
    for (MinMaxPyramid& pyramid : pyramids_) pyramid.clear();
    covered_ = 0;
    ++generation_;
}

void ColumnSummaries::extend(std::size_t valid) {
    valid = std::min(valid, frames_);
    if (valid <= covered_) return;
    constexpr std::size_t block = MinMaxPyramid::BASE_BLOCK;
    const std::size_t first = pyramids_.empty() ? 0 : pyramids_[0].base_blocks();
    const std::size_t last = valid / block;
    std::vector<float> lo((last > first ? last - first : 0) * columns_, kInf);
    std::vector<float> hi(lo.size(), -kInf);
    // Block by block: a block's rows (all columns) are read from memory once and stay in the cache while each
    // column is scanned.
    for (std::size_t b = first; b < last; ++b) {
        const float* rows = base_ + b * block * columns_;
        for (std::size_t c = 0; c < columns_; ++c) {
            float l = kInf;
            float h = -kInf;
            for (std::size_t r = 0; r < block; ++r) take(rows[r * columns_ + c], l, h);
            lo[(b - first) * columns_ + c] = l;
            hi[(b - first) * columns_ + c] = h;
        }
    }
    std::vector<float> column_lo(last > first ? last - first : 0);
    std::vector<float> column_hi(column_lo.size());
    for (std::size_t c = 0; c < columns_; ++c) {
        for (std::size_t i = 0; i < column_lo.size(); ++i) {
            column_lo[i] = lo[i * columns_ + c];
            column_hi[i] = hi[i * columns_ + c];
        }
        pyramids_[c].append_blocks(column_lo.data(), column_hi.data(), column_lo.size(), valid);
    }
    covered_ = valid;
}

const ColumnSummaries::Buckets& ColumnSummaries::buckets(std::size_t bucket, std::size_t n_buckets) {
    if (buckets_.generation == generation_ && buckets_.bucket == bucket && buckets_.count == n_buckets) {
        return buckets_;
    }
    extend(n_buckets * bucket);
    buckets_.lo.resize(n_buckets * columns_);
    buckets_.hi.resize(n_buckets * columns_);
    for (std::size_t i = 0; i < n_buckets; ++i) {
        for (std::size_t c = 0; c < columns_; ++c) {
            const auto [lo, hi] = pyramids_[c].range(view(c), i * bucket, (i + 1) * bucket);
            buckets_.lo[i * columns_ + c] = lo;
            buckets_.hi[i * columns_ + c] = hi;
        }
    }
    buckets_.generation = generation_;
    buckets_.bucket = bucket;
    buckets_.count = n_buckets;
    return buckets_;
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
