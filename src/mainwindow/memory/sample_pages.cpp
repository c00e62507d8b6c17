// Huge pages, page advice and zeroing by stretches for sample buffers; their pages and the heaps' free memory
// given back.
#include "mainwindow/memory/sample_pages.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>  // brings in the C library's feature macros
#include <ctime>
#include <fstream>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "common/allocator_tuning.h"
#include "mainwindow/memory/sample_pages_internal.h"

namespace kvr::gui {

namespace {

constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t{2} << 20;

// A block larger than this is a mapping of its own: no thread's heap holds that much, and the main heap gives back
// a free top past it, so only a hole that large inside the main heap could hold it. Advice given to its pages ends
// with it, where advice given to a range inside a heap stays on that range for whatever the heap puts there next.
constexpr std::size_t OWN_MAPPING_BYTES = 2 * allocator_tuning::MAPPING_THRESHOLD_BYTES;

// Whether the system hands transparent huge pages to an area that asks for them (it may be set never to).
bool huge_pages_offered() {
    static const bool offered = [] {
        std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string modes;
        std::getline(setting, modes);
        return !modes.empty() && modes.find("[never]") == std::string::npos;
    }();
    return offered;
}

// Whether n samples are asked for in huge pages: only a buffer that is a mapping of its own. A smaller one lies
// inside one of the allocator's heaps, and the advice would outlive it there: each small block the heap later
// places in that range would fault in a whole huge page.
bool asked_in_huge_pages(std::size_t n) { return n * sizeof(float) > OWN_MAPPING_BYTES; }

// `advice` for the huge pages that lie wholly within the n samples from `first`.
void advise_pages(const float* first, std::size_t n, int advice) {
    const auto begin = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t from = (begin + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const std::uintptr_t to = (begin + n * sizeof(float)) & ~(HUGE_PAGE - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, advice);  // advice only: no failure to report
}

// The pages that lie wholly within the n samples from `first` made present and writable where the system can
// (Linux 5.14 on): far cheaper than taking a fault on each small page. Elsewhere nothing: the writes fault them in.
// Each call holds the process's memory map for reading while it faults its pages in, and a thread that changes the
// map meanwhile (a plugin's memory growing, a thread starting, a large allocation) waits for the call to end: a
// few small pages at a time keep that wait short. Huge pages are left to the writes: one fault each, which holds
// only the area's own lock, and a huge page the system must first find or back can take milliseconds.
void populate_pages(const float* first, std::size_t n) {
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t PIECE = std::uintptr_t{512} << 10;
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t from = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t to = (begin + n * sizeof(float)) & ~(page - 1);
    for (std::uintptr_t at = from; at < to;) {
        const std::uintptr_t end = std::min(to, (at + PIECE) & ~(PIECE - 1));
        madvise(reinterpret_cast<void*>(at), end - at, MADV_POPULATE_WRITE);  // on failure the writes fault them in
        at = end;
    }
#else
    (void)first;
    (void)n;
#endif
}

// The calling thread's processor time: what a stretch's faults cost it, without the time other threads held its
// processor (beside a loaded machine a stretch's wall time is mostly that).
std::chrono::nanoseconds thread_time() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Pages returned per call: a huge page's worth.
constexpr std::uintptr_t RETURNED_STRETCH = std::uintptr_t{2} << 20;

}  // namespace

void zeroed_samples(std::vector<float>& samples, std::size_t n) { zeroed_samples(samples, n, {}); }

void zeroed_samples(std::vector<float>& samples, std::size_t n, const std::function<void(std::size_t)>& zeroed) {
    if (samples.capacity() < n || !samples.empty()) reserved_samples(samples, n);
    // Zeroed a stretch at a time (what is zero is told as it comes). Without huge pages free, the system compacts
    // memory for each one inside its fault, for far longer than small pages take to fault in: once a stretch took that
    // long, the rest of the buffer goes in small pages.
    constexpr std::size_t STRETCH = (std::size_t{8} << 20) / sizeof(float);
    // Small pages fault in at well over 1 GiB/s; a stretch that cost this thread more than that compacted memory.
    constexpr auto SLOW_STRETCH = std::chrono::microseconds(6000);
    bool huge = asked_in_huge_pages(n) && huge_pages_offered();
    // The samples that lie in whole huge pages (those asked for in huge pages): the writes fault them in while
    // they are; the pages before and after them, and all of them once they go in small pages, are made present
    // first.
    const auto begin = reinterpret_cast<std::uintptr_t>(samples.data());
    const std::size_t huge_from = std::min(n, (((begin + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1)) - begin) / sizeof(float));
    const std::size_t huge_to =
        std::max(huge_from, std::min(n, (((begin + n * sizeof(float)) & ~(HUGE_PAGE - 1)) - begin) / sizeof(float)));
    while (samples.size() < n) {
        const std::size_t at = samples.size();
        const std::size_t end = std::min(n, at + STRETCH);
        const auto t0 = thread_time();
        if (!huge) {
            populate_pages(samples.data() + at, end - at);
        } else {
            if (at < huge_from) populate_pages(samples.data() + at, std::min(end, huge_from) - at);
            if (end > huge_to) populate_pages(samples.data() + std::max(at, huge_to), end - std::max(at, huge_to));
        }
        samples.resize(end);  // within the capacity: the buffer stays where it is
        if (huge && end < n && thread_time() - t0 >= SLOW_STRETCH) {
            huge = false;
            advise_pages(samples.data() + end, n - end, MADV_NOHUGEPAGE);
        }
        if (zeroed) zeroed(end);
    }
}

void reserved_samples(std::vector<float>& samples, std::size_t n) {
    samples.clear();
    samples.reserve(n);
    if (asked_in_huge_pages(n)) advise_pages(samples.data(), n, MADV_HUGEPAGE);
}

void return_pages(std::span<const float> samples) {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(samples.data());
    const std::uintptr_t from = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t to = (begin + samples.size_bytes()) & ~(page - 1);
    for (std::uintptr_t at = from; at < to;) {
        const std::uintptr_t end = std::min(to, (at + RETURNED_STRETCH) & ~(RETURNED_STRETCH - 1));
        madvise(reinterpret_cast<void*>(at), end - at, MADV_DONTNEED);  // advice: on failure the free returns them
        at = end;
    }
}

void free_samples(std::vector<float> samples) {
    if (samples.size() * sizeof(float) >= STRETCHED_BYTES) return_pages(samples);
}

void trim_heaps() noexcept {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace kvr::gui
