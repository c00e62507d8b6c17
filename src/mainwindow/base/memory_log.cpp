#include "mainwindow/base/memory_log.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "common/diagnostics.h"
#include "common/errors.h"

namespace kvr::gui {

namespace {

std::string mebibytes(double bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", bytes / 1048576.0);
    return text;
}

}  // namespace

std::string memory_line(std::optional<std::uint64_t> rss_bytes, const MemoryCounts& counts) {
    const std::string rss = rss_bytes ? mebibytes(static_cast<double>(*rss_bytes)) + "M" : "n/a";
    return "[mem] rss=" + rss + " files=" + std::to_string(counts.files) +
           " audio=" + mebibytes(static_cast<double>(counts.audio_bytes)) +
           "M proc_cache=" + std::to_string(counts.cache_entries) +
           " cache_bytes=" + mebibytes(static_cast<double>(counts.cache_bytes)) +
           "M partial=" + mebibytes(static_cast<double>(counts.partial_bytes)) + "M";
}

std::optional<std::uint64_t> resident_set_bytes(const std::filesystem::path& statm) {
    std::ifstream in(statm);
    std::uint64_t size_pages = 0, resident_pages = 0;
    if (!(in >> size_pages >> resident_pages)) return std::nullopt;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return std::nullopt;
    return resident_pages * static_cast<std::uint64_t>(page);
}

void log_memory_snapshot(const std::function<MemoryCounts()>& count,
                         const std::function<std::optional<std::uint64_t>()>& rss) {
    try {
        const MemoryCounts counts = count();
        std::optional<std::uint64_t> rss_bytes;
        try {
            rss_bytes = rss();
        } catch (...) {
            rss_bytes.reset();
        }
        diagnostic(memory_line(rss_bytes, counts));
    } catch (const std::exception& e) {
        diagnostic("[mem] snapshot failed: " + exception_type_name(e) + ": " + e.what());
    } catch (...) {
        diagnostic("[mem] snapshot failed: unknown: ");
    }
}

}  // namespace kvr::gui
