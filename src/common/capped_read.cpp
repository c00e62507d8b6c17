#include "common/capped_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "common/scoped_fd.h"
#include "common/text_forms.h"

namespace kvr::capped_read {

std::string cap_text(std::uintmax_t cap) {
    if (cap >= MIB && cap % MIB == 0) return std::to_string(cap / MIB) + " MiB";
    return std::to_string(cap) + " bytes";
}

FileTooLargeError::FileTooLargeError(const std::filesystem::path& path, const FileKind& kind)
    : InvalidValueError(text_forms::quoted(path.string()) + " is larger than " + cap_text(kind.cap) + ", the most a " +
                        std::string(kind.name) + " may hold"),
      path_(path) {}

NotAFileError::NotAFileError(const std::filesystem::path& path, const file_opening::OpenForReadingError& refusal)
    : std::filesystem::filesystem_error(
          refusal.what(), path,
          std::error_code(std::string_view(refusal.what()) == file_opening::FOLDER ? EISDIR : EINVAL,
                          std::generic_category())),
      reason_(refusal.what()) {}

std::string read_file(const std::filesystem::path& path, const FileKind& kind, file_opening::Pipes pipes) {
    ScopedFd f;
    try {
        f.fd = file_opening::open_for_reading(path, pipes);
    } catch (const file_opening::OpenForReadingError& e) {
        if (e.error != 0) throw_path_error("cannot open file", path, e.error);
        throw NotAFileError(path, e);
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) throw_path_error("cannot read file", path, errno);
    const bool regular = S_ISREG(st.st_mode);
    if (regular && static_cast<std::uintmax_t>(st.st_size) > kind.cap) throw FileTooLargeError(path, kind);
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
        // A pipe has no size to check first, and a regular file may grow while it is read.
        if (data.size() + static_cast<std::size_t>(got) > kind.cap) throw FileTooLargeError(path, kind);
        data.append(buf, static_cast<std::size_t>(got));
    }
    return data;
}

}  // namespace kvr::capped_read
