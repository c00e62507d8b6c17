#pragma once
// The path rules of the plugin part, reachable from tests: the start-up scan's file list and the splits of a
// given path text. Pure apart from reading the disk in `_autoload_candidates`; any thread.
#include <QString>

#include <filesystem>
#include <vector>

namespace kvr::gui {

// Every entry below `folder`, at any depth, whose name matches *.kvp, then every one matching *.kvp2
// (whatever the entry is), sorted component by component from `folder` down. `windows_rules`: names matched
// and components compared lower-cased; else as they stand. Links to folders are not descended; a folder that
// cannot be listed is passed over. Each result is `folder` joined with the entry's path below it.
std::vector<std::filesystem::path> _autoload_candidates(const std::filesystem::path& folder, bool windows_rules);

// Whether `a` sorts before `b` (both relative, compared component by component as above).
bool _plugin_path_less(const std::filesystem::path& a, const std::filesystem::path& b, bool windows_rules);

// The folder part of a path text: up to its last separator ("/", and "\" too under `windows_rules`), with
// trailing separators dropped unless it is all separators; "" when there is none.
QString _path_dirname(const QString& path, bool windows_rules);

// The last component of a path text: what follows its last slash or backslash.
QString _path_basename(const QString& path);

}  // namespace kvr::gui
