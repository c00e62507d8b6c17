#pragma once
// Internals of the kit folder files, reachable from tests.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::plugin_sidecars::detail {

// Writes "[plugin] " + message to standard error (flushed) the first time `path` is reported in this process;
// later reports about the same path, whatever their message, write nothing. Returns whether it wrote.
bool report_once(const std::filesystem::path& path, const std::string& message);

// builtin_dir over the given data folders: assets/doa/<group> of the first folder that holds it as a folder,
// else of the first folder (of the empty path when there is none).
std::filesystem::path builtin_dir_in(const std::vector<std::filesystem::path>& data_dirs, std::string_view group);

}  // namespace kvr::plugin_sidecars::detail
