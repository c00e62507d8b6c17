#pragma once
// Opening a path that comes from outside (a command line, a drop, a dialog) for reading without ever waiting on
// it: a FIFO is opened without blocking and taken only when a program writes to it or has written to it;
// folders, devices and sockets are refused before they are opened, so a read can neither hang on a name nor
// run without end on a device. Thread rules: a plain function; any thread may call it.
#include <filesystem>
#include <optional>
#include <string>

#include "common/errors.h"

namespace kvr::file_opening {

// A path that cannot be opened for reading. what() is the reason alone (no path): one of the texts below, or
// the system's text for the failed call ("No such file or directory"); `error` is errno's value, 0 for a
// refusal of the file's kind.
class OpenForReadingError : public UserError {
public:
    OpenForReadingError(const std::string& reason, int error) : UserError(reason), error(error) {}
    int error;
};

inline constexpr const char* FOLDER = "it is a folder";
inline constexpr const char* PIPE_REFUSED = "it is a pipe (FIFO), not a file";
inline constexpr const char* PIPE_WITHOUT_WRITER = "it is a pipe (FIFO) that no program writes to";
inline constexpr const char* SPECIAL_FILE = "it is a device or a socket, not a file";

enum class Pipes { refused, accepted };

// A descriptor open for reading on `path` (blocking reads, close-on-exec; the caller closes it): a regular
// file or, when pipes are accepted, a pipe or FIFO that holds data or that a program holds open for writing.
// Throws OpenForReadingError.
int open_for_reading(const std::filesystem::path& path, Pipes pipes);

// Whether `path` (links followed) is an unnamed pipe, such as a program's standard input fed by another
// program: unlike a named FIFO, one whose writer is gone never gets another. False where that cannot be told.
bool is_anonymous_pipe(const std::filesystem::path& path);

// For a caller whose library opens the path itself: PIPE_REFUSED for a FIFO, SPECIAL_FILE for a device or a
// socket (the path's kind, links followed, read without opening it); none for anything else, a missing path
// included.
std::optional<std::string> special_file_reason(const std::filesystem::path& path);

}  // namespace kvr::file_opening
