// The engine's small building blocks: the causal minimum tracker, the one-frame smoothing across frequency and
// the bounded diagnostic series.
#include <algorithm>
#include <limits>

#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

MinTracker::MinTracker(Index shape, long long win, double alpha, const std::optional<RVec>& init)
    : sub_(std::max<long long>(1, win / U)), alpha_(alpha) {
    if (shape < 0) throw InvalidValueError("a minimum tracker needs a non-negative length");
    const auto n = static_cast<std::size_t>(shape);
    acc_.assign(n, 0.0);
    cur_.assign(n, std::numeric_limits<double>::infinity());
    for (RVec& slot : ring_) slot.assign(n, 0.0);
    estimate_.assign(n, 0.0);
    if (init) {
        if (init->size() != n) throw InvalidValueError("a minimum tracker's seed must hold one value per bin");
        ring_[0] = *init;
        stored_ = 1;
    }
}

const RVec& MinTracker::update(std::span<const double> P) {
    const std::size_t n = acc_.size();
    if (!has_acc_) {
        std::copy(P.begin(), P.begin() + static_cast<std::ptrdiff_t>(n), acc_.begin());
        has_acc_ = true;
    } else {
        for (std::size_t i = 0; i < n; ++i) acc_[i] = alpha_ * acc_[i] + (1.0 - alpha_) * P[i];
    }
    for (std::size_t i = 0; i < n; ++i) cur_[i] = std::min(cur_[i], acc_[i]);
    ++k_;
    constexpr int slots = U + 1;
    if (k_ % sub_ == 0) {
        std::swap(ring_[(first_ + stored_) % slots], cur_);
        std::fill(cur_.begin(), cur_.end(), std::numeric_limits<double>::infinity());
        ++stored_;
        if (stored_ > U) {
            first_ = (first_ + 1) % slots;
            --stored_;
        }
    }
    estimate_ = cur_;
    for (int j = 0; j < stored_; ++j) {
        const RVec& m = ring_[(first_ + j) % slots];
        for (std::size_t i = 0; i < n; ++i) estimate_[i] = std::min(estimate_[i], m[i]);
    }
    return estimate_;
}

std::vector<RVec> MinTracker::mins() const {
    std::vector<RVec> out;
    for (int j = 0; j < stored_; ++j) out.push_back(ring_[(first_ + j) % (U + 1)]);
    return out;
}

void smooth1_(std::span<const double> v, long long bins, std::span<double> out) {
    const auto F = static_cast<long long>(v.size());
    if (bins <= 1) {
        std::copy(v.begin(), v.end(), out.begin());
        return;
    }
    const long long h = bins / 2;
    const double tap = 1.0 / static_cast<double>(bins);
    for (long long i = 0; i < F; ++i) {
        double sum = 0.0;
        const long long lo = std::max<long long>(0, i - h), hi = std::min<long long>(F - 1, i - h + bins - 1);
        for (long long j = lo; j <= hi; ++j) sum += v[j] * tap;
        out[i] = sum;
    }
}

RVec smooth1_(std::span<const double> v, long long bins) {
    RVec out(v.size());
    smooth1_(v, bins, out);
    return out;
}

BoundedSeries::BoundedSeries(std::size_t width, std::size_t capacity)
    : width_(std::max<std::size_t>(width, 1)), capacity_(std::max<std::size_t>(capacity, 1)) {}

void BoundedSeries::push(std::span<const double> row) {
    if (count_ < capacity_) {
        data_.insert(data_.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(width_));
        ++count_;
        return;
    }
    std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(width_), data_.begin() + head_ * width_);
    head_ = (head_ + 1) % capacity_;
}

void BoundedSeries::clear() {
    data_.clear();
    head_ = 0;
    count_ = 0;
}

std::span<const double> BoundedSeries::row(std::size_t i) const {
    const std::size_t slot = (head_ + i) % capacity_;
    return {data_.data() + slot * width_, width_};
}

std::vector<double> BoundedSeries::values() const {
    std::vector<double> out;
    out.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) out.push_back(row(i)[0]);
    return out;
}

bool BoundedSeries::operator==(const BoundedSeries& other) const {
    if (width_ != other.width_ || count_ != other.count_) return false;
    for (std::size_t i = 0; i < count_; ++i) {
        const auto a = row(i), b = other.row(i);
        if (!std::equal(a.begin(), a.end(), b.begin())) return false;
    }
    return true;
}

std::vector<Index> mask_bins(const Mask& mask) {
    std::vector<Index> out;
    for (std::size_t k = 0; k < mask.size(); ++k) {
        if (mask[k]) out.push_back(static_cast<Index>(k));
    }
    return out;
}

}  // namespace kvr::calibrator::stream
