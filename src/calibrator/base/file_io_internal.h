#pragma once
// Whole-file reads and replace-by-rename writes for the calibrator's files (cache entries, calibrations).
// Thread rules: plain functions; concurrent writers of one target each leave a complete file (the last rename
// wins).
#include <filesystem>
#include <optional>
#include <string>

#include "common/capped_read.h"

namespace kvr::calibrator {

// The bytes of the file, or nothing when it cannot be opened. For the calibrator's own files (its cache).
std::optional<std::string> read_file(const std::filesystem::path& path);
// The bytes of a file from outside, or nothing when it cannot be opened or read. Throws
// capped_read::FileTooLargeError past `kind`'s cap.
std::optional<std::string> read_capped_file(const std::filesystem::path& path, const capped_read::FileKind& kind);

// Writes the bytes under a temporary name in the target's folder, flushes them to disk and renames the file over
// the target, so a reader never sees a partly written file and a failed write leaves an existing one intact.
// A signal ending the process meanwhile removes the temporary file as well (common/signal_cleanup.h), and one
// left by a process that was killed outright is removed by the next write of the same target.
// Throws std::system_error when the file cannot be written (the temporary file is removed).
void write_atomically(const std::filesystem::path& target, const std::string& bytes);

// A fresh temporary folder "<prefix>XXXXXX" under the system's temporary folder, removed with everything in it
// when the object goes, however the scope is left. Throws std::system_error when it cannot be made.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace kvr::calibrator
