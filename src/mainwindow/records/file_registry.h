#pragma once
// The file registry's rules that need no window: registry keys of repeated openings, header names, the paths
// that cannot be opened, and the header read, memory check and buffer allocation of a recording being opened
// (through the recording reader the console program uses). Plain functions without state; any thread.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/records/loaded_file.h"
#include "pipeline/recording_reader.h"

namespace kvr::gui {

// What a recording that cannot fit would need: `needed` bytes, more than that when `at_least` (a recording read
// to its end stops at its first chunk that does not fit), and `free` bytes free (none when the allocation itself
// failed).
struct MemoryShortfall {
    std::uint64_t needed = 0;
    std::optional<std::uint64_t> free;
    bool at_least = false;
};

// A recording that cannot be opened; what() is the failure's text (for the log), kind() the reader's kind of
// refusal when the reader refused it, memory() what it needs when the memory is short; none of either for the
// other failures of the buffer.
class OpenRecordingError : public std::runtime_error {
public:
    explicit OpenRecordingError(const std::string& what,
                                std::optional<recording_reader::ReadFailure> kind = std::nullopt)
        : std::runtime_error(what), kind_(kind) {}
    OpenRecordingError(const std::string& what, const MemoryShortfall& memory)
        : std::runtime_error(what), memory_(memory) {}
    std::optional<recording_reader::ReadFailure> kind() const { return kind_; }
    std::optional<MemoryShortfall> memory() const { return memory_; }

private:
    std::optional<recording_reader::ReadFailure> kind_;
    std::optional<MemoryShortfall> memory_;
};

// The last path component with the sample library's content token removed.
std::string display_basename(const std::string& path);
// The header name of the entry `key` holding `path`: the display name, with " (N)" for a key "<path>#N".
std::string basename_for_key(const std::string& path, const std::string& key);
// `path` when `taken` says it is free, else "<path>#N" for the lowest free N from 2.
std::string new_file_key(const std::string& path, const std::function<bool(const std::string&)>& taken);

// Why `path` is not opened (as a recording or a plugin): "not found", "it is a folder", "it is a pipe (FIFO),
// not a file", "it is not a regular file"; none for a regular file (whether it can be read is the reader's to
// say).
std::optional<std::string> skipped_path_reason(const std::string& path);

// Available physical memory in bytes (MemAvailable of /proc/meminfo); none when unknown. Tests inject their own.
using MemoryQuery = std::function<std::optional<std::uint64_t>()>;
std::optional<std::uint64_t> available_physical_memory();
// "7.45 GiB", "310.0 MiB", "750.0 KiB", "512 bytes".
std::string memory_size_text(std::uint64_t bytes);
// Throws OpenRecordingError "the recording needs <size> of memory; <free> is free" when `bytes` exceed what the
// query answers ("needs more than" when `at_least`), its shortfall in memory(); nothing when it answers none. An
// empty query is the machine's.
void check_memory_for(std::uint64_t bytes, const MemoryQuery& available, bool at_least = false);

// The most frames any format the reader knows can pack into `bytes` bytes: a FLAC frame of 65535 frames takes
// at least 8 bytes plus 2 per channel (constant subframes of 8-bit samples); every other format needs more.
std::int64_t most_frames_in(std::uintmax_t bytes, int channels);

struct RecordingHeader {
    std::int64_t frames = 0;  // as declared; 0 when the length is unknown
    int channels = 0;
    int sample_rate = 0;
    // Read to its end, the loader sizing the buffer from what it reads: the length is unknown, or (set when the
    // file is opened) the declared count is more than a file of its size can hold.
    bool length_unknown = false;
};
// Opens the file through the recording reader (closed again): its channel and rate checks, and for a file
// declaring no frame the reader's check of its data chunk. Throws OpenRecordingError with the reader's text.
RecordingHeader read_recording_header(const std::string& path);
// A zeroed buffer for the whole recording. Throws OpenRecordingError when frames x channels x 4 bytes does
// not fit the address space (the reader's kind TooLong) or the memory cannot be had (its shortfall, no free size).
AudioBufferPtr allocate_recording_buffer(std::int64_t frames, int channels);

// When a recording's channel names (its iXML chunk, up to 16 MiB to parse) are read: at its open, or by its
// loader off the caller's thread (then absent from the OpenedRecording).
enum class ChannelNamesRead { AtOpen, ByLoader };

// What opening a recording reads before the record exists: its header, its zeroed buffer and, `AtOpen`, its
// channel names, so that a caller can refuse before it takes a key. Throws OpenRecordingError like the two above, with
// the reader's EMPTY_RECORDING for a file without frames and check_memory_for's line for one that cannot fit
// (when its contents bear out its declared count: one cut short is read to its end and refused as truncated).
// A file of unknown length, or declaring more than most_frames_in its size, gets an empty buffer: its loader
// hands over the filled one when it is done.
struct OpenedRecording {
    std::string path;
    RecordingHeader header;
    AudioBufferPtr buffer;
    std::optional<std::vector<std::string>> channel_names;
};
OpenedRecording open_recording_file(const std::string& path, const MemoryQuery& available = {},
                                    ChannelNamesRead names = ChannelNamesRead::AtOpen);
// The record of an opened recording under `key`, `loading` set (its header name from the key).
LoadedFilePtr loading_record_for(const OpenedRecording& opened, const std::string& key);

// The copy of a finished record under a new key and header name: a new cancel flag, `loading` set, its own
// list of the same sections; the buffer, channel names, DoA take and echo buffers are shared.
LoadedFilePtr duplicate_record(const LoadedFile& source, const std::string& key, const std::string& basename);

}  // namespace kvr::gui
