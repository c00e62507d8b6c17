// A staged program's answer: no source tree to fall back on. Kept alone in its file so that a program linking
// kvr_build_tree_data (which defines the same function) never pulls this definition from the archive.
#include "config/platform_internal.h"

namespace kvr::platform {

const char* build_tree_source_root() { return nullptr; }

}  // namespace kvr::platform
