#pragma once
// Audio files for tests, written with libsndfile (a suite that includes this links sndfile itself).
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstddef>
#include <string>
#include <vector>

#include "common/sound_files/sound_file_open.h"

namespace kvr::test {

// Writes interleaved `data` (frames x channels) in libsndfile's `format` (e.g. SF_FORMAT_FLAC | SF_FORMAT_PCM_16).
inline void write_audio(const std::string& path, int format, int channels, int sr, const std::vector<float>& data) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sr;
    info.format = format;
    const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info);
    SNDFILE* f = opened.file;
    ASSERT_NE(f, nullptr) << opened.text;
    sf_writef_float(f, data.data(), static_cast<sf_count_t>(data.size() / static_cast<std::size_t>(channels)));
    sf_close(f);
}

// `frames` frames of `channels` channels: channel c of frame f holds a small ramp distinct per channel.
inline std::vector<float> ramp_frames(int channels, int frames) {
    std::vector<float> data(static_cast<std::size_t>(frames) * channels);
    for (int fr = 0; fr < frames; ++fr) {
        for (int c = 0; c < channels; ++c) {
            data[static_cast<std::size_t>(fr) * channels + c] =
                0.001f * static_cast<float>((fr * (c + 3)) % 500) - 0.25f;
        }
    }
    return data;
}

// A 16-bit PCM WAV of `frames` frames holding ramp_frames.
inline void write_wav(const std::string& path, int channels, int sr, int frames) {
    write_audio(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, sr, ramp_frames(channels, frames));
}

}  // namespace kvr::test
