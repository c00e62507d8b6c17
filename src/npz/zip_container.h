#pragma once
// The ZIP container of .npz files: members written deflate-compressed with fixed time stamps (1980-01-01 00:00)
// in one of two layouts, and read stored or deflated, with ZIP64 end records and extra fields. Byte-identical
// output for equal input. Failures are FormatError (npz/format_error.h). Pure functions; any thread may call them.
// The reader checks sizes before it allocates: a member is never inflated beyond the size the central directory
// declares, nor declared larger than deflate can expand its compressed bytes (about 1032:1), and every member is
// checked against its CRC-32.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::npz {

struct ZipMember {
    std::string name;
    std::string content;
};

// How the headers are laid out.
struct ZipLayout {
    std::uint16_t version = 20;             // "version made by" and "version needed to extract"
    bool zip64_local_sizes = false;         // local headers carry 0xFFFFFFFF sizes and a ZIP64 extra field
    std::uint32_t external_attributes = 0;  // of every central directory entry

    // Plain 32-bit headers (the calibrator's files).
    static ZipLayout plain() { return {}; }
    // A ZIP64 extra field (uncompressed and compressed sizes) in every local header, as the measurement export tool
    // writes them; central entries version 4.5, regular files readable and writable by their owner (the polar
    // measurement files).
    static ZipLayout zip64_local() { return {45, true, 0600u << 16}; }
};

// The most bytes the members of one archive may unpack to together: a calibration file's cap on disk, far above
// what the programs write or ship (the shipped directivity measurements unpack to under 5 MB). Deflate expands up
// to 1032:1 and members may share one compressed stream, so an archive of a few hundred KB can declare gigabytes.
inline constexpr std::uint64_t MAX_UNPACKED_BYTES = std::uint64_t{256} << 20;

// An archive of the members in order. Throws FormatError: archive_too_large for more than 65535 members, a name
// longer than 65535 bytes, or sizes and offsets past the 32-bit fields of the central directory;
// deflate_failed or zlib_unavailable when zlib fails.
std::string zip_bytes(const std::vector<ZipMember>& members, const ZipLayout& layout);

// The members of an archive in central-directory order. Throws FormatError for anything that is not a
// well-formed archive of stored or deflated, unencrypted members with matching CRC-32 (the member's name in
// the details where one is concerned), unpacks_too_large (before any member is inflated) for members declaring
// more than MAX_UNPACKED_BYTES together.
std::vector<ZipMember> read_zip(std::string_view bytes);

}  // namespace kvr::npz
