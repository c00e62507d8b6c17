#pragma once
// Whether a buffer's pages are still mapped: for the tests of buffers that are mappings of their own.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace kvr::gui {

// Whether any page of [data, data + bytes) is still mapped (mincore fails with ENOMEM on an unmapped page).
inline bool any_page_mapped(const void* data, std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<std::uintptr_t>(data) / page * page;
    unsigned char resident = 0;
    for (std::uintptr_t at = base; at < reinterpret_cast<std::uintptr_t>(data) + bytes; at += page)
        if (mincore(reinterpret_cast<void*>(at), page, &resident) == 0) return true;
    return false;
}

}  // namespace kvr::gui
