#pragma once
// Loads and stores of GCC vector types (vector_size) from and to unaligned memory, for the hand-vectorised
// kernels (any width, any lane type). Forced inline: the vectors never pass through a call, so a type wider
// than the baseline's registers has no calling convention to keep (hence no -Wpsabi note). Any thread.
#include <cstring>

namespace kvr::vector_lanes {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// The vector of the sizeof(V) bytes at p.
template <class V, class T>
inline __attribute__((always_inline)) V load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Writes v's lanes to p.
template <class V, class T>
inline __attribute__((always_inline)) void store(T* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

#pragma GCC diagnostic pop

}  // namespace kvr::vector_lanes
