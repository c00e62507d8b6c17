#pragma once
// The helpers of asset_paths.h that only its folder uses, reachable from tests.
#include "mainwindow/base/asset_paths.h"

namespace kvr::gui {

// The first existing `folder`/`name` of the roots; `name` is relative, sub-folders separated by "/".
std::optional<std::filesystem::path> _bundled_path(const std::string& name, const AssetRoots& roots = asset_roots_());

std::optional<std::filesystem::path> _kit_manual_path(const std::string& kit_id,
                                                      const std::optional<std::string>& family);

}  // namespace kvr::gui
