#pragma once
// Internals of the model catalogue, reachable from the loader and from tests.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::transcription::detail {

// Name of the models folder, beside the program and in the per-user data folder.
inline constexpr std::string_view BUNDLED_MODEL_DIRNAME = "models";

// The bases searched for a shipped model, in order: the bundle folder (when the program is built), then the
// folder holding the program's own files (the executable's folder, or the source tree in a development run).
std::vector<std::filesystem::path> model_search_bases();

// bundled_model_dir over explicit bases: the first <base>/models/<name> whose model.bin is a regular file.
std::optional<std::filesystem::path> bundled_model_dir_in(std::string_view model_name,
                                                          const std::vector<std::filesystem::path>& bases);

// The catalogue's repository for a name; none without the speech engine or for an unknown name.
std::optional<std::string> model_repo(std::string_view model_name);

// <root>/models--<owner>--<name>/snapshots for a repository "<owner>/<name>".
std::filesystem::path snapshots_dir(const std::filesystem::path& root, std::string_view repo);

// The revision folder of a complete copy (one holding a regular model.bin) under root, or none. Prefers the
// revision that refs/main names, else the first in name order. Never throws.
std::optional<std::filesystem::path> cached_snapshot(const std::filesystem::path& root, std::string_view repo);

// Whether root holds a complete copy of the repository in the hub's layout. Never throws.
bool cached_under(const std::filesystem::path& root, std::string_view repo);

// model_is_local over explicit places.
bool model_is_local_in(std::string_view model_name, const std::vector<std::filesystem::path>& bases,
                       const std::filesystem::path& models_folder);

// Writes "[transcribe] " + msg + "\n" to standard error in one write, then flushes it.
void vlog(std::string_view msg);

}  // namespace kvr::transcription::detail
