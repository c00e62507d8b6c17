#pragma once
// The file names and loaders of the licence and changelog dialogs, for their tests. GUI thread or any thread
// (the loaders only read files).
#include <QString>

#include <filesystem>
#include <utility>
#include <vector>

#include "views/dialogs/text_dialogs.h"

namespace kvr::views {

inline constexpr char LICENSES_FILENAME[] = "THIRD_PARTY_LICENSES.txt";
inline constexpr char KVBLOCK_LICENSES_FILENAME[] = "THIRD_PARTY_LICENSES_kvblock.txt";
// Below the repository root.
const std::filesystem::path& KVBLOCK_LICENSES_SOURCE();
inline constexpr char CHANGELOG_FILENAME[] = "CHANGELOG.txt";

// The whole text of the first candidate that exists, read as UTF-8 with line ends turned into "\n" (even when
// it is empty; later candidates are not looked at); empty when none exists. Throws TextFileError when that
// file cannot be read or is not valid UTF-8.
QString _read_first(const std::vector<std::filesystem::path>& candidates);

// The running program's: runtime_paths::bundle_dir() and runtime_paths::repository_root().
TextRoots _program_text_roots();

// (application licences, processing-library licences); each empty when its file is in neither place.
std::pair<QString, QString> _load_third_party_licenses(const TextRoots& roots = _program_text_roots());
QString _load_changelog(const TextRoots& roots = _program_text_roots());

}  // namespace kvr::views
