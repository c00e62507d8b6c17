#pragma once
// glibc's malloc serves a block above its mapping threshold (128 KiB at start) from a fresh mapping and unmaps it
// when it is freed; it raises the threshold (up to 32 MiB) only when such a block is freed, and gives a heap's
// free top back to the system once it exceeds twice the threshold. So whether work that allocates and frees
// buffers of a few megabytes at every step (a polar run's angles, a render's chunks, a spectrogram) reuses its
// memory, or pays a page fault for every 4 KiB at every step, would depend on what unrelated code happened to
// free first. The programs set both thresholds to the highest values the heuristic itself can reach, once, at
// start. Blocks of 32 MiB and more (recordings) still come from mappings of their own, where no heap has free room
// for them, and go back when freed. Both programs set them, so they live here; the GUI program's render path builds
// its memory policy on them (huge pages, the heaps' free memory given back, mappings unmapped a slice at a time:
// mainwindow/memory).
#include <cstddef>

namespace kvr::allocator_tuning {

// The threshold both settle on: a block of at least this size comes from a mapping of its own when the heap
// has no free room for it.
inline constexpr std::size_t MAPPING_THRESHOLD_BYTES = std::size_t{32} << 20;

// Fixes the thresholds above; nothing on a C library without these settings. Call on the process's first
// thread before other threads start.
void settle_thresholds() noexcept;

}  // namespace kvr::allocator_tuning
