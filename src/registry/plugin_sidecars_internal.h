#pragma once
// Internals of the kit folder files, reachable from tests.
#include <filesystem>
#include <string>

namespace kvr::plugin_sidecars::detail {

// Writes "[plugin] " + message to standard error (flushed) the first time `path` is reported in this process;
// later reports about the same path, whatever their message, write nothing. Returns whether it wrote.
bool report_once(const std::filesystem::path& path, const std::string& message);

}  // namespace kvr::plugin_sidecars::detail
