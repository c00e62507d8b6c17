#include "common/file_opening.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/statfs.h>
#endif

#include <cerrno>
#include <cstring>

namespace kvr::file_opening {

#ifndef _WIN32
namespace {

[[noreturn]] void fail(int error) { throw OpenForReadingError(std::strerror(error), error); }

// Refuses what is not a regular file (or an accepted pipe), by its mode.
void check_kind(mode_t mode, Pipes pipes) {
    if (S_ISREG(mode)) return;
    if (S_ISDIR(mode)) throw OpenForReadingError(FOLDER, 0);
    if (S_ISFIFO(mode)) {
        if (pipes == Pipes::accepted) return;
        throw OpenForReadingError(PIPE_REFUSED, 0);
    }
    throw OpenForReadingError(SPECIAL_FILE, 0);
}

// Whether the pipe open (without blocking) on `fd` will ever give data: it holds some, or a program holds it
// open for writing. tee() copies from the pipe without taking anything out of it: it answers EOF (0) only when
// the pipe is empty and has no writer. Where it cannot tell, the pipe is taken.
bool pipe_has_writer_or_data(int fd) {
#ifdef __linux__
    int scratch[2];
    if (::pipe2(scratch, O_NONBLOCK | O_CLOEXEC) != 0) return true;
    const ssize_t copied = ::tee(fd, scratch[1], 1, SPLICE_F_NONBLOCK);
    ::close(scratch[0]);
    ::close(scratch[1]);
    return copied != 0;
#else
    (void)fd;
    return true;
#endif
}

}  // namespace

int open_for_reading(const std::filesystem::path& path, Pipes pipes) {
    // The kind is checked before the open as well as after it: opening a device can itself act on it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) fail(errno);
    check_kind(st.st_mode, pipes);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno);
    try {
        if (::fstat(fd, &st) != 0) fail(errno);
        check_kind(st.st_mode, pipes);
        if (S_ISFIFO(st.st_mode) && !pipe_has_writer_or_data(fd)) throw OpenForReadingError(PIPE_WITHOUT_WRITER, 0);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

bool is_anonymous_pipe(const std::filesystem::path& path) {
#ifdef __linux__
    constexpr long PIPEFS_MAGIC_NUMBER = 0x50495045;  // the kernel's pipe file system ("PIPE")
    struct statfs fs {};
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) && ::statfs(path.c_str(), &fs) == 0 &&
           static_cast<long>(fs.f_type) == PIPEFS_MAGIC_NUMBER;
#else
    (void)path;
    return false;
#endif
}

std::optional<std::string> special_file_reason(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return std::nullopt;
    return S_ISFIFO(st.st_mode) ? PIPE_REFUSED : SPECIAL_FILE;
}
#else
int open_for_reading(const std::filesystem::path&, Pipes) { throw OpenForReadingError(std::strerror(ENOSYS), ENOSYS); }
std::optional<std::string> special_file_reason(const std::filesystem::path&) { return std::nullopt; }
bool is_anonymous_pipe(const std::filesystem::path&) { return false; }
#endif

}  // namespace kvr::file_opening
