#pragma once
// Reading a whole recording (WAV, FLAC, AU and the other containers libsndfile recognises by content) into
// 32-bit float frames, safely for files of any origin: the data is read in bounded chunks until its end, so
// memory follows what the file really holds, never the frame count its header claims; streams and pipes and
// files of unknown length read to their end; a header that promises more audio than the file holds, or a file
// cut inside its headers, is refused rather than rendered short; and a sample rate that no recording can have
// is refused before any of its audio is read. A FIFO is opened without waiting for a writer (one that no
// program writes to is refused: "it is a pipe (FIFO) that no program writes to"), and folders, devices and
// sockets are refused unopened (common/file_opening.h). A FLAC stream on a pipe is first copied into a temporary
// file without a name (up to 2 GiB), since its decoder needs to seek; an unnamed pipe that ends empty (standard
// input with nothing written) is refused as EMPTY_RECORDING. A valid file without frames reads as an empty
// recording (the caller says so; see EMPTY_RECORDING). Plain functions and a stream class; any thread may call them, a
// stream belongs to the thread that reads it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"

namespace kvr::recording_reader {

// The sample rates, in Hz, that a microphone recording can have; rates outside are refused on reading, so they
// never reach a resampler's filter design.
inline constexpr int MIN_RECORDING_RATE = 1000;
inline constexpr int MAX_RECORDING_RATE = 768000;

// What kind of refusal a RecordingReadError is, for the sentence a window shows in its language (what() stays
// the log's): a file the library reads no recording format in, a header promising more audio than the file
// holds, no channels, a sample rate outside MIN_RECORDING_RATE..MAX_RECORDING_RATE, no frame, a recording of
// unknown length over the cap, a path that is no file (a folder, a FIFO, a device), a missing file, one the user
// may not read, another failed system call, or another fault the library reports in the file's contents.
enum class ReadFailure {
    Damaged,
    NotRecognised,
    Truncated,
    NoChannels,
    RateOutOfRange,
    Empty,
    TooLong,
    NotAFile,
    Missing,
    NoPermission,
    System
};

// A recording that cannot be read: what() is the reason alone (no path), for example
// "the file is truncated (16000 of 268435456 frames could be read)", and kind() its kind.
class RecordingReadError : public UserError {
public:
    explicit RecordingReadError(const std::string& reason, ReadFailure kind = ReadFailure::Damaged)
        : UserError(reason), kind_(kind) {}
    ReadFailure kind() const { return kind_; }

private:
    ReadFailure kind_;
};

// What the programs say of a recording that holds no frame.
inline constexpr const char* EMPTY_RECORDING = "the recording is empty (0 frames)";

struct Recording {
    std::vector<float> samples;  // frames x channels, row-major
    std::int64_t frames = 0;
    int channels = 0;
    int sr = 0;  // Hz, within MIN_RECORDING_RATE..MAX_RECORDING_RATE
};

// Every frame of the file at `path` (none for a valid empty file). Throws RecordingReadError.
Recording read_recording(const std::string& path);

class RecordingStream;

// Every frame `stream` has left, with every rule of read_recording (finish() included). `path` sizes the first
// allocation (a regular file's size); `max_samples`, when given, caps what is held: a file holding more is
// refused with "the recording's length is unknown and it holds more than <max_samples> samples" (meant for
// recordings of unknown length, whose size nothing else bounds). Throws RecordingReadError.
Recording read_to_end(RecordingStream& stream, const std::string& path,
                      std::optional<std::int64_t> max_samples = std::nullopt);

// One recording read in chunks the caller sizes, into memory the caller owns, with every rule of
// read_recording: opening checks the channels and the rate; finish() after the last read refuses a file that
// held less than its header declared or whose headers are faulty. read_recording is this loop.
class RecordingStream {
public:
    // Throws RecordingReadError (libsndfile's text when it cannot open the file, no channels, a bad rate).
    explicit RecordingStream(const std::string& path);
    ~RecordingStream();
    RecordingStream(const RecordingStream&) = delete;
    RecordingStream& operator=(const RecordingStream&) = delete;

    int channels() const { return channels_; }
    int sr() const { return sr_; }
    // The frame count the header declares; none when the length is unknown (a pipe, a FLAC counting 0 samples,
    // an AU stream without a data size): such a file is read to its end.
    std::optional<std::int64_t> declared_frames() const { return declared_; }
    // Reads up to `frames` frames into `out` (frames x channels floats); 0 at the end. Throws RecordingReadError
    // when the library reports an error.
    std::int64_t read(float* out, std::int64_t frames);
    std::int64_t frames_read() const { return frames_read_; }
    // After the last read: throws RecordingReadError "the file is truncated ..." when fewer frames were read than
    // declared or the headers show a cut or short chunk.
    void finish();
    // Before the first read, for a caller that streams the file instead of holding it: whether the declared
    // length can be trusted now, so that the file can be processed as it is read. True when a length is
    // declared (at least one frame), the headers show no fault for it, and the last declared frame can be
    // read; the read position is then back at the first frame. False otherwise: the stream may then be
    // anywhere, and the caller reads the file afresh (read_recording gives the precise refusal, if any).
    bool check_declared_length();

private:
    struct File;
    std::unique_ptr<File> file_;
    int channels_ = 0;
    int sr_ = 0;
    std::optional<std::int64_t> declared_;
    std::int64_t frames_read_ = 0;
};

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
