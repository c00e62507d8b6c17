// The beamformer routines keep each bin's M x M work off the heap: a call over many bins makes no more heap
// allocations than a call over few. Every malloc of the test process is counted: this file interposes malloc
// and forwards to the C library's, which costs the other tests of the suite nothing but a counter increment.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <random>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/stft_internal.h"

// A sanitizer brings its own malloc, which the interposer would bypass (memory from the C library freed by the
// sanitizer's free): checking builds count nothing and skip the test.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVR_COUNTS_MALLOCS 0
#else
#define KVR_COUNTS_MALLOCS 1
#endif

namespace {
std::atomic<long> g_mallocs{0};
}  // namespace

#if KVR_COUNTS_MALLOCS
extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
#endif

namespace kvr::calibrator {
namespace {

using Cd = std::complex<double>;

NdArray<Cd> covariances(Index F, Index M, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    NdArray<Cd> phi(Shape{F, M, M});
    for (Index f = 0; f < F; ++f) {
        std::vector<Cd> a(static_cast<std::size_t>(M * M));
        for (Cd& v : a) v = {normal(rng), normal(rng)};
        for (Index i = 0; i < M; ++i) {
            for (Index k = 0; k < M; ++k) {
                Cd sum = i == k ? Cd(0.5) : Cd(0.0);
                for (Index j = 0; j < M; ++j) sum += a[i * M + j] * std::conj(a[k * M + j]);
                phi(f, i, k) = sum;
            }
        }
    }
    return phi;
}

// Heap allocations made by one call of `run` on stacks of F bins.
template <class Run>
long allocations(Index F, Index M, Run run) {
    const NdArray<Cd> phi_x = covariances(F, M, 1), phi_n = covariances(F, M, 2);
    NdArray<Cd> d(Shape{F, M});
    for (Index i = 0; i < d.size(); ++i) d[i] = Cd(1.0 + 0.1 * static_cast<double>(i % 7), 0.3);
    const long before = g_mallocs.load();
    run(phi_x, phi_n, d);
    return g_mallocs.load() - before;
}

TEST(BinStorage, NoHeapAllocationPerBin) {
    if (!KVR_COUNTS_MALLOCS) GTEST_SKIP() << "a checking build replaces malloc";
    // The counter sees Eigen's allocations: beyond eight channels the per-bin storage is dynamic.
    const auto rtf_beyond = [](const auto& x, const auto& n, const auto&) { (void)rtf_from_cov_(x, n, 0); };
    ASSERT_GT(allocations(256, 10, rtf_beyond), allocations(4, 10, rtf_beyond));
    for (const Index M : {Index{2}, Index{4}, Index{8}}) {
        const auto rtf = [](const auto& x, const auto& n, const auto&) { (void)rtf_from_cov_(x, n, 0); };
        const auto gev = [](const auto& x, const auto& n, const auto&) { (void)gev_weights(x, n, 0); };
        const auto mvdr = [](const auto&, const auto& n, const auto& d) { (void)mvdr_weights(n, d); };
        const auto blocking = [](const auto&, const auto&, const auto& d) { (void)blocking_matrix(d); };
        const auto load = [](const auto& x, const auto&, const auto&) { (void)loaded_(x, 0.001); };
        EXPECT_EQ(allocations(4, M, rtf), allocations(256, M, rtf)) << M;
        EXPECT_EQ(allocations(4, M, gev), allocations(256, M, gev)) << M;
        EXPECT_EQ(allocations(4, M, mvdr), allocations(256, M, mvdr)) << M;
        EXPECT_EQ(allocations(4, M, blocking), allocations(256, M, blocking)) << M;
        EXPECT_EQ(allocations(4, M, load), allocations(256, M, load)) << M;
    }
}

}  // namespace
}  // namespace kvr::calibrator
