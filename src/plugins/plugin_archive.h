#pragma once
// Plugin archives: a .zip or .tar.bz2 holding one plugin file (.kvp2, else .kvp, else .dll, at any depth) and
// its folder is checked whole, then unpacked into a private folder of this process, and the path of the plugin
// file inside is returned for the ordinary loaders. Extraction folders live until process exit, when the
// native plugins loaded from them are closed and the folders deleted; the root of a process killed before
// that ("kvr_plugin_<pid>_<random>") is removed by the next process that makes its own root or calls
// remove_roots_of_ended_processes.
// Thread rules: call from one thread (the GUI thread or the console program's main thread).
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvr::plugin_archive {

// The archive kinds handled, recognised by file-name suffix (compared lower-cased), in this order.
inline constexpr std::array<std::string_view, 2> ARCHIVE_SUFFIXES{".tar.bz2", ".zip"};
// Plugin files inside an archive, in order of preference.
inline constexpr std::array<std::string_view, 3> PLUGIN_SUFFIXES{".kvp2", ".kvp", ".dll"};

// The largest archive file that is read (bytes), and the most its members may unpack to (bytes, counted
// from the sizes the archive declares while it is listed, and again while writing). Larger archives are
// refused whole: "{label}: refusing archive -- the file is larger than 512 MiB", "{label}: refusing archive
// -- its members unpack to more than {bytes} bytes", "{label}: refusing archive -- it has more than 100000
// members".
inline constexpr std::uint64_t MAX_ARCHIVE_BYTES = 512ull << 20;
inline constexpr std::uint64_t MAX_UNPACKED_BYTES = 1024ull << 20;
// The most members an archive may have.
inline constexpr std::size_t MAX_MEMBERS = 100000;

// The entry of ARCHIVE_SUFFIXES the final component of `path` ends with (lower-cased), or none. The file
// need not exist.
std::optional<std::string> archive_suffix(const std::filesystem::path& path);

// True when archive_suffix gives an entry.
bool is_plugin_archive(const std::filesystem::path& path);

// Unpacks `archive` (after checking every member) into "<stem>-<first 12 hex digits of its SHA-256>" under
// this process's extraction root and returns the absolute path of its one plugin file there. The same bytes
// loaded again return the earlier extraction unless `force_reload`, which always extracts into a folder that
// did not exist before ("-2", "-3", ... appended). Nothing is written outside the extraction root; a failed
// extraction leaves no folder behind. Throws PluginError naming the archive.
std::filesystem::path extract_plugin_archive(const std::filesystem::path& archive, bool force_reload = false);

// Removes the extraction roots in the temporary folder that processes of this user left when they were killed
// (their process no longer runs); a running process's root is never touched. Never throws.
void remove_roots_of_ended_processes() noexcept;

}  // namespace kvr::plugin_archive
