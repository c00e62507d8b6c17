#pragma once
// Little-endian byte helpers and a small RIFF reader for the media writer tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::test {

inline std::string u32le(std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}
inline std::uint32_t read_u32(std::string_view data, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
    return v;
}
inline std::int32_t read_i32(std::string_view data, std::size_t at) {
    return static_cast<std::int32_t>(read_u32(data, at));
}
inline std::int16_t read_i16(std::string_view data, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(data[at]) |
                                     (static_cast<unsigned char>(data[at + 1]) << 8));
}
// One chunk: id, size, payload (without the pad byte).
inline std::string chunk(std::string_view id, std::string_view payload) {
    std::string out = std::string(id) + u32le(static_cast<std::uint32_t>(payload.size())) + std::string(payload);
    if (payload.size() % 2 == 1) out.push_back('\0');
    return out;
}
inline std::string riff_wave(std::string_view body) {
    return "RIFF" + u32le(static_cast<std::uint32_t>(body.size() + 4)) + "WAVE" + std::string(body);
}

// The chunks of a list's contents (or of a whole RIFF form after its 12 bytes), walked as the writers lay them.
struct RiffChunk {
    std::string id;
    std::size_t payload_at;
    std::uint32_t size;
};
inline std::vector<RiffChunk> walk_chunks(std::string_view data, std::size_t begin, std::size_t end) {
    std::vector<RiffChunk> out;
    for (std::size_t at = begin; at + 8 <= end;) {
        const std::uint32_t size = read_u32(data, at + 4);
        out.push_back({std::string(data.substr(at, 4)), at + 8, size});
        at += 8 + size + (size & 1U);
    }
    return out;
}

}  // namespace kvr::test
