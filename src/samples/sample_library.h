#pragma once
// The sample library: the release's manifest of published demonstration recordings, their content-stamped
// names (every key carries its file's SHA-256 before the final extension), the per-user download cache and its
// index. Plain blocking functions without state of their own, no user interface and no Qt; any thread may call
// them. The only shared state is the cache index file, whose writes are serialised inside this module.
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstddef>
#include <exception>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/errors.h"

namespace kvr::sample_library {

// File name of the manifest shipped beside the GUI program.
inline constexpr std::string_view MANIFEST_NAME = "sample_audio.manifest.json";
// The one accepted value of the manifest's "format_version".
inline constexpr int MANIFEST_FORMAT_VERSION = 1;
// Key prefix (a folder of the published tree) of the echo-reference playback clips.
inline constexpr std::string_view AEC_PLAYBACK_PREFIX = "aec_playback/";
// Address of the store folder holding the published tree: "https://<host>/.../sample_audio/", a setting of
// the build (CMake cache variable KVR_SAMPLES_BASE_URL). The default host lies under the reserved ".invalid"
// domain, so an unconfigured build never reaches anybody's server.
extern const std::string_view DEFAULT_BASE_URL;
// File name of the cache index at the root of the cache folder.
inline constexpr std::string_view INDEX_NAME = ".cache_index.json";

// One manifest entry: an immutable value. `path` is the key exactly as the manifest lists it (token
// included); `sha256` the 64 lower-case hex digits of the token in its last component.
class RemoteSample {
public:
    RemoteSample(std::string path, std::string sha256) : path_(std::move(path)), sha256_(std::move(sha256)) {}
    const std::string& path() const { return path_; }
    const std::string& sha256() const { return sha256_; }
    bool operator==(const RemoteSample&) const = default;

private:
    std::string path_;
    std::string sha256_;
};

// The parsed manifest: key -> entry, in the order of the manifest's "files" (a key listed twice keeps its
// first place).
using Manifest = nlohmann::ordered_map<std::string, RemoteSample>;

// The cache index as read: cache-relative path -> record (a JSON object with a string "sha256", an integer
// "bytes" and whatever further members the file held). The caller's own snapshot.
using CacheIndex = std::map<std::string, nlohmann::ordered_json>;

// ---- Content-stamped names (pure text functions)

// The name with its content token (".", 64 lower-case hex digits, right before the final extension) removed;
// a name without one comes back unchanged: Kit.<T>.flac -> Kit.flac.
std::string strip_hash_token(std::string_view name);
// The 64 digits of the name's content token, or none.
std::optional<std::string> hash_token_of(std::string_view name);
// The name with `sha256` inserted before its final extension (appended when it has none), unchecked.
std::string stamped_name(std::string_view name, std::string_view sha256);
// Where a key's file lies in the cache: the key with the token removed from its last component only, "/"
// between folders.
std::string cache_rel_path(std::string_view remote_path);

// ---- The manifest

// The manifest file: beside the executable in a shipped build, else at the root of the source checkout;
// none when neither exists as a regular file. Creates and logs nothing.
std::optional<std::filesystem::path> manifest_path();
// The manifest's entries. Throws InvalidValueError (kvr/common/errors.h) with the reason when the text is not
// JSON, its root is no object, its "format_version" is not 1, "files" is no array, or an element is not a
// safe, stamped key; nothing of a refused manifest is returned.
Manifest parse_manifest(std::string_view text);
// The shipped manifest read afresh; empty when there is none (an info line) or it is unusable (one warning
// "ignoring unusable <path>: <reason>" on the "sample_library" logger). Never throws.
Manifest load_manifest();

// ---- The cache and its index

// user_data_dir() / "sample_audio": computed afresh, neither created nor checked.
std::filesystem::path cache_dir();
// The index of `cache`; empty when the file is missing, unreadable, not UTF-8 (a byte-order mark included),
// not JSON or not an object. Malformed records are dropped silently. Never throws; takes no lock.
CacheIndex load_index(const std::filesystem::path& cache);
// Whether the cache holds a current copy of `entry`: `index` records the entry's hash (exact text) for its
// cache-relative path and the file there has the recorded size. One file-status query: the file is never
// opened, and no lock is taken.
bool is_cached(const RemoteSample& entry, const std::filesystem::path& cache, const CacheIndex& index);

// ---- Transfers into the cache (blocking; run them off the GUI thread)

// A transfer into the cache failed. what() is the whole message. `not_found` is true when the store no longer
// holds what the manifest names (HTTP 404, or content that does not match its token); `cause` is the
// underlying error, when there is one.
// `reason` tells the failures a user acts on differently apart: the store could not be reached (no network, a
// name that does not resolve, a refused connection, a failed TLS exchange), the transfer broke off or stalled
// once it had begun, the store answered with an HTTP failure other than 404, it no longer holds the file (404), or
// what came did not match its SHA-256; anything else (the cache folder, a size limit) is Other.
class SampleDownloadError : public UserError {
public:
    enum class Reason { Other, Unreachable, Interrupted, Refused, NotFound, Damaged };
    explicit SampleDownloadError(const std::string& message, bool not_found = false, std::exception_ptr cause = nullptr,
                                 Reason reason = Reason::Other)
        : UserError(message), not_found_(not_found), cause_(std::move(cause)), reason_(reason) {}
    bool not_found() const { return not_found_; }
    const std::exception_ptr& cause() const { return cause_; }
    Reason reason() const { return reason_; }

private:
    bool not_found_;
    std::exception_ptr cause_;
    Reason reason_;
};

// A transfer stopped because its cancel flag was set. Not a kind of SampleDownloadError; what() is empty.
class SampleDownloadCancelled : public UserError {
public:
    SampleDownloadCancelled() : UserError("") {}
};

// Called on the transferring thread with the byte count of each chunk just written (1 to 262144).
using ProgressCallback = std::function<void(std::int64_t)>;
// Set by another thread to stop a transfer; tested before each chunk.
using CancelFlag = std::atomic<bool>;

// Fetches `entry` over HTTPS from `base_url` (none: DEFAULT_BASE_URL) into `cache` at its cache-relative path,
// verifying its SHA-256 while it streams into "<dest>.part", which is renamed over the destination only when
// it matches; then records it in the index. Returns the destination. A "<dest>.part" left by an earlier attempt
// that was killed is removed first. Throws SampleDownloadError (a base URL that is not "https://", an HTTP
// error status, a failed exchange or part file, a file larger than a sample may be (2 GiB), an integrity
// failure) or SampleDownloadCancelled, after removing the part file; other failures (folders, rename, index, an
// exception from `progress_cb`) pass unchanged.
std::filesystem::path download(const RemoteSample& entry, const std::filesystem::path& cache,
                               const std::optional<std::string>& base_url = std::nullopt,
                               const ProgressCallback& progress_cb = {}, const CancelFlag* cancel = nullptr);

// The entry's size as the store reports it in a HEAD response's Content-Length; none when the header is
// absent or no integer, the base URL is not "https://", or the exchange fails (TLS, an error status, `timeout`
// seconds passing, `cancel` set while it waits).
std::optional<std::int64_t> content_length(const RemoteSample& entry,
                                           const std::optional<std::string>& base_url = std::nullopt,
                                           std::optional<double> timeout = std::nullopt,
                                           const CancelFlag* cancel = nullptr);

// download's contract with a local file as the source: copied in chunks through "<dest>.part" with the same
// verification, rename and record. Raises SampleDownloadError "could not copy <source>: <error>" for a
// file error and "<source> does not match <key>" for other content (not_found false in both).
std::filesystem::path adopt(const std::filesystem::path& source, const RemoteSample& entry,
                            const std::filesystem::path& cache, const ProgressCallback& progress_cb = {},
                            const CancelFlag* cancel = nullptr);

}  // namespace kvr::sample_library

template <>
struct std::hash<kvr::sample_library::RemoteSample> {
    std::size_t operator()(const kvr::sample_library::RemoteSample& sample) const noexcept {
        const std::size_t h = std::hash<std::string>{}(sample.path());
        return h ^ (std::hash<std::string>{}(sample.sha256()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
