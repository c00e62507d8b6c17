#pragma once
// Where things are: the read-only data shipped beside the executables (bundle_dir), the per-user writable
// folder (user_data_dir) and the settings file in it. Nothing here creates anything on disk; every call
// recomputes its answer from the build and the process environment, so any thread may call these.
#include <filesystem>
#include <optional>
#include <vector>

namespace kvr::runtime_paths {

// True in a shipped build, false in a development run; fixed when the program is built.
bool is_frozen();

// In a shipped build, the directory holding the running executable (absolute, symbolic links resolved);
// no value in a development run (data_dirs() says where data is looked for).
std::optional<std::filesystem::path> bundle_dir();

// The folders the program's own read-only data (the kit module, vantrel_config.json, assets/, shipped
// calibrations, models) is looked for in, best first: the bundle folder of a shipped build; then, only in a
// program built to run from the build tree (the test suites and benches), the source tree. The staged programs
// hold no source-tree path: they look in their bundle folder only. Empty when neither exists.
std::vector<std::filesystem::path> data_dirs();

// The folder that holds the program's own files in the layout of the source tree: the source-tree root in a
// program built to run from the build tree (fixed when it is built); in any other program the resolved folder
// of the running executable. Empty only when the executable cannot be found either.
std::filesystem::path repository_root();

// The per-user, machine-local data folder. Never created here.
std::filesystem::path user_data_dir();

// user_data_dir() / "settings.ini".
std::filesystem::path settings_file();

}  // namespace kvr::runtime_paths
