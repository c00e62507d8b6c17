// The pages of sample buffers: a buffer zeroed whole at every length and over whatever it held, huge pages asked
// for only where the buffer is a mapping of its own, and the heaps' free memory given back to the system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "common/allocator_tuning.h"
#include "mainwindow/memory/sample_pages.h"
#include "mainwindow/memory/sample_pages_internal.h"

namespace kvr::gui {
namespace {

// ---- Zeroing by stretches, huge pages ----

// A buffer is zeroed whole whatever it held and however its length falls against the stretches it is zeroed in
// (8 MiB; more than eight of them are asked for in huge pages): none, one sample, a stretch less one, one exactly,
// one and a sample, several and a tail, enough for huge pages and a tail; over a buffer that held more samples and
// over one that held fewer.
TEST(ZeroedSamples, EverySampleIsZeroAtEveryLengthOverWhatTheBufferHeld) {
    constexpr std::size_t STRETCH = (std::size_t{8} << 20) / sizeof(float);
    for (const std::size_t n :
         {std::size_t{0}, std::size_t{1}, STRETCH - 1, STRETCH, STRETCH + 1, 3 * STRETCH + 17, 8 * STRETCH + 17}) {
        for (const std::size_t held : {n + 1000, n / 2}) {
            SCOPED_TRACE(std::to_string(n) + " samples over " + std::to_string(held));
            std::vector<float> samples(held, 7.0f);
            zeroed_samples(samples, n);
            ASSERT_EQ(samples.size(), n);
            EXPECT_EQ(std::count(samples.begin(), samples.end(), 0.0f), static_cast<std::ptrdiff_t>(n));
        }
    }
}

// The flags of the mapping that holds `at`, as /proc/self/smaps lists them ("" where it is not found).
std::string mapping_flags(const void* at) {
    std::ifstream smaps("/proc/self/smaps");
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(' ') != std::string::npos &&
            std::isxdigit(static_cast<unsigned char>(line[0])))
            inside = from <= address && address < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + " ";
    }
    return "";
}

// Huge pages are asked for only for a buffer that is a mapping of its own: the advice given to a smaller one,
// which lies inside one of the allocator's heaps, would stay on that range once the buffer is freed, and every
// small block placed there later would fault in a whole huge page.
TEST(ZeroedSamples, OnlyABufferOfItsOwnMappingIsAskedForInHugePages) {
    if (!std::ifstream("/proc/self/smaps")) GTEST_SKIP() << "no /proc/self/smaps";
    const bool system_has_huge_pages = static_cast<bool>(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"));
    struct Case {
        std::size_t bytes;
        bool own_mapping;
    };
    for (const Case c :
         {Case{std::size_t{12} << 20, false}, Case{std::size_t{40} << 20, false}, Case{std::size_t{80} << 20, true}}) {
        SCOPED_TRACE(std::to_string(c.bytes >> 20) + " MiB");
        std::vector<float> samples;
        zeroed_samples(samples, c.bytes / sizeof(float));
        // The middle of the buffer: in a huge page's range wherever the buffer lies.
        const std::string flags = mapping_flags(samples.data() + samples.size() / 2);
        ASSERT_FALSE(flags.empty());
        // Asked for ("hg"), or asked for and then given up for the rest of the buffer ("nh") where the first
        // huge pages came too slowly.
        const bool advised = flags.find(" hg ") != std::string::npos || flags.find(" nh ") != std::string::npos;
        if (!c.own_mapping || system_has_huge_pages) {
            EXPECT_EQ(advised, c.own_mapping) << flags;
        }
    }
}

// ---- Pages given back ----

// A large buffer's pages go back a stretch at a time: every whole page within the samples reads as zero after,
// and the bytes of the pages the samples share with their neighbours at either end stay as they were, wherever
// the samples start and end against pages and stretches: on a page's start and end, inside a page at either end,
// over several stretches, inside one page (no whole page: nothing goes back), one page exactly.
TEST(ReturnPages, TheWholePagesWithinTheSamplesGoBackAndTheirNeighboursStay) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    constexpr std::size_t MIB = std::size_t{1} << 20;
    constexpr std::size_t MAPPED = 12 * MIB;
    constexpr unsigned char KEPT = 0x5a;
    struct Case {
        std::size_t offset;  // of the first sample, from the mapping's start
        std::size_t bytes;
    };
    for (const Case c :
         {Case{0, 8 * MIB}, Case{4, 8 * MIB}, Case{page + 12, 5 * MIB + 20}, Case{8, page / 2}, Case{page, page}}) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes from " + std::to_string(c.offset));
        void* mapped = mmap(nullptr, MAPPED, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        auto* bytes = static_cast<unsigned char*>(mapped);
        std::memset(bytes, KEPT, MAPPED);
        return_pages({reinterpret_cast<const float*>(bytes + c.offset), c.bytes / sizeof(float)});
        const std::size_t from = (c.offset + page - 1) / page * page;
        const std::size_t to = std::max(from, (c.offset + c.bytes) / page * page);
        const auto all = [&](std::size_t begin, std::size_t end, unsigned char value) {
            return std::all_of(bytes + begin, bytes + end, [value](unsigned char b) { return b == value; });
        };
        EXPECT_TRUE(all(0, from, KEPT));
        EXPECT_TRUE(all(from, to, 0));
        EXPECT_TRUE(all(to, MAPPED, KEPT));
        munmap(mapped, MAPPED);
    }
}

// ---- The heaps' free memory ----

void* volatile kept;  // the blocks escape, so the compiler cannot drop their allocation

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
TEST(TrimHeaps, FreeMemoryInsideTheHeapGoesBackToTheSystem) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a glibc heap's free memory";
#else
    allocator_tuning::settle_thresholds();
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
    trim_heaps();
    const double released = resident_mib();
    EXPECT_GT(freed - released, 48.0) << freed << " MiB resident before, " << released << " after";
    for (std::size_t i = 0; i < BLOCK; i += 4096) ASSERT_EQ(held[i], 7);
    kept = held;
    std::free(held);
#endif
}

}  // namespace
}  // namespace kvr::gui
