#pragma once
// Reading sound files through libsndfile for the calibrator: headers, and the first frames of a file as doubles
// (libsndfile's default normalisation of integer formats). libsndfile's own failures reach the caller as
// SoundFileError with libsndfile's message.
// Thread rules: plain functions; any thread may call them on distinct files.
#include <filesystem>
#include <string>
#include <utility>

#include "calibrator/base/nd_array.h"
#include "common/errors.h"

namespace kvr::calibrator {

// A sound file that libsndfile cannot open or read: "Error opening '<path>': <libsndfile's message>". path() is
// the file's (empty where the thrower has none), for a window that names it in its own words.
class SoundFileError : public UserError {
public:
    explicit SoundFileError(const std::string& message, std::filesystem::path path = {})
        : UserError(message), path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct SoundFileHeader {
    Index frames = 0;
    int channels = 0;
    int samplerate = 0;
};

// The header of the file. Throws SoundFileError when libsndfile cannot open it.
SoundFileHeader read_sound_header(const std::filesystem::path& path);

// At most `stop` frames from the first, frames by channels (n, C), fewer when the file is shorter. Throws
// SoundFileError when libsndfile cannot open or read the file.
NdArray<double> read_sound_frames(const std::filesystem::path& path, Index stop);

}  // namespace kvr::calibrator
