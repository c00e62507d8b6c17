#pragma once
// Reading a whole recording (WAV, FLAC, AU and the other containers libsndfile recognises by content) into
// 32-bit float frames, safely for files of any origin: the data is read in bounded chunks until its end, so
// memory follows what the file really holds, never the frame count its header claims; streams and pipes and
// files of unknown length read to their end; a header that promises more audio than the file holds, or a file
// cut inside its headers, is refused rather than rendered short; and a sample rate that no recording can have
// is refused before any of its audio is read. Plain functions; any thread may call them.
#include <cstdint>
#include <string>
#include <vector>

#include "common/errors.h"

namespace kvr::recording_reader {

// The sample rates, in Hz, that a microphone recording can have; rates outside are refused on reading, so they
// never reach a resampler's filter design.
inline constexpr int MIN_RECORDING_RATE = 1000;
inline constexpr int MAX_RECORDING_RATE = 768000;

// A recording that cannot be read: what() is the reason alone (no path), for example
// "the file is truncated (16000 of 268435456 frames could be read)".
class RecordingReadError : public UserError {
public:
    explicit RecordingReadError(const std::string& reason) : UserError(reason) {}
};

struct Recording {
    std::vector<float> samples;  // frames x channels, row-major
    std::int64_t frames = 0;
    int channels = 0;
    int sr = 0;  // Hz, within MIN_RECORDING_RATE..MAX_RECORDING_RATE
};

// Every frame of the file at `path`. Throws RecordingReadError.
Recording read_recording(const std::string& path);

// What the header of the file at `path` declares (frames, channels, rate); no sample is read. Throws
// RecordingReadError with libsndfile's own text when the library cannot open the file.
struct RecordingInfo {
    std::int64_t frames = 0;
    int channels = 0;
    int sr = 0;
};
RecordingInfo read_info(const std::string& path);

// Throws RecordingReadError "sample rate <sr> Hz is outside the rates of a recording (1000 to 768000 Hz)"
// unless MIN_RECORDING_RATE <= sr <= MAX_RECORDING_RATE.
void check_recording_rate(std::int64_t sr);

}  // namespace kvr::recording_reader
