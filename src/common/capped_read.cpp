#include "common/capped_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/scoped_fd.h"
#include "common/text_forms.h"

namespace kvr::capped_read {

std::string cap_text(std::uintmax_t cap) {
    if (cap >= MIB && cap % MIB == 0) return std::to_string(cap / MIB) + " MiB";
    return std::to_string(cap) + " bytes";
}

FileTooLargeError::FileTooLargeError(const std::filesystem::path& path, const FileKind& kind)
    : InvalidValueError(text_forms::quoted(path.string()) + " is larger than " + cap_text(kind.cap) +
                        ", the most a " + std::string(kind.name) + " may hold"),
      path_(path) {}

std::string read_file(const std::filesystem::path& path, const FileKind& kind, Streams streams) {
    ScopedFd f;
    // O_NONBLOCK: opening a FIFO must not wait for a writer. It is cleared once open, so a pipe with a
    // writer is read to its end; a FIFO without one reads as empty.
    do {
        f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (f.fd < 0 && errno == EINTR);
    if (f.fd < 0) throw_path_error("cannot open file", path, errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) throw_path_error("cannot read file", path, errno);
    if (S_ISDIR(st.st_mode)) throw_path_error("cannot read file", path, EISDIR);
    const bool regular = S_ISREG(st.st_mode);
    if (!regular && streams == Streams::refuse) throw_path_error("not a regular file", path, EINVAL);
    if (regular && static_cast<std::uintmax_t>(st.st_size) > kind.cap) throw FileTooLargeError(path, kind);
    const int flags = ::fcntl(f.fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);
    std::string data;
    if (regular) data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t got = ::read(f.fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw_path_error("cannot read file", path, errno);
        }
        if (got == 0) break;
        // A stream has no size to check first, and a regular file may grow while it is read.
        if (data.size() + static_cast<std::size_t>(got) > kind.cap) throw FileTooLargeError(path, kind);
        data.append(buf, static_cast<std::size_t>(got));
    }
    return data;
}

}  // namespace kvr::capped_read
