#pragma once
// What the folder's workers share of the pages' policy: a large buffer's pages given back a stretch at a time, and
// the heaps' free memory given back to the system. Reachable from tests.
#include <cstddef>
#include <span>
#include <vector>

namespace kvr::gui {

// Sample buffers smaller than this are freed as they are: their pages go back quickly.
inline constexpr std::size_t STRETCHED_BYTES = std::size_t{16} << 20;

// The whole pages within `samples` handed back to the system a stretch at a time (they read as zeros after, which
// nobody sees: the caller holds the buffer's last holder and drops it next).
void return_pages(std::span<const float> samples);
// Frees `samples`, a large buffer's pages returned a stretch at a time first.
void free_samples(std::vector<float> samples);

// Gives the free memory of every heap back to the system (what freed blocks under the mapping threshold left
// inside the heaps; the heaps' own bookkeeping stays). It takes each heap's lock in turn, for a time that grows
// with the free memory it returns: call it on a worker, after large frees. Nothing on another C library.
void trim_heaps() noexcept;

}  // namespace kvr::gui
