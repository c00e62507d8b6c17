#pragma once
// The file registry's rules that need no window: registry keys of repeated openings, header names, and the
// header read and buffer allocation of a recording being opened. Plain functions without state; any thread.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/loaded_file.h"

namespace kvr::gui {

// A recording that cannot be opened; what() is the failure's text.
class OpenRecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The last path component with the sample library's content token removed.
std::string _display_basename(const std::string& path);
// The header name of the entry `key` holding `path`: the display name, with " (N)" for a key "<path>#N".
std::string _basename_for_key(const std::string& path, const std::string& key);
// `path` when `taken` says it is free, else "<path>#N" for the lowest free N from 2.
std::string new_file_key(const std::string& path, const std::function<bool(const std::string&)>& taken);

struct RecordingHeader {
    std::int64_t frames = 0;
    int channels = 0;
    int sample_rate = 0;
};
// Reads the header through libsndfile (the file is closed again). Throws OpenRecordingError with the
// library's text.
RecordingHeader read_recording_header(const std::string& path);
// A zeroed buffer for the whole recording. Throws OpenRecordingError when frames x channels x 4 bytes does
// not fit the address space or the memory cannot be had.
AudioBufferPtr allocate_recording_buffer(std::int64_t frames, int channels);

// What opening a recording reads before the record exists: its header, its zeroed buffer and its channel
// names, so that a caller can refuse before it takes a key. Throws OpenRecordingError like the two above.
struct OpenedRecording {
    std::string path;
    RecordingHeader header;
    AudioBufferPtr buffer;
    std::optional<std::vector<std::string>> channel_names;
};
OpenedRecording open_recording_file(const std::string& path);
// The record of an opened recording under `key`, `loading` set (its header name from the key).
LoadedFilePtr loading_record_for(const OpenedRecording& opened, const std::string& key);

// The copy of a finished record under a new key and header name: a new cancel flag, `loading` set, its own
// list of the same sections; the buffer, channel names, DoA take and echo buffers are shared.
LoadedFilePtr duplicate_record(const LoadedFile& source, const std::string& key, const std::string& basename);

}  // namespace kvr::gui
