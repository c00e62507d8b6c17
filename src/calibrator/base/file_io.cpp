// Whole-file reads and replace-by-rename writes.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "calibrator/base/file_io_internal.h"
#include "common/signal_cleanup.h"
#include "common/stale_files.h"

namespace kvr::calibrator {
namespace fs = std::filesystem;

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<std::string> read_capped_file(const fs::path& path, const capped_read::FileKind& kind) {
    try {
        return capped_read::read_file(path, kind);
    } catch (const fs::filesystem_error&) {
        return std::nullopt;
    }
}

namespace {

// The process that wrote `entry` when it is a temporary file "<name>.tmp-<pid>-<n>" of target `name`.
std::optional<long long> temporary_writer(const std::string& entry, const std::string& name) {
    const std::string head = name + ".tmp-";
    if (!entry.starts_with(head)) return std::nullopt;
    const std::string_view rest = std::string_view(entry).substr(head.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view n = rest.substr(dash + 1);
    if (n.empty() || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return stale_files::pid_from_text(rest.substr(0, dash));
}

// A new temporary file "<target>.tmp-<pid>-<n>" beside `target`, created exclusively (never through an
// existing name or link) with the mode a plainly created file gets, and removed by a signal ending the process
// from before it exists until `cleanup` is reset. Returns its descriptor and sets `name`.
int create_temporary(const fs::path& target, std::string& name,
                     std::optional<signal_cleanup::RemoveOnSignal>& cleanup) {
    static std::atomic<unsigned> counter{0};
    // What a killed writer of the same target left can never be finished.
    const std::string target_name = target.filename().string();
    stale_files::remove_left_by_ended_writers(
        target.parent_path().empty() ? fs::path(".") : target.parent_path(),
        [&](const std::string& entry) { return temporary_writer(entry, target_name); }, stale_files::Kind::files);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = (target.parent_path() /
                (target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                   .string();
        cleanup.emplace(name);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::fchmod(fd, 0644);  // as a plainly created file would be, whatever the umask
            return fd;
        }
        const int error = errno;
        cleanup.reset();
        if (error != EEXIST) throw std::system_error(error, std::generic_category(), "cannot write " + target.string());
    }
    throw std::system_error(EEXIST, std::generic_category(), "cannot write " + target.string());
}

}  // namespace

void write_atomically(const fs::path& target, const std::string& bytes) {
    std::string pattern;
    std::optional<signal_cleanup::RemoveOnSignal> cleanup;
    const int fd = create_temporary(target, pattern, cleanup);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    int error = ok ? 0 : (errno != 0 ? errno : EIO);
    ::close(fd);
    std::error_code ec;
    if (ok) {
        fs::rename(pattern, target, ec);
        error = ec.value();
    }
    if (error != 0) {
        std::error_code ignored;
        fs::remove(pattern, ignored);
        throw std::system_error(error, std::generic_category(), "cannot write " + target.string());
    }
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot create a temporary folder");
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace kvr::calibrator
