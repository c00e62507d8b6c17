#include "mainwindow/file_registry.h"

#include <sndfile.h>

#include <filesystem>
#include <limits>
#include <new>

#include "audio/wav_metadata.h"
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

OpenedRecording open_recording_file(const std::string& path) {
    OpenedRecording opened;
    opened.path = path;
    opened.header = read_recording_header(path);
    opened.buffer = allocate_recording_buffer(opened.header.frames, opened.header.channels);
    opened.channel_names = wav_metadata::read_channel_names(path);
    return opened;
}

LoadedFilePtr loading_record_for(const OpenedRecording& opened, const std::string& key) {
    LoadedFilePtr lf = LoadedFile::make(opened.path, _basename_for_key(opened.path, key), opened.header.sample_rate,
                                        opened.header.channels, opened.buffer, key);
    lf->loading = true;
    lf->channel_names = opened.channel_names;
    return lf;
}

LoadedFilePtr duplicate_record(const LoadedFile& source, const std::string& key, const std::string& basename) {
    LoadedFilePtr copy = LoadedFile::make(source.path, basename, source.sample_rate, source.n_channels, source.audio, key);
    copy->publish_loaded(source.valid_frames());
    copy->loading = true;
    copy->live.store(source.live.load());
    copy->capture_is_torvu = source.capture_is_torvu;
    if (source.sections) copy->sections = *source.sections;
    copy->section_idx = source.section_idx;
    copy->channel_names = source.channel_names;
    copy->capture_t0 = source.capture_t0;
    copy->doa_take = source.doa_take;
    copy->echo_ref_path = source.echo_ref_path;
    copy->echo_ref_source = source.echo_ref_source;
    copy->echo_ref_source_sr = source.echo_ref_source_sr;
    copy->take_echo_ref = source.take_echo_ref;
    copy->take_echo_ref_path = source.take_echo_ref_path;
    copy->echo_cal_played = source.echo_cal_played;
    copy->echo_cal_state = source.echo_cal_state.text();
    copy->echo_cal_latency = source.echo_cal_latency;
    copy->echo_cal_confidence = source.echo_cal_confidence;
    copy->echo_cal_trim = source.echo_cal_trim;
    copy->echo_cal_next = source.echo_cal_next;
    copy->echo_cal_skip = source.echo_cal_skip;
    copy->echo_cal_epoch.store(source.echo_cal_epoch.load());
    return copy;
}

}  // namespace kvr::gui
