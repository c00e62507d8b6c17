#include "mainwindow/base/asset_paths.h"

#include <system_error>

#include "config/platform_internal.h"
#include "config/runtime_paths.h"
#include "mainwindow/base/asset_paths_internal.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

namespace {

constexpr const char* IMAGE_EXTENSIONS[] = {".png", ".jpg", ".jpeg"};

bool path_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

AssetRoots asset_roots_() {
    AssetRoots roots;
    try {
        roots.bundle = runtime_paths::bundle_dir();
    } catch (...) {  // the executable's folder cannot be found: the source tree alone
    }
    if (const char* source_root = platform::build_tree_source_root()) roots.source_tree = source_root;
    return roots;
}

std::optional<std::filesystem::path> _bundled_path(const std::string& name, const AssetRoots& roots) {
    const std::filesystem::path relative = std::filesystem::path(name).make_preferred();
    for (const auto& folder : {roots.bundle, roots.source_tree})
        if (folder && path_exists(*folder / relative)) return *folder / relative;
    return std::nullopt;
}

std::optional<std::filesystem::path> icon_path() { return _bundled_path("icon.ico"); }

std::vector<std::string> kit_asset_keys(const std::string& kit_id, const std::optional<std::string>&,
                                        const kit_registry::Registry& registry) {
    if (kit_id.empty()) return {};
    std::string display = registry.plugin_family_group(kit_id).value_or("");
    if (display.empty()) display = registry.hardware_display_label(kit_id);
    const std::string root = display.substr(0, display.find(kit_registry::GROUP_LEVEL_SEP));
    if (root == display) return {display};
    return {display, root};
}

std::vector<std::string> kit_asset_keys(const std::string& kit_id, const std::optional<std::string>& family) {
    return kit_asset_keys(kit_id, family, kit_registry::registry());
}

std::optional<std::filesystem::path> image_path_for_keys_(const std::vector<std::string>& keys,
                                                          const AssetRoots& roots) {
    for (const std::string& key : keys)
        for (const char* extension : IMAGE_EXTENSIONS)
            if (auto path = _bundled_path("assets/images/" + key + extension, roots)) return path;
    return std::nullopt;
}

std::optional<std::filesystem::path> kit_image_path(const std::string& kit_id,
                                                    const std::optional<std::string>& family) {
    return image_path_for_keys_(kit_asset_keys(kit_id, family));
}

std::optional<std::filesystem::path> manual_path(const std::optional<std::string>& name, const AssetRoots& roots) {
    if (!name || name->empty()) return std::nullopt;
    return _bundled_path("assets/manuals/" + *name + ".pdf", roots);
}

std::optional<std::filesystem::path> manual_path(const std::optional<std::string>& name) {
    if (!name || name->empty()) return std::nullopt;
    return manual_path(name, asset_roots_());
}

std::optional<std::filesystem::path> manual_path_for_keys_(const std::vector<std::string>& keys,
                                                           const AssetRoots& roots) {
    for (const std::string& key : keys)
        if (auto path = manual_path(key, roots)) return path;
    return std::nullopt;
}

std::optional<std::filesystem::path> _kit_manual_path(const std::string& kit_id,
                                                      const std::optional<std::string>& family) {
    return manual_path_for_keys_(kit_asset_keys(kit_id, family));
}

}  // namespace kvr::gui
