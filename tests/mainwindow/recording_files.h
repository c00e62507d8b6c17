#pragma once
// Recording fixtures of the file-registry tests.
#include <fstream>
#include <string>

#include "support/wav_files.h"

namespace kvr::test {

// A 10 s mono FLAC whose audio frames after the first quarter of the file are overwritten with garbage: the
// header reads, the samples do not.
inline void write_corrupt_flac(const std::string& path) {
    write_audio(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000, ramp_frames(1, 480000));
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0, std::ios::end);
    const std::streamoff size = f.tellp();
    f.seekp(size / 4);
    for (std::streamoff i = size / 4; i < size; ++i) f.put(static_cast<char>((i * 7919) & 0xFF));
}

}  // namespace kvr::test
