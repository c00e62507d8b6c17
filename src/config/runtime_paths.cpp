#include "config/runtime_paths.h"

#include <system_error>

#include "config/platform_internal.h"

namespace kvr::platform {

namespace {

constexpr char MAKER_FOLDER[] = "Kelvarinth";
constexpr char PRODUCT_FOLDER[] = "KelvarinthVantrelInterface";

// The variable's value when it is set and not empty.
std::optional<std::string> non_empty_env(const PlatformProfile& profile, const std::string& name) {
    auto value = profile.getenv ? profile.getenv(name) : std::nullopt;
    if (value && value->empty()) return std::nullopt;
    return value;
}

std::filesystem::path home_of(const PlatformProfile& profile) {
    return profile.home_dir ? profile.home_dir() : std::filesystem::path();
}

}  // namespace

std::vector<std::filesystem::path> data_dirs_for(const std::optional<std::filesystem::path>& bundle,
                                                 const char* source_root) {
    std::vector<std::filesystem::path> dirs;
    if (bundle) dirs.push_back(*bundle);
    if (source_root) {
        std::error_code ec;
        const std::filesystem::path root = std::filesystem::weakly_canonical(source_root, ec);
        dirs.push_back(ec ? std::filesystem::path(source_root) : root);
    }
    return dirs;
}

std::filesystem::path user_data_dir_for(const PlatformProfile& profile) {
    // Machine-local on purpose: the sample cache can be large and must not follow a roaming profile.
    if (profile.os == OsKind::Windows) {
        if (auto local = non_empty_env(profile, "LOCALAPPDATA"))
            return path_from_utf8(*local) / MAKER_FOLDER / PRODUCT_FOLDER;
        // Without a usable LOCALAPPDATA, Windows falls through to the XDG rule below.
    } else if (profile.os == OsKind::MacOS) {
        return home_of(profile) / "Library" / "Application Support" / MAKER_FOLDER / PRODUCT_FOLDER;
    }
    std::filesystem::path base;
    if (auto xdg = non_empty_env(profile, "XDG_DATA_HOME"); xdg && is_absolute_path_text(profile.os, *xdg))
        base = path_from_utf8(*xdg);
    else
        base = home_of(profile) / ".local" / "share";
    return base / PRODUCT_FOLDER;
}

std::filesystem::path settings_file_for(const PlatformProfile& profile) {
    return user_data_dir_for(profile) / "settings.ini";
}

std::filesystem::path resolved_parent(const std::filesystem::path& executable) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(executable, ec);
    if (ec) full = executable;
    // Resolves every symbolic link of the part that exists; a missing tail is kept as written.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(full, ec);
    if (ec) resolved = full.lexically_normal();
    return resolved.parent_path();
}

std::optional<std::filesystem::path> bundle_dir_for(bool frozen, const PlatformProfile& profile) {
    if (!frozen) return std::nullopt;
    const auto executable = profile.executable_path ? profile.executable_path() : std::nullopt;
    if (!executable || executable->empty()) return std::nullopt;
    return resolved_parent(*executable);
}

}  // namespace kvr::platform

namespace kvr::runtime_paths {

bool is_frozen() {
#if defined(KVR_FROZEN) && KVR_FROZEN
    return true;
#else
    return false;
#endif
}

std::optional<std::filesystem::path> bundle_dir() {
    return platform::bundle_dir_for(is_frozen(), platform::current_profile());
}

std::vector<std::filesystem::path> data_dirs() {
    std::optional<std::filesystem::path> bundle;
    try {
        bundle = bundle_dir();
    } catch (...) {  // the executable's folder cannot be found: only the build-tree folder is left
    }
    return platform::data_dirs_for(bundle, platform::build_tree_source_root());
}

std::filesystem::path repository_root() {
    if (const char* source_root = platform::build_tree_source_root()) return platform::path_from_utf8(source_root);
    const platform::PlatformProfile& profile = platform::current_profile();
    const auto executable = profile.executable_path ? profile.executable_path() : std::nullopt;
    if (!executable || executable->empty()) return {};
    return platform::resolved_parent(*executable);
}

std::filesystem::path user_data_dir() { return platform::user_data_dir_for(platform::current_profile()); }

std::filesystem::path settings_file() { return platform::settings_file_for(platform::current_profile()); }

}  // namespace kvr::runtime_paths
