#pragma once
// Files shipped beside the GUI program that the main window looks up: the window icon, the product photo and
// user manual of a kit, the program's own manual. Each lookup tries its candidates in a fixed order and answers
// the first that exists, or no value; nothing is cached, so a file added later is found by the next call.
// A candidate lies in the bundle folder first, then (programs run from the build tree only) in the source
// tree. Any thread (the registry lookups are thread-safe); no state.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvr::kit_registry {
class Registry;
}

namespace kvr::gui {

// The folders a shipped file is looked for in, best first: the bundle folder, then the source tree.
struct AssetRoots {
    std::optional<std::filesystem::path> bundle;
    std::optional<std::filesystem::path> source_tree;
};
// This process's folders (bundle_dir; the source-tree root of a program built to run from the build tree).
AssetRoots asset_roots_();

// "icon.ico".
std::optional<std::filesystem::path> icon_path();

// The names a kit's photo and manual are stored under, most specific first: its display name (the ABI group of
// a collapsed plugin family, else the registry's display label), then its family root (the display name's
// first level) when that differs. Empty for an empty id. `family` is accepted for the callers' convenience;
// the keys come from the id.
std::vector<std::string> kit_asset_keys(const std::string& kit_id, const std::optional<std::string>& family,
                                        const kit_registry::Registry& registry);
std::vector<std::string> kit_asset_keys(const std::string& kit_id, const std::optional<std::string>& family);

// "assets/images/<key>" + ".png", ".jpg" or ".jpeg": keys first, extensions within a key.
std::optional<std::filesystem::path> image_path_for_keys_(const std::vector<std::string>& keys,
                                                          const AssetRoots& roots = asset_roots_());
std::optional<std::filesystem::path> kit_image_path(const std::string& kit_id,
                                                    const std::optional<std::string>& family);

// "assets/manuals/<name>.pdf"; no value (and no file-system access) for an empty name.
std::optional<std::filesystem::path> manual_path(const std::optional<std::string>& name, const AssetRoots& roots);
std::optional<std::filesystem::path> manual_path(const std::optional<std::string>& name);
// The first manual named after one of the keys.
std::optional<std::filesystem::path> manual_path_for_keys_(const std::vector<std::string>& keys,
                                                           const AssetRoots& roots = asset_roots_());

}  // namespace kvr::gui
