#pragma once
// Writing 32-bit float audio files, shared by the console program's output and the GUI program's track export
// so that both give byte-identical files for the same samples: the container follows the file name's
// extension (WAV for ".wav"), no PEAK chunk is written (it carries the time of writing), and the samples go to
// a temporary file beside the target that is renamed over it only when complete. A failed write leaves an
// existing file untouched and removes the temporary file; while the temporary file exists, a signal ending the
// process removes it too (common/signal_cleanup.h). A temporary file of the same
// target left by a process that no longer runs (killed outright) is removed by the next write. Messages are
// left to each caller: the error carries the reason alone. Plain functions and a file class; any thread may
// call them, a FloatAudioFile belongs to the thread that writes it.
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/errors.h"

namespace kvr::float_audio_writer {

// A write that failed; what() is the reason alone, without the target's path (for example "Permission denied"
// or "the container cannot hold 32-bit float samples").
class FloatAudioWriteError : public UserError {
public:
    // What a window words: no container for the extension, a destination that is no regular file, or another
    // failure (the system's or the sound library's, read from what()).
    enum class Kind { Other, UnknownContainer, NotARegularFile };
    explicit FloatAudioWriteError(const std::string& reason,
                                  std::optional<std::filesystem::path> link_end = std::nullopt, Kind kind = Kind::Other)
        : UserError(reason), link_end_(std::move(link_end)), kind_(link_end_ ? Kind::NotARegularFile : kind) {}
    Kind kind() const { return kind_; }
    // When the target is a symbolic link whose chain ends at something other than a regular file (a folder, a
    // device, a pipe): where the chain ends; the reason then reads "the link leads to <path>, not a regular
    // file". None for every other failure.
    const std::optional<std::filesystem::path>& link_end() const { return link_end_; }

private:
    std::optional<std::filesystem::path> link_end_;
    Kind kind_;
};

// Writes `samples` (frames x `channels`, row-major) at `sample_rate` Hz to `path` as 32-bit float samples,
// replacing an existing file. Missing folders on the way are created. A symbolic link at `path` is written
// through (the file its chain ends at is replaced, the link stays). Throws FloatAudioWriteError: no container
// is known for the extension or it cannot hold float samples, the destination exists and is not a regular file,
// or the library or the file system fails.
void write_float_audio(const std::filesystem::path& path, std::span<const float> samples, int channels,
                       int sample_rate);

// The same file written piece by piece, for output that is made as it goes: the constructor makes every check
// of write_float_audio and opens the temporary file, write() appends frames, commit() completes the file and
// renames it over the target. Destroyed before commit() (an error, an exception on the way), the temporary file
// is removed and the target stays as it was. The bytes equal those write_float_audio gives for the same
// samples. Every member throws FloatAudioWriteError.
class FloatAudioFile {
public:
    FloatAudioFile(const std::filesystem::path& path, int channels, int sample_rate);
    ~FloatAudioFile();
    FloatAudioFile(const FloatAudioFile&) = delete;
    FloatAudioFile& operator=(const FloatAudioFile&) = delete;

    // Appends `samples` (whole frames x channels, row-major).
    void write(std::span<const float> samples);
    void commit();

private:
    struct Open;
    std::unique_ptr<Open> open_;
    int channels_;
};

}  // namespace kvr::float_audio_writer
