// Helper threads for a stream's staging copies.
#include "plugins/staging_crew.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kvr::plugin {

namespace {

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins before a helper sleeps: about the time between two copies of a stream whose plugin is quick, so that
// a helper is awake for the next one without a wake-up, and not long enough to take a loaded machine's time.
constexpr int SPINS_BEFORE_SLEEP = 4000;

}  // namespace

StagingCrew::StagingCrew(std::size_t helpers) {
    try {
        while (threads_.size() < helpers) threads_.emplace_back([this](const std::stop_token& stop) { help(stop); });
    } catch (const std::system_error&) {
        // fewer helpers: the owner copies the rest itself
    }
}

StagingCrew::~StagingCrew() {
    finish();
    for (std::jthread& t : threads_) t.request_stop();
    copies_.fetch_add(1, std::memory_order_release);
    copies_.notify_all();
    threads_.clear();  // joins
}

void StagingCrew::start(const float* src, float* dst, std::size_t n) {
    src_ = src;
    dst_ = dst;
    n_ = n;
    slices_ = (n + SLICE - 1) / SLICE;
    done_.store(0, std::memory_order_relaxed);
    // Opens the claims, publishing the copy to their holders.
    next_.store(static_cast<std::uint64_t>(slices_) << 32, std::memory_order_release);
    running_ = true;
    if (!threads_.empty()) {
        copies_.fetch_add(1, std::memory_order_release);
        copies_.notify_all();
    }
}

bool StagingCrew::copy_one() noexcept {
    const std::uint64_t claim = next_.fetch_add(1, std::memory_order_acq_rel);
    const std::uint64_t k = claim & 0xFFFFFFFFu;
    if (k >= claim >> 32) return false;
    const std::size_t at = static_cast<std::size_t>(k) * SLICE;
    const std::size_t end = std::min(n_, at + SLICE);
    std::memcpy(dst_ + at, src_ + at, (end - at) * sizeof(float));
    done_.fetch_add(1, std::memory_order_release);
    return true;
}

void StagingCrew::finish() noexcept {
    if (!running_) return;
    while (copy_one()) {}
    for (int spins = 0; done_.load(std::memory_order_acquire) < slices_; ++spins) {
        if (spins < SPINS_BEFORE_SLEEP)
            relax();
        else
            std::this_thread::yield();  // a helper holding a slice lost its processor
    }
    next_.store(0, std::memory_order_relaxed);
    running_ = false;
}

void StagingCrew::help(const std::stop_token& stop) noexcept {
    std::uint64_t seen = 0;
    while (!stop.stop_requested()) {
        std::uint64_t now = copies_.load(std::memory_order_acquire);
        for (int spins = 0; now == seen && spins < SPINS_BEFORE_SLEEP; ++spins) {
            relax();
            now = copies_.load(std::memory_order_acquire);
        }
        if (now == seen) {
            copies_.wait(seen, std::memory_order_acquire);
            continue;
        }
        seen = now;
        while (copy_one()) {}
    }
}

}  // namespace kvr::plugin
