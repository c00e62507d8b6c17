#pragma once
// The frame-rate fields of a finished AVI file and the count of its video frames, read from its RIFF
// structure without decoding a frame, and the rewrite of those fields in place. The take writer restamps its
// MJPG video with them: MJPG frames are coded independently, so only the headers carry the rate.
// Plain functions without state; any thread, one file at a time. Malformed files throw InvalidValueError.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace kvr::doa_take {

// Where the rate lives in a file, and what it says now. Offsets are of the chunks' data (after id and size).
struct AviLayout {
    std::uint64_t avih_data = 0;             // main header: dwMicroSecPerFrame at +0, dwMaxBytesPerSec at +4
    std::uint64_t strh_data = 0;             // the video stream's header: dwScale at +20, dwRate at +24
    std::optional<std::uint64_t> vprp_data;  // OpenDML video properties: dwVerticalRefreshRate at +8
    std::uint32_t micro_sec_per_frame = 0;
    std::uint32_t max_bytes_per_sec = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t handler = 0;       // the stream header's fccHandler
    std::uint32_t compression = 0;   // the stream format's biCompression (0 when there is no strf)
    int video_stream = -1;           // index of the first video stream
    std::uint64_t video_frames = 0;  // its frame chunks in every movi list (RIFF AVI and AVIX)
    // True when the video stream is MJPG (by its handler or its compression).
    bool is_mjpg() const;
};

// Reads the layout of the AVI file in `in` (positioned anywhere; seeks from its start).
AviLayout read_avi_layout(std::istream& in);

// dwScale and dwRate for `fps` as the video library stamps them: the scale is the smallest power of ten
// (1 to 10^6) that brings dwRate / dwScale within 0.001 of `fps`. `fps` must be above 0.
std::pair<std::uint32_t, std::uint32_t> avi_rate_fraction(double fps);

// The bytes of a file from its first rate field to its last (all inside the header list, a few KiB at most).
struct AviRateRegion {
    std::uint64_t offset = 0;
    std::string bytes;
};

// Reads the region of `file` that holds the rate fields of `layout`.
AviRateRegion read_rate_region(std::istream& file, const AviLayout& layout);

// `region` with the rate `fps` written into it: dwScale and dwRate, the microseconds per frame, the bytes per
// second scaled by the change of rate, and the refresh rate of vprp when there is one. Nothing else changes.
AviRateRegion with_rate(AviRateRegion region, const AviLayout& layout, double fps);

// Writes `region` at its offset in one write and flushes. Throws std::system_error when that fails.
void write_rate_region(std::ostream& file, const AviRateRegion& region);

// The three steps above on the file at `path`.
void write_avi_rate(const std::filesystem::path& path, const AviLayout& layout, double fps);

}  // namespace kvr::doa_take
