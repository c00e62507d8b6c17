#pragma once
// The header records, chunk framing and PCM conversion of the AVI writer, reachable from tests.
#include "audio/avi_writer.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kvr::avi_writer {

using Bytes = std::vector<unsigned char>;

inline constexpr std::uint32_t AVI_FLAG_HAS_INDEX = 0x10;
inline constexpr std::uint32_t AVI_INDEX_FLAG_KEYFRAME = 0x10;
inline constexpr const char* VIDEO_CKID = "00dc";
inline constexpr const char* AUDIO_CKID = "01wb";

// Payloads of the header records from the writer's current fields, with the values a file gets when opened.
Bytes _avih(const AviWriter& writer);
Bytes _video_strh(const AviWriter& writer);
Bytes _video_strf(const AviWriter& writer);
Bytes _audio_strh(const AviWriter& writer);
Bytes _audio_strf(const AviWriter& writer);

// id + size + payload + a zero pad byte after an odd payload.
Bytes _chunk(std::string_view fourcc, const Bytes& payload);

// Interleaved little-endian PCM of `audio` (clipped to [-1, 1], NaN written as 0) for a stream of `channels`
// channels of `bits` bits. Throws InvalidValueError for a channel-count mismatch or a width other than 16/32.
Bytes _pcm_bytes(const dsp::AudioView& audio, int channels, int bits);

struct AviWriterInternals {
    static const std::vector<IndexEntry>& index(const AviWriter& writer) { return writer.index_; }
    // The end of the file as written so far (buffered bytes included).
    static std::uint64_t position(const AviWriter& writer) { return writer.position_; }
    // The largest size or offset a chunk may reach (4294967295 in use; lowered by tests to force the refusal
    // of add_frame or a failed finish without writing gigabytes).
    static void set_size_limit(AviWriter& writer, std::uint64_t limit) { writer.size_limit_ = limit; }
};

}  // namespace kvr::avi_writer
