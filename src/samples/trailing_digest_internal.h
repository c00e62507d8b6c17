#pragma once
// The SHA-256 of a part file taken behind the thread that writes it. The writer reports how many bytes the
// file holds after each chunk; a worker thread reads those bytes back from the file and hashes them, so the
// copy never waits for the hash and the digest covers what the file holds (not what was meant to go in).
// Memory: one chunk buffer, however far the worker lags (the lagging bytes wait in the file).
// Thread rules: one owning thread calls wrote() and finish(); the worker is joined by finish() and by the
// destructor, on every path, and its failures are carried back to finish().
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "samples/sample_library_internal.h"

namespace kvr::sample_library {

class TrailingDigest {
public:
    // `part` is the writer's open stream of `part_path` (opened for update, "w+b"); it must stay open until
    // finish() returns or the object is gone.
    TrailingDigest(std::FILE* part, const std::filesystem::path& part_path);
    ~TrailingDigest();  // stops the worker after its current chunk and joins it
    TrailingDigest(const TrailingDigest&) = delete;
    TrailingDigest& operator=(const TrailingDigest&) = delete;

    // The file now holds `total` bytes written by the owner (never less than an earlier report).
    void wrote(std::int64_t total);
    // Waits until every reported byte is hashed: their hex digest, or none when the file held fewer bytes than
    // reported (it was cut short behind the writer). Throws OsError when reading the file back fails. Once only.
    std::optional<std::string> finish();

private:
    void run() noexcept;
    void hash_up_to(std::int64_t end);
    std::size_t read_at(std::int64_t offset, std::size_t size);

    const std::filesystem::path path_;
    const int fd_;                 // the writer's descriptor, read with pread (POSIX)
    std::FILE* reader_ = nullptr;  // a read stream of its own (Windows, which has no pread)
    std::vector<char> buffer_;
    Sha256 digest_;               // the worker's until it is joined
    std::int64_t hashed_ = 0;     // the worker's until it is joined
    bool cut_short_ = false;      // the worker's until it is joined
    std::exception_ptr failure_;  // the worker's until it is joined

    std::mutex lock_;
    std::condition_variable changed_;
    std::int64_t written_ = 0;  // guarded by lock_
    bool finishing_ = false;    // guarded by lock_
    std::atomic<bool> stopping_{false};
    std::thread worker_;  // last: started once everything above is set up
};

}  // namespace kvr::sample_library
