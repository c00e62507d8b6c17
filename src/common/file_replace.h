#pragma once
// Replacing a file's whole content so that a failure never leaves it half written: the bytes go to a temporary
// file in the same folder, which is flushed to disk and renamed over the target in one step. Any thread may
// call it; two writers of the same target race only on which content wins.
#include <filesystem>
#include <string_view>

namespace kvr::file_replace {

// Writes `bytes` as the new content of `target`. A target that exists must be writable by the caller and keeps
// its permission bits; a new one gets the permissions an ordinary new file gets. The folder must exist (none is
// created). Throws std::filesystem::filesystem_error naming `target` on any failure, after removing the temporary file;
// the target is then as it was.
void replace_contents(const std::filesystem::path& target, std::string_view bytes);

}  // namespace kvr::file_replace
