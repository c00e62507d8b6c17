// The digest worker behind a part file's writer.
#include "samples/trailing_digest_internal.h"

#include <algorithm>
#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kvr::sample_library {

TrailingDigest::TrailingDigest(std::FILE* part, const std::filesystem::path& part_path)
    : path_(part_path),
#if defined(_WIN32)
      fd_(-1),
#else
      fd_(::fileno(part)),
#endif
      buffer_(CHUNK_BYTES_) {
#if defined(_WIN32)
    // A second handle: reading at an offset through the writer's would move its file position.
    (void)part;
    errno = 0;
    reader_ = open_file_(path_, "rb");
    if (!reader_) throw OsError(errno ? errno : EIO, path_);
    std::setvbuf(reader_, nullptr, _IONBF, 0);
#endif
    worker_ = std::thread([this] { run(); });
}

TrailingDigest::~TrailingDigest() {
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock_);  // so the worker cannot miss the wake-up
            stopping_.store(true);
        }
        changed_.notify_one();
        worker_.join();
    }
    if (reader_) std::fclose(reader_);
}

void TrailingDigest::wrote(std::int64_t total) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        written_ = total;
    }
    changed_.notify_one();
}

std::optional<std::string> TrailingDigest::finish() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        finishing_ = true;
    }
    changed_.notify_one();
    worker_.join();
    if (failure_) std::rethrow_exception(failure_);
    if (cut_short_) return std::nullopt;
    return digest_.hex();
}

void TrailingDigest::run() noexcept {
    try {
        while (true) {
            std::int64_t end = 0;
            {
                std::unique_lock<std::mutex> hold(lock_);
                changed_.wait(hold, [this] { return stopping_.load() || finishing_ || written_ > hashed_; });
                end = written_;
                if (stopping_.load() || (finishing_ && end == hashed_)) return;
            }
            hash_up_to(end);
            if (cut_short_) return;
        }
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void TrailingDigest::hash_up_to(std::int64_t end) {
    while (hashed_ < end && !stopping_.load()) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(end - hashed_, CHUNK_BYTES_));
        const std::size_t got = read_at(hashed_, want);
        if (got == 0) {
            cut_short_ = true;
            return;
        }
        digest_.update(buffer_.data(), got);
        hashed_ += static_cast<std::int64_t>(got);
    }
}

// Reads up to `size` bytes at `offset` into the buffer (0 at the end of the file).
std::size_t TrailingDigest::read_at(std::int64_t offset, std::size_t size) {
#if defined(_WIN32)
    (void)offset;  // the stream of its own reads on from where the last read ended
    const std::size_t got = std::fread(buffer_.data(), 1, size, reader_);
    if (got == 0 && std::ferror(reader_)) throw OsError(errno ? errno : EIO, path_);
    return got;
#else
    while (true) {
        const ssize_t got = ::pread(fd_, buffer_.data(), size, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw OsError(errno, path_);
    }
#endif
}

}  // namespace kvr::sample_library
