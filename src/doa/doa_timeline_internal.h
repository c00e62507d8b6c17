#pragma once
// Internals of the offline DoA timelines, reachable from their tests.
#include <cstdint>
#include <optional>

#include "doa/doa_timeline.h"

namespace kvr::doa_engine::detail {

// Progress is reported after every this many hops (and once at the end).
inline constexpr std::int64_t REPORT_EVERY = 500;

// Index of the last entry at or before `sample_idx` (binary search), or nothing when there is none.
std::optional<std::size_t> index_at_sample(const Timeline& timeline, std::int64_t sample_idx);

}  // namespace kvr::doa_engine::detail
