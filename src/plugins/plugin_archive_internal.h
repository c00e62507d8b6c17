#pragma once
// Internals of the plugin archives, shared with their tests: archive entries and member paths, the checks
// that run before anything is written, the extraction root of the process and its exit clean-up.
// Same thread rules as plugin_archive.h.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvr::plugin_archive {

// One archive member as stored: its name, whether it is a folder, whether it is a regular file (links,
// devices and pipes are neither), and its declared size in bytes when the archive states one.
struct Entry {
    std::string name;
    bool is_dir = false;
    bool is_file = false;
    std::optional<std::uint64_t> size;
};

// A relative member path: its components (no empty, "." or ".." ones).
using MemberPath = std::vector<std::string>;

// The text form of a member path: its components joined by "/".
std::string member_text(const MemberPath& path);

// An opened archive: its entries in archive order, and the extraction of every member below a folder
// (throws std::runtime_error-derived errors with the reason text; never writes outside that folder).
struct OpenedArchive {
    std::vector<Entry> entries;
    std::function<void(const std::filesystem::path& dest)> extract_all;
};

// Opens the archive bytes `data` (kept alive by the caller while the result is used) as a zip (suffix
// ".zip") or a bzip2-compressed tar (".tar.bz2"). Throws PluginError "{label}: not a zip archive ({error})"
// or "{label}: not a .tar.bz2 archive ({error})", or the size and member-count refusals of plugin_archive.h.
OpenedArchive open_archive(std::span<const std::uint8_t> data, const std::string& suffix, const std::string& label);

// The member paths of the regular-file entries, in order; the first offending entry ends the scan with
// PluginError: "{label}: refusing archive member {name} -- not a regular file" for links and special files,
// "{label}: refusing archive member {name} -- it would extract outside the plugin folder" for an absolute
// name, a ":" or a ".." component (folders are checked for the latter too).
std::vector<MemberPath> member_paths(const std::vector<Entry>& entries, const std::string& label);

// The one plugin member (first suffix of PLUGIN_SUFFIXES that any member has). Throws PluginError
// "{label}: must contain exactly one {suffix} plugin; found {count}: {paths}" or
// "{label}: contains no .kvp2 / .kvp plugin".
MemberPath pick_plugin_member(const std::vector<MemberPath>& members, const std::string& label);

// `base` when nothing exists there, else the first free "{name}-2", "{name}-3", ... beside it.
std::filesystem::path fresh_dir(const std::filesystem::path& base);

// The process's extraction root ("kvr_plugin_<pid>_<random>" in the temporary folder, private to the user),
// made on the first call, which also registers the exit clean-up and removes the roots of ended processes.
std::filesystem::path session_dir();

// The process id in the name of an extraction root "kvr_plugin_<pid>_<random>"; none for any other name.
std::optional<long long> root_owner(const std::string& name);

// The extraction root if it has been made.
std::optional<std::filesystem::path> session_root();

// The exit clean-up: closes every open native plugin whose file lies under the extraction root, then deletes
// the root. Never throws; does nothing when no root was made.
void cleanup() noexcept;

// The cap on what an archive's members may unpack to (bytes); MAX_UNPACKED_BYTES unless a test lowered it.
std::uint64_t max_unpacked_bytes();
void set_max_unpacked_bytes(std::uint64_t bytes);

// Lower-case hexadecimal SHA-256 of `data`.
std::string sha256_hex(std::span<const std::uint8_t> data);

}  // namespace kvr::plugin_archive
