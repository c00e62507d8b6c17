#pragma once
// Recordings made hostile or odd byte by byte, shared by the console program's and the window's tests so that
// both programs meet the same files: headers claiming more frames than the file holds, impossible rates and
// channel counts, FLAC of unknown length, empty files and data chunks shorter than one frame. Written with
// libsndfile (a suite that includes this links sndfile itself).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wav_files.h"

namespace kvr::test {

// Deterministic noise, so that compressed files stay about as large as their audio.
inline std::vector<float> noise_frames(int channels, int frames) {
    std::vector<float> data(static_cast<std::size_t>(frames) * channels);
    std::uint32_t state = 12345;
    for (float& v : data) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<std::int32_t>(state >> 8) % 16000) / 32768.0f;
    }
    return data;
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a file written by libsndfile in `format`; `scratch` is a path it may use and removes.
inline std::string encoded(const std::string& scratch, int format, int channels, int sr,
                           const std::vector<float>& data) {
    write_audio(scratch, format, channels, sr, data);
    std::string bytes = slurp(scratch);
    std::filesystem::remove(scratch);
    return bytes;
}

inline void put_le(std::string& bytes, std::size_t at, std::uint64_t v, int width) {
    for (int k = 0; k < width; ++k) bytes.at(at + k) = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A FLAC whose STREAMINFO block (always the first, right after "fLaC" and its block header) counts `total`
// samples per channel (36 bits; 0 means unknown).
inline std::string flac_claiming(std::string bytes, std::uint64_t total) {
    EXPECT_EQ(bytes.substr(0, 4), "fLaC");
    bytes.at(21) = static_cast<char>((static_cast<unsigned char>(bytes.at(21)) & 0xF0) | ((total >> 32) & 0x0F));
    for (int k = 0; k < 4; ++k) bytes.at(22 + k) = static_cast<char>((total >> (8 * (3 - k))) & 0xFF);
    return bytes;
}

// A valid FLAC without audio: the metadata blocks of `bytes` alone, its STREAMINFO counting 0 samples (what an
// encoder given no sample writes).
inline std::string flac_without_frames(const std::string& bytes) {
    std::size_t at = 4;
    for (bool last = false; !last && at + 4 <= bytes.size();) {
        const auto header = static_cast<unsigned char>(bytes[at]);
        last = (header & 0x80) != 0;
        const std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
                                   (static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
                                   static_cast<unsigned char>(bytes[at + 3]);
        at += 4 + length;
    }
    return flac_claiming(bytes.substr(0, at), 0);
}

// A WAV of `data` in 16-bit PCM whose fields are then changed by `edit` (offsets into the bytes; the data
// chunk's size field sits at bytes.find("data") + 4, the rate at 24, the channel count at 22).
template <class Edit>
std::string wav_edited(const std::string& scratch, int channels, int sr, const std::vector<float>& data, Edit edit) {
    std::string bytes = encoded(scratch, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, sr, data);
    EXPECT_EQ(bytes.substr(12, 4), "fmt ");
    edit(bytes);
    return bytes;
}

}  // namespace kvr::test
