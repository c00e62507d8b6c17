#pragma once
// The RIFF/WAVE chunk walk and the iXML text of the channel names, shared by the reader and the writer and
// reachable from tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::wav_metadata {

// One top-level chunk: its id, the absolute offset of its payload and the payload size as stored (not
// compared with the data length; consumers clamp).
struct ChunkRef {
    std::array<char, 4> id{};
    std::size_t payload_start = 0;
    std::uint32_t size = 0;

    std::string_view id_view() const { return {id.data(), id.size()}; }
};

// The chunk walk over a whole file held in memory, lazy: next() yields the chunks in file order and ends when
// fewer than 8 bytes remain after the position. The constructor throws InvalidValueError("not a RIFF/WAVE
// file") when `data` does not start with "RIFF", 4 bytes, "WAVE". `data` must outlive the walk.
class _iter_chunks {
public:
    explicit _iter_chunks(std::string_view data);
    std::optional<ChunkRef> next();

private:
    std::string_view data_;
    std::size_t position_ = 12;
};

// The largest iXML chunk read, in bytes: an iXML document naming 1024 tracks takes about 130 KiB, and the text
// a chunk becomes while it is parsed (about three times its bytes) stays far below the recording's own memory.
// A larger chunk gives no names and is not read.
inline constexpr std::uint64_t MAX_IXML_BYTES = std::uint64_t{16} << 20;

// Indexes above this make a track unusable: a crafted index must not build a list of billions of names.
inline constexpr long long MAX_TRACK_INDEX = 65535;

// Documents nested deeper than this give no names (an iXML document nests a few levels); it bounds the
// parser's memory on hostile input.
inline constexpr int MAX_XML_DEPTH = 1000;

// The channel names of one iXML payload (trailing zero bytes allowed), as read_channel_names gives them.
std::optional<std::vector<std::string>> _names_from_ixml(std::string_view payload);

// The XML text the writer stores for `names` (lines joined by "\n", no final line feed).
std::string _ixml_text(const std::vector<std::string>& names);

// The whole rewritten file for `data` with the iXML chunk of `names`; throws as write_channel_names.
std::string _rewritten(std::string_view data, const std::vector<std::string>& names);

}  // namespace kvr::wav_metadata
