// The source-tree root of a program that runs from the build tree (test suites, benches): its data folders
// end with the source tree. Compiled only into the object library kvr_build_tree_data.
#include "config/platform_internal.h"

#ifndef KVR_BUILD_TREE_SOURCE_ROOT
#error "KVR_BUILD_TREE_SOURCE_ROOT must name the source-tree root"
#endif

namespace kvr::platform {

const char* build_tree_source_root() { return KVR_BUILD_TREE_SOURCE_ROOT; }

}  // namespace kvr::platform
