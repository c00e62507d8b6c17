// A staged program's answer: no source tree or build tree to fall back on. Kept alone in its file so that a
// program linking kvr_build_tree_data (which defines the same functions) never pulls these definitions from
// the archive.
#include "config/platform_internal.h"

namespace kvr::platform {

const char* build_tree_source_root() { return nullptr; }
const char* build_tree_bundle_dir() { return nullptr; }

}  // namespace kvr::platform
