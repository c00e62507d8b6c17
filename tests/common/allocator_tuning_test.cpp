#include "common/allocator_tuning.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

void* volatile kept;  // the blocks escape, so the compiler cannot drop their allocation

#if defined(__GLIBC__)
std::size_t own_mappings() { return mallinfo2().hblks; }

// Whether a block of `bytes` got a mapping of its own.
bool mapped_on_its_own(std::size_t bytes) {
    const std::size_t before = own_mappings();
    kept = std::malloc(bytes);
    const std::size_t during = own_mappings();
    std::free(kept);
    return during > before;
}
#endif

TEST(AllocatorTuning, BuffersOfAFewMegabytesComeFromTheHeapAndRecordingsFromMappings) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "thresholds are a glibc setting";
#else
    kvr::allocator_tuning::settle_thresholds();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // What can be checked here is that the setting is made without fault (above): the sanitizer's own allocator
    // serves every malloc, so glibc's thresholds and its count of mappings say nothing about these blocks.
    GTEST_SKIP() << "the sanitizer replaces malloc: glibc's mapping threshold does not govern its blocks";
#endif
    for (const std::size_t mib : {1, 4, 16, 31}) EXPECT_FALSE(mapped_on_its_own(mib << 20)) << mib << " MiB";
    EXPECT_TRUE(mapped_on_its_own(std::size_t{64} << 20));
#endif
}

#if defined(__GLIBC__)
double resident_mib() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    const bool read = statm && std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    if (statm) std::fclose(statm);
    return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}
#endif

// Blocks of a few megabytes freed below one still held stay in the heap, resident, until the free memory is
// given back; then their pages go back to the system and the block held is untouched.
TEST(AllocatorTuning, FreeMemoryInsideTheHeapGoesBackToTheSystem) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a glibc heap's free memory";
#else
    kvr::allocator_tuning::settle_thresholds();
    constexpr std::size_t BLOCK = std::size_t{1} << 20;
    std::vector<char*> blocks;
    for (int i = 0; i < 64; ++i) {
        auto* block = static_cast<char*>(std::malloc(BLOCK));
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, BLOCK);
        blocks.push_back(block);
    }
    char* held = static_cast<char*>(std::malloc(BLOCK));  // above them: the heap's top cannot shrink past it
    ASSERT_NE(held, nullptr);
    std::memset(held, 7, BLOCK);
    for (char* block : blocks) std::free(block);
    const double freed = resident_mib();
    kvr::allocator_tuning::release_free_memory();
    const double released = resident_mib();
    EXPECT_GT(freed - released, 48.0) << freed << " MiB resident before, " << released << " after";
    for (std::size_t i = 0; i < BLOCK; i += 4096) ASSERT_EQ(held[i], 7);
    kept = held;
    std::free(held);
#endif
}

}  // namespace
