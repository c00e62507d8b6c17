#include "mainwindow/records/file_registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>

#include "audio/wav_metadata.h"
#include "pipeline/recording_reader.h"
#include "samples/sample_library.h"

namespace kvr::gui {

std::string display_basename(const std::string& path) {
    return sample_library::strip_hash_token(std::filesystem::path(path).filename().string());
}

std::string basename_for_key(const std::string& path, const std::string& key) {
    const std::string base = display_basename(path);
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

std::optional<std::string> skipped_path_reason(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return "not found";
        if (errno == EACCES || errno == EPERM) return "permission denied";
        return std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISFIFO(st.st_mode)) return "it is a pipe (FIFO), not a file";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    return std::nullopt;
}

std::optional<std::uint64_t> available_physical_memory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit)
        if (key == "MemAvailable:") return kib * 1024;
    return std::nullopt;
}

std::string memory_size_text(std::uint64_t bytes) {
    char text[48];
    if (bytes >= (std::uint64_t{1} << 30))
        std::snprintf(text, sizeof text, "%.2f GiB", static_cast<double>(bytes) / static_cast<double>(1 << 30));
    else if (bytes >= (std::uint64_t{1} << 20))
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / static_cast<double>(1 << 20));
    else if (bytes >= 1024)
        std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    return text;
}

void check_memory_for(std::uint64_t bytes, const MemoryQuery& available, bool at_least) {
    const std::optional<std::uint64_t> free = available ? available() : available_physical_memory();
    if (!free || bytes <= *free) return;
    throw OpenRecordingError(std::string("the recording needs ") + (at_least ? "more than " : "") +
                                 memory_size_text(bytes) + " of memory; " + memory_size_text(*free) + " is free",
                             MemoryShortfall{bytes, free, at_least});
}

std::int64_t most_frames_in(std::uintmax_t bytes, int channels) {
    const std::uintmax_t per_block = 8 + 2 * static_cast<std::uintmax_t>(std::max(channels, 1));
    const std::uintmax_t blocks = bytes / per_block + 1;
    const auto limit = static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max() / 65535);
    return static_cast<std::int64_t>(std::min(blocks, limit)) * 65535;
}

RecordingHeader read_recording_header(const std::string& path) {
    try {
        recording_reader::RecordingStream stream(path);
        RecordingHeader header;
        header.channels = stream.channels();
        header.sample_rate = stream.sr();
        header.length_unknown = !stream.declared_frames();
        header.frames = stream.declared_frames().value_or(0);
        // A file declaring no frame is read whole here: a data chunk shorter than one frame is refused now.
        if (!header.length_unknown && header.frames == 0) stream.finish();
        return header;
    } catch (const recording_reader::RecordingReadError& e) {
        throw OpenRecordingError(e.what(), e.kind());
    }
}

AudioBufferPtr allocate_recording_buffer(std::int64_t frames, int channels) {
    const std::string shape = std::to_string(frames) + " frames x " + std::to_string(channels) + " channels";
    const auto max_elements = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(float);
    if (frames < 0 || channels <= 0 ||
        static_cast<std::uint64_t>(frames) > max_elements / static_cast<std::uint64_t>(channels))
        throw OpenRecordingError("the audio buffer of " + shape + " is too large",
                                 recording_reader::ReadFailure::TooLong);
    try {
        return std::make_shared<AudioBuffer>(frames, channels);
    } catch (const std::bad_alloc&) {
        throw OpenRecordingError(
            "cannot allocate the audio buffer of " + shape,
            MemoryShortfall{static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels) * sizeof(float),
                            std::nullopt, false});
    }
}

namespace {

// Whether the file's contents bear out the frame count its header declares (its headers show no cut and its
// last declared frame can be read).
bool declared_length_holds(const std::string& path) {
    try {
        recording_reader::RecordingStream stream(path);
        return stream.check_declared_length();
    } catch (const recording_reader::RecordingReadError&) {
        return false;
    }
}

}  // namespace

OpenedRecording open_recording_file(const std::string& path, const MemoryQuery& available, ChannelNamesRead names) {
    OpenedRecording opened;
    opened.path = path;
    opened.header = read_recording_header(path);
    RecordingHeader& header = opened.header;
    if (!header.length_unknown && header.frames == 0)
        throw OpenRecordingError(recording_reader::EMPTY_RECORDING, recording_reader::ReadFailure::Empty);
    // A count no file of this size can hold is a header's lie: read to the end like a file of unknown length (its
    // memory follows the data), and the reader then refuses it with its own message.
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (!ec && !header.length_unknown && header.frames > most_frames_in(bytes, header.channels))
        header.length_unknown = true;
    if (!header.length_unknown) {
        // Only what is written is committed, so a header that claims more than the file holds costs no memory;
        // the loader then refuses it with the reader's message. A claim the machine cannot hold is refused now.
        const auto max_frames =
            std::numeric_limits<std::uint64_t>::max() / sizeof(float) / static_cast<std::uint64_t>(header.channels);
        if (static_cast<std::uint64_t>(header.frames) <= max_frames) {
            try {
                check_memory_for(static_cast<std::uint64_t>(header.frames) *
                                     static_cast<std::uint64_t>(header.channels) * sizeof(float),
                                 available);
            } catch (const OpenRecordingError&) {
                // Before the memory is blamed, whether the file holds what it claims: one that does not is read
                // to its end like an unknown length, and the reader refuses it as truncated on every machine.
                if (declared_length_holds(path)) throw;
                header.length_unknown = true;
            }
        }
    }
    opened.buffer = allocate_recording_buffer(header.length_unknown ? 0 : header.frames, header.channels);
    if (names == ChannelNamesRead::AtOpen) opened.channel_names = wav_metadata::read_channel_names(path);
    return opened;
}

LoadedFilePtr loading_record_for(const OpenedRecording& opened, const std::string& key) {
    LoadedFilePtr lf = LoadedFile::make(opened.path, basename_for_key(opened.path, key), opened.header.sample_rate,
                                        opened.header.channels, opened.buffer, key);
    lf->loading = true;
    lf->channel_names = opened.channel_names;
    return lf;
}

LoadedFilePtr duplicate_record(const LoadedFile& source, const std::string& key, const std::string& basename) {
    LoadedFilePtr copy =
        LoadedFile::make(source.path, basename, source.sample_rate, source.n_channels, source.audio, key);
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
    copy->echo_cal_skip.store(source.echo_cal_skip.load());
    copy->echo_cal_epoch.store(source.echo_cal_epoch.load());
    return copy;
}

}  // namespace kvr::gui
