#include "mainwindow/file_registry.h"

#include <sndfile.h>

#include <filesystem>
#include <limits>
#include <new>

#include "samples/sample_library.h"

namespace kvr::gui {

std::string _display_basename(const std::string& path) {
    return sample_library::strip_hash_token(std::filesystem::path(path).filename().string());
}

std::string _basename_for_key(const std::string& path, const std::string& key) {
    const std::string base = _display_basename(path);
    if (key == path) return base;
    const std::size_t hash = key.rfind('#');
    return base + " (" + (hash == std::string::npos ? key : key.substr(hash + 1)) + ")";
}

std::string new_file_key(const std::string& path, const std::function<bool(const std::string&)>& taken) {
    if (!taken(path)) return path;
    for (long long n = 2;; ++n) {
        std::string key = path + "#" + std::to_string(n);
        if (!taken(key)) return key;
    }
}

RecordingHeader read_recording_header(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) throw OpenRecordingError(sf_strerror(nullptr));
    sf_close(file);
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0)
        throw OpenRecordingError("invalid header: " + std::to_string(info.channels) + " channels at " +
                                 std::to_string(info.samplerate) + " Hz");
    return {static_cast<std::int64_t>(info.frames), info.channels, info.samplerate};
}

AudioBufferPtr allocate_recording_buffer(std::int64_t frames, int channels) {
    const std::string shape = std::to_string(frames) + " frames x " + std::to_string(channels) + " channels";
    const auto max_elements = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(float);
    if (frames < 0 || channels <= 0 || static_cast<std::uint64_t>(frames) > max_elements / static_cast<std::uint64_t>(channels))
        throw OpenRecordingError("the audio buffer of " + shape + " is too large");
    try {
        return std::make_shared<AudioBuffer>(frames, channels);
    } catch (const std::bad_alloc&) {
        throw OpenRecordingError("cannot allocate the audio buffer of " + shape);
    }
}

}  // namespace kvr::gui
