#pragma once
// The path rules of the plugin part, reachable from tests: the start-up scan's file list, the splits of a
// given path text and the refusal text of a failed load. Pure apart from reading the disk in
// `_autoload_candidates`; any thread. Then the tests' view of PluginLoading's state (GUI thread).
#include <QString>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/parts/plugins/plugin_loading.h"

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

// Whether `folder` is a leading run of whole components of `file`, after both are made absolute with links
// and ".." steps resolved (neither needs to exist). `windows_rules`: components compared without regard to
// case.
bool _path_inside(const std::filesystem::path& file, const std::filesystem::path& folder, bool windows_rules);

// The message a plugin load's failure is refused with in a batch: a PluginError's or InvalidValueError's own
// words; the type name and words of any other user-facing failure (the sandbox's traps, fuel, compile and
// link errors), of a system error and of memory running out. None for a fault (anything else), which ends the
// batch.
std::optional<std::string> _plugin_refusal_text(std::exception_ptr error);

// Bytes as whole decimal megabytes (1,000,000 bytes), an exact half rounded to the even neighbour.
QString _whole_megabytes(std::uint64_t bytes);

// Tests' view of PluginLoading's private state.
class PluginLoadingInternals {
public:
    static auto& loaded_plugin_paths(PluginLoading& part) { return part.loaded_plugin_paths_; }
    static std::vector<PluginLoading::PluginPtr> load_plugin_file(PluginLoading& part,
                                                                  const std::filesystem::path& path,
                                                                  bool reload = false) {
        return part._load_plugin_file(path, reload);
    }
};

}  // namespace kvr::gui
