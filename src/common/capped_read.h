#pragma once
// The one way the programs read a whole file that came from outside (a plugin's or kit folder's sidecars, DoA
// and label files, transcripts, reference texts, settings, manifests, calibrations): each kind of file has a
// cap suited to it, checked against the file's size before anything is read and again while reading, so a
// pipe with no end or a file that grows is stopped at the cap. The path is opened by file_opening's rule: a
// FIFO is never waited for, and folders and devices (/dev/zero) are refused unopened. Pure apart from reading
// the file; any thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/file_opening.h"

namespace kvr::capped_read {

inline constexpr std::uintmax_t MIB = std::uintmax_t{1} << 20;

// A kind of file: what messages call it and the most bytes it may hold.
struct FileKind {
    std::string_view name;
    std::uintmax_t cap;
};

// The kinds, with caps far above any real file of the kind and far below what would strain memory.
inline constexpr FileKind MIC_ARRAY{"mic-array description", 1 * MIB};
inline constexpr FileKind KIT_CONFIGURATION{"kit configuration", 16 * MIB};
inline constexpr FileKind CAMERA_CALIBRATION{"camera calibration", 16 * MIB};
inline constexpr FileKind LABEL_FILE{"label file", 16 * MIB};
inline constexpr FileKind DOA_TAKE_SIDECAR{"take sidecar", 64 * MIB};
inline constexpr FileKind REFERENCE_TEXT{"reference text", 16 * MIB};
inline constexpr FileKind SETTINGS_FILE{"settings file", 16 * MIB};
inline constexpr FileKind SAMPLE_MANIFEST{"sample manifest", 64 * MIB};
inline constexpr FileKind CALIBRATION_FILE{"calibration file", 256 * MIB};
inline constexpr FileKind CERTIFICATE_BUNDLE{"certificate bundle", 64 * MIB};
inline constexpr FileKind WASM_MODULE{"WebAssembly module", 512 * MIB};

// The file holds more than its kind's cap. what(): "'<path>' is larger than <cap>, the most a <kind> may
// hold".
class FileTooLargeError : public InvalidValueError {
public:
    FileTooLargeError(const std::filesystem::path& path, const FileKind& kind);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The path is not one file_opening's rule opens: a folder (code EISDIR), a device or a socket, a FIFO that no
// program writes to, or any pipe where pipes are refused (code EINVAL). reason() is the rule's text ("it is a
// device or a socket, not a file").
class NotAFileError : public std::filesystem::filesystem_error {
public:
    NotAFileError(const std::filesystem::path& path, const file_opening::OpenForReadingError& refusal);
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The cap as messages write it: "1 MiB" for whole mebibytes, else "<n> bytes".
std::string cap_text(std::uintmax_t cap);

// The whole of `path`: a regular file or, when pipes are accepted, a pipe read to its end. Throws
// FileTooLargeError past the kind's cap, NotAFileError for a path of another kind, and
// std::filesystem::filesystem_error carrying the system's error code when the file cannot be opened or read.
std::string read_file(const std::filesystem::path& path, const FileKind& kind,
                      file_opening::Pipes pipes = file_opening::Pipes::accepted);

}  // namespace kvr::capped_read
