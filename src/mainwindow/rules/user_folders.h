#pragma once
// The user's folders and the program's own: where a chooser opens and where results made from a recording go.
// The program's own folders (its installation, the source tree of a program run from the build tree, its per-user
// data with the sample cache) are never offered: an installed program's folders may be read-only, and what the
// user makes belongs with the user's files. Pure functions of the file system; any thread.
#include <filesystem>
#include <vector>

namespace kvr::gui {

// The program's installation: the bundle folder and the source tree (a program run from the build tree).
std::vector<std::filesystem::path> installation_folders();
// The program's own folders: the installation's and the per-user data folder.
std::vector<std::filesystem::path> program_folders();
// `dir` is one of `roots` or lies below one of them.
bool lies_in(const std::filesystem::path& dir, const std::vector<std::filesystem::path>& roots);
// The user's documents folder when it exists, else the home folder (a user may have no Documents folder).
std::filesystem::path documents_folder();

// `dir` exists, this process may write into it, and it lies in none of `own`.
bool is_users_folder(const std::filesystem::path& dir, const std::vector<std::filesystem::path>& own);

// Where a chooser about a recording in `recording_dir` (empty: none) opens: that folder when it is the user's,
// else `last_dir` while it exists and lies in none of `own`, else `documents` while it exists and lies in none of
// `own`, else the home folder. Always a folder, never left empty: a chooser handed a folder that does not exist
// opens in the working folder (the installation, when the program was started there) and takes the missing
// folder's name for a file name.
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
