#include "common/allocator_tuning.h"

#include <cstdlib>  // brings in the C library's feature macros

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kvr::allocator_tuning {

void settle_thresholds() noexcept {
#if defined(__GLIBC__)
    constexpr int MAPPING_THRESHOLD = static_cast<int>(MAPPING_THRESHOLD_BYTES);  // the heuristic's ceiling on 64-bit
    mallopt(M_MMAP_THRESHOLD, MAPPING_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, 2 * MAPPING_THRESHOLD);
#endif
}

}  // namespace kvr::allocator_tuning
