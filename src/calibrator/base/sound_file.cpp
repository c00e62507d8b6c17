// Sound-file reading through libsndfile.
#include <sndfile.h>

#include <algorithm>

#include "calibrator/base/sound_file_internal.h"
#include "common/sound_files/sound_file_open.h"

namespace kvr::calibrator {

namespace {

struct OpenSoundFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    explicit OpenSoundFile(const std::filesystem::path& path) {
        const sound_file_open::Opened opened = sound_file_open::open(path.c_str(), SFM_READ, info);
        file = opened.file;
        if (file == nullptr) throw SoundFileError("Error opening '" + path.string() + "': " + opened.text, path);
    }
    ~OpenSoundFile() { sf_close(file); }
    OpenSoundFile(const OpenSoundFile&) = delete;
    OpenSoundFile& operator=(const OpenSoundFile&) = delete;
};

}  // namespace

SoundFileHeader read_sound_header(const std::filesystem::path& path) {
    const OpenSoundFile in(path);
    return SoundFileHeader{static_cast<Index>(in.info.frames), in.info.channels, in.info.samplerate};
}

NdArray<double> read_sound_frames(const std::filesystem::path& path, Index stop) {
    const OpenSoundFile in(path);
    const Index channels = in.info.channels;
    const Index wanted = std::clamp<Index>(static_cast<Index>(in.info.frames), 0, std::max<Index>(stop, 0));
    std::vector<double> values(static_cast<std::size_t>(wanted * channels));
    const sf_count_t got = wanted == 0 ? 0 : sf_readf_double(in.file, values.data(), wanted);
    if (got < 0 || sf_error(in.file) != SF_ERR_NO_ERROR) {
        throw SoundFileError("Error reading '" + path.string() + "': " + sf_strerror(in.file), path);
    }
    values.resize(static_cast<std::size_t>(got * channels));
    return NdArray<double>(Shape{static_cast<Index>(got), channels}, std::move(values));
}

}  // namespace kvr::calibrator
