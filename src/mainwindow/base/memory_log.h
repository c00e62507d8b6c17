#pragma once
// The once-a-minute memory line of the diagnostic log: the process's resident memory broken down by the
// structures that dominate it (loaded recordings, the render cache, partial render buffers).
// GUI thread (it reads the window's registries); no state between calls.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kvr::gui {

// What the line reports beside the resident size.
struct MemoryCounts {
    std::int64_t files = 0;           // loaded-file records whose buffer exists
    std::uint64_t audio_bytes = 0;    // bytes of those buffers
    std::int64_t cache_entries = 0;   // render-cache entries
    std::int64_t cache_bytes = 0;     // the render cache's byte total
    std::uint64_t partial_bytes = 0;  // bytes of the partial render buffers
};

// "[mem] rss=...M files=N audio=...M proc_cache=N cache_bytes=...M partial=...M" (no line end); "n/a" for an
// absent resident size.
std::string memory_line(std::optional<std::uint64_t> rss_bytes, const MemoryCounts& counts);

// Resident set size of this process: resident pages of `statm` times the page size; none when unreadable.
std::optional<std::uint64_t> resident_set_bytes(const std::filesystem::path& statm = "/proc/self/statm");

// Gathers the counts and writes the line to the diagnostics sink. A failure while counting or writing is
// written as "[mem] snapshot failed: {type}: {message}" instead; nothing escapes.
void log_memory_snapshot(const std::function<MemoryCounts()>& count,
                         const std::function<std::optional<std::uint64_t>()>& rss);

}  // namespace kvr::gui
