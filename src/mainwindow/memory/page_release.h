#pragma once
// Mappings of recording-sized buffers, and their release off the thread that lets go of them. Returning a
// mapping's pages to the system costs time in proportion to its size, and while one unmap runs it holds the
// process's address space (no other thread can map memory or take a page fault). So a large buffer comes from
// a mapping of its own, and when it is let go of, the mapping is handed to a worker that unmaps it a slice at a
// time: the thread that dropped it pays only a short lock, and no single unmap holds the address space long.
// Once it has taken back all it was handed, the worker also gives the heaps' free memory back to the system
// (the smaller blocks a render or a display freed stay in the allocator's heaps otherwise).
//
// Threads: `map_zeroed` and `unmap_later` may be called from any thread. The worker (std::jthread) belongs to
// one process-wide object, started on first use; at process exit it unmaps what it still holds and is joined.
// A mapping handed over after that is unmapped at once, on the caller's thread.
#include <chrono>
#include <cstddef>

#include "common/allocator_tuning.h"

namespace kvr::gui::page_release {

// Buffers of this many bytes and more come from mappings of their own (the C library's own threshold for
// them, as the programs set it).
inline constexpr std::size_t MAPPED_BYTES = allocator_tuning::MAPPING_THRESHOLD_BYTES;
// The most one unmap call takes back (about a millisecond's work).
inline constexpr std::size_t SLICE_BYTES = std::size_t{16} << 20;
// The worker's pause after each slice while more is queued, in which other threads map memory.
inline constexpr std::chrono::microseconds SLICE_PAUSE{500};

// A fresh mapping of `bytes` bytes (>= 1), zero-filled (untouched zero pages); nullptr when none can be made.
void* map_zeroed(std::size_t bytes) noexcept;
// Hands a mapping made by map_zeroed (the same size) to the worker. Nothing for nullptr.
void unmap_later(void* data, std::size_t bytes) noexcept;
// Unmaps a mapping made by map_zeroed at once, slice by slice, on the caller's thread.
void unmap_in_slices(void* data, std::size_t bytes) noexcept;
// Bytes handed to the worker and not yet unmapped (for tests and benches).
std::size_t pending_bytes() noexcept;

}  // namespace kvr::gui::page_release
