#pragma once
// Writes a float WAV clip (interleaved frames) for the tests that feed the speech stimulus or load_speech.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <vector>

#include "common/sound_files/sound_file_open.h"

namespace kvr::polar_pattern {

inline std::filesystem::path write_clip(const std::filesystem::path& path, int rate, int channels,
                                        const std::vector<double>& interleaved) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
    SNDFILE* sf = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info).file;
    EXPECT_NE(sf, nullptr) << path;
    if (!sf) return path;
    sf_writef_double(sf, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / channels));
    sf_close(sf);
    return path;
}

}  // namespace kvr::polar_pattern
