#include "common/stale_files.h"

#include <algorithm>
#include <limits>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kvr::stale_files {

namespace fs = std::filesystem;

std::optional<long long> pid_from_text(std::string_view digits) {
    if (digits.empty() || digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long pid = 0;
    for (const char c : digits) pid = pid * 10 + (c - '0');
#ifndef _WIN32
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
#endif
    return pid;
}

#ifndef _WIN32
bool process_ended(long long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void remove_left_by_ended_writers(const fs::path& folder, const WriterOf& writer_of, Kind kind) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<long long> writer = writer_of(it->path().filename().string());
        if (!writer || !process_ended(*writer)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::geteuid()) continue;
        std::error_code ignored;
        if (kind == Kind::files && S_ISREG(st.st_mode)) fs::remove(it->path(), ignored);
        if (kind == Kind::folders && S_ISDIR(st.st_mode)) fs::remove_all(it->path(), ignored);
    }
}
#else
bool process_ended(long long) { return false; }
void remove_left_by_ended_writers(const fs::path&, const WriterOf&, Kind) {}
#endif

}  // namespace kvr::stale_files
