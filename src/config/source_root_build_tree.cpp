// The source-tree root of a program that runs from the build tree (test suites, benches): its data folders
// end with the source tree, and the modules it loads are found in the build tree's bundle folder. Compiled
// only into the object library kvr_build_tree_data.
#include "config/platform_internal.h"

#ifndef KVR_BUILD_TREE_SOURCE_ROOT
#error "KVR_BUILD_TREE_SOURCE_ROOT must name the source-tree root"
#endif
#ifndef KVR_BUILD_TREE_BUNDLE_DIR
#error "KVR_BUILD_TREE_BUNDLE_DIR must name the build tree's bundle folder"
#endif

namespace kvr::platform {

const char* build_tree_source_root() { return KVR_BUILD_TREE_SOURCE_ROOT; }
const char* build_tree_bundle_dir() { return KVR_BUILD_TREE_BUNDLE_DIR; }

}  // namespace kvr::platform
