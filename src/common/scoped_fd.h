#pragma once
// A POSIX file descriptor closed when its holder leaves scope, and the filesystem error a failed call on a path
// throws. Plain values; any thread.
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace kvr {

struct ScopedFd {
    int fd = -1;
    ScopedFd() = default;
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    ~ScopedFd() {
        if (fd >= 0) ::close(fd);
    }
};

// Throws std::filesystem::filesystem_error(`what`, `path`) carrying errno value `err`.
[[noreturn]] inline void throw_path_error(const char* what, const std::filesystem::path& path, int err) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(err, std::generic_category()));
}

}  // namespace kvr
