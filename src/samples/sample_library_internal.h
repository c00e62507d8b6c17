#pragma once
// Internals of the sample library, reachable from its tests: the key safety rule, store addresses, the
// manifest search with explicit places, the index writer and the lock that serialises it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "common/capped_read.h"
#include "samples/log_channel.h"
#include "samples/sample_library.h"

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

namespace kvr::sample_library {

// The "sample_library" log channel.
log_channel::LogChannel& log_();

// True when `path` is safe to join to a folder: not empty, no backslash or NUL, not starting with "/", no
// "." or ".." component (empty components ignored), no drive (its second character is not ":").
bool sane_relpath_(std::string_view path);

// `base_url` followed by the key percent-encoded as UTF-8 bytes (RFC 3986 unreserved characters and "/"
// kept, upper-case hex); nothing is inserted between them.
std::string url_for_(std::string_view base_url, std::string_view rel_path);

// The first of bundle_dir / MANIFEST_NAME (when `bundle_dir` is given) and app_root / MANIFEST_NAME that is a
// regular file (links followed), else none.
std::optional<std::filesystem::path> manifest_path_in_(const std::optional<std::filesystem::path>& bundle_dir,
                                                       const std::filesystem::path& app_root);
// The folder holding the application's own files: the executable's folder in a shipped build, the root of
// the source checkout in a development run.
std::filesystem::path application_root_();
// load_manifest for an explicit manifest file (none: no manifest found). Never throws.
Manifest load_manifest_from_(const std::optional<std::filesystem::path>& manifest_file);

// The index file's text: members sorted by code point at every level, two-space indent, ": " after names,
// non-ASCII as lower-case \u escapes (surrogate pairs above U+FFFF), "/" unescaped, no final line end; lines
// end in CR LF when `windows_line_ends`.
std::string index_text_(const CacheIndex& index, bool windows_line_ends);

// Serialises every index write of the process, whatever cache folder it names. Not recursive.
extern std::mutex index_lock_;

// Records a verified file of `n_bytes` at cache / rel_path: under index_lock_, reads the index, replaces the
// record of `rel_path` with {"bytes", "sha256"}, writes INDEX_NAME + ".part" and renames it over INDEX_NAME.
// A failure to write or rename throws OsError after the lock is released; the
// previous index stays intact. `cache` must exist.
void record_in_index_(const std::filesystem::path& cache, std::string_view rel_path, std::string_view sha256,
                      std::int64_t n_bytes);

// An operating-system error on a file; what() reads as Python's "[Errno 2] No such file or directory: '<path>'".
class OsError : public std::system_error {
public:
    OsError(int error, const std::filesystem::path& file);
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// std::fopen of a host path ("rb", "wb" or "w+b"; wide names on Windows). Sets errno on failure.
std::FILE* open_file_(const std::filesystem::path& file, const char* mode);

// The whole content of a file, at most `kind`'s cap. Throws OsError when it cannot be opened or read (a
// folder included), capped_read::FileTooLargeError past the cap.
std::string read_bytes_(const std::filesystem::path& file, const capped_read::FileKind& kind);

// ---- Transfers

// The largest chunk read, written, hashed and reported at once.
inline constexpr std::size_t CHUNK_BYTES_ = 262144;
// Seconds allowed to connect and for each wait for data (15; tests shorten it).
extern std::atomic<long> FETCH_TIMEOUT_S_;
// The most bytes one downloaded sample may have: the manifest records no sizes, so one cap for every file,
// far above any demonstration clip. A larger announced length or body stops the download (tests lower it).
inline constexpr std::int64_t DEFAULT_MAX_SAMPLE_BYTES_ = std::int64_t{2} << 30;
extern std::atomic<std::int64_t> MAX_SAMPLE_BYTES_;
// The base URL transfers use when the caller names none: DEFAULT_BASE_URL unless replaced (tests only).
std::string default_base_url_();
void set_default_base_url_(std::optional<std::string> base_url);

// SHA-256 fed in pieces; hex() ends it and gives the 64 lower-case hex digits. One thread at a time.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(const char* data, std::size_t size);
    std::string hex();

private:
    evp_md_ctx_st* ctx_;
};

// The SHA-256 of `bytes` as 64 lower-case hex digits.
std::string sha256_hex_(std::string_view bytes);

// A UTF-8 text as a path of the host, and back.
std::filesystem::path utf8_path_(std::string_view text);
std::string path_text_(const std::filesystem::path& path);

}  // namespace kvr::sample_library
