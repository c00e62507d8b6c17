#pragma once
// The user's folders and the program's own: where a chooser opens and where results made from a recording go.
// The program's own folders (its installation, the source tree of a program run from the build tree, its per-user
// data with the sample cache) are never offered: an installed program's folders may be read-only, and what the
// user makes belongs with the user's files. Pure functions of the file system; any thread.
#include <filesystem>
#include <vector>

namespace kvr::gui {

// The program's own folders: the bundle folder, the source tree (a program run from the build tree) and the
// per-user data folder.
std::vector<std::filesystem::path> program_folders();
// The user's documents folder, else the home folder.
std::filesystem::path documents_folder();

// `dir` exists, this process may write into it, and it lies in none of `own`.
bool is_users_folder(const std::filesystem::path& dir, const std::vector<std::filesystem::path>& own);

// Where a chooser about a recording in `recording_dir` (empty: none) opens: that folder when it is the user's,
// else `last_dir` while it exists and lies in none of `own`, else `documents`.
std::filesystem::path chooser_start_folder(const std::filesystem::path& recording_dir,
                                           const std::filesystem::path& last_dir,
                                           const std::vector<std::filesystem::path>& own,
                                           const std::filesystem::path& documents);

// Where results made from a recording in `recording_dir` go: beside it when it is the user's, else the
// program's folder in `documents` ("Kelvarinth Vantrel Interface").
std::filesystem::path results_folder(const std::filesystem::path& recording_dir,
                                     const std::vector<std::filesystem::path>& own,
                                     const std::filesystem::path& documents);

}  // namespace kvr::gui
