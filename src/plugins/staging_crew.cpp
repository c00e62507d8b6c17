// Helper threads for a stream's staging copies.
#include "plugins/staging_crew.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace kvr::plugin {

StagingCrew::StagingCrew(std::size_t helpers) {
    threads_.reserve(helpers);
    try {
        while (threads_.size() < helpers) threads_.emplace_back([this] { help(); });
    } catch (const std::system_error&) {
        // fewer helpers: the owner copies the rest itself
    }
}

StagingCrew::~StagingCrew() {
    finish();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void StagingCrew::start(const float* src, float* dst, std::size_t n) {
    src_ = src;
    dst_ = dst;
    n_ = n;
    const std::size_t slices = (n + SLICE - 1) / SLICE;
    // Opens the claims, publishing the copy to their holders.
    next_.store(static_cast<std::uint64_t>(slices) << 32, std::memory_order_release);
    running_ = true;
    if (threads_.empty() || slices < 2) return;  // one slice: the owner's own at its finish
    {
        std::lock_guard lock(mutex_);
        ++copies_;
    }
    work_.notify_all();
}

bool StagingCrew::copy_one() noexcept {
    const std::uint64_t claim = next_.fetch_add(1, std::memory_order_acq_rel);
    const std::uint64_t k = claim & 0xFFFFFFFFu;
    if (k >= claim >> 32) return false;
    const std::size_t at = static_cast<std::size_t>(k) * SLICE;
    const std::size_t end = std::min(n_, at + SLICE);
    std::memcpy(dst_ + at, src_ + at, (end - at) * sizeof(float));
    return true;
}

void StagingCrew::finish() noexcept {
    if (!running_) return;
    while (copy_one()) {}
    if (!threads_.empty()) {
        // What the helpers copied happens before their leaving, under the lock.
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return claiming_ == 0; });
        next_.store(0, std::memory_order_relaxed);
    } else {
        next_.store(0, std::memory_order_relaxed);
    }
    running_ = false;
}

void StagingCrew::help() noexcept {
    std::unique_lock lock(mutex_);
    std::uint64_t seen = 0;
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || copies_ != seen; });
        if (stopping_) return;
        seen = copies_;
        // A helper that wakes after its copy was finished claims nothing (every slice is taken, or none is open).
        ++claiming_;
        lock.unlock();
        while (copy_one()) {}
        lock.lock();
        if (--claiming_ == 0) idle_.notify_one();
    }
}

}  // namespace kvr::plugin
