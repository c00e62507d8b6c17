#pragma once
// The sample library: the release's manifest of published demonstration recordings, their content-stamped
// names (every key carries its file's SHA-256 before the final extension), the per-user download cache and its
// index. Plain blocking functions without state of their own, no user interface and no Qt; any thread may call
// them. The only shared state is the cache index file, whose writes are serialised inside this module.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace kvr::sample_library

template <>
struct std::hash<kvr::sample_library::RemoteSample> {
    std::size_t operator()(const kvr::sample_library::RemoteSample& sample) const noexcept {
        const std::size_t h = std::hash<std::string>{}(sample.path());
        return h ^ (std::hash<std::string>{}(sample.sha256()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
