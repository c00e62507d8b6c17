#include "common/allocator_tuning.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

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

}  // namespace
