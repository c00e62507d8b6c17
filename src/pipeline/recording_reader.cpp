// Reads recordings through libsndfile in bounded chunks; see recording_reader.h for the rules.
#include "pipeline/recording_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <sndfile.h>

namespace kvr::recording_reader {
namespace {

// Samples (all channels together) asked of the library per read: 1 MiB of float32.
constexpr sf_count_t kChunkSamples = sf_count_t{1} << 18;

struct SndFile {
    SNDFILE* f = nullptr;
    SndFile() = default;
    SndFile(const SndFile&) = delete;
    SndFile& operator=(const SndFile&) = delete;
    ~SndFile() {
        if (f) sf_close(f);
    }
};

// The library's log of how it parsed the headers.
std::string header_log(SNDFILE* f) {
    std::string log(16384, '\0');
    sf_command(f, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    log.resize(std::strlen(log.c_str()));
    return log;
}

// True when the header gives no usable length: a FLAC stream whose header counts 0 samples (reported as
// SF_COUNT_MAX), an AU stream without a data size (reported as the largest count over the frame width), any
// count so large that it can only be such a marker, and whatever a pipe's header says (a writer that cannot
// seek back puts a placeholder there, as sox and others do for WAV).
bool length_unknown(const SF_INFO& info) {
    return !info.seekable || info.frames == SF_COUNT_MAX ||
           info.frames > SF_COUNT_MAX / (16 * static_cast<sf_count_t>(info.channels));
}

// The file's size in bytes when it is a regular file, else 0 (a pipe, a device, a stream).
std::uintmax_t regular_file_size(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// The refusal of a file whose header declares more frames than it holds.
RecordingReadError truncated(std::int64_t frames_read, std::int64_t declared) {
    return RecordingReadError("the file is truncated (" + std::to_string(frames_read) + " of " +
                              std::to_string(declared) + " frames could be read)");
}

// The decimal number that follows `key` in `log` at or after `from`, or -1.
std::int64_t number_after(const std::string& log, std::string_view key, std::size_t from) {
    const std::size_t at = log.find(key, from);
    if (at == std::string::npos) return -1;
    std::int64_t value = -1;
    const char* first = log.data() + at + key.size();
    const auto [end, ec] = std::from_chars(first, log.data() + log.size(), value);
    return ec == std::errc() && end != first ? value : -1;
}

// Faults of the headers that the library notes in its log but reads past: a data chunk that runs past the end
// of the file ("data : <declared> (should be <present>)"), an RF64 "ds64" chunk counting more frames than the
// file holds, and a file that ends inside a chunk header.
void check_header_log(const std::string& log, std::int64_t frames_read) {
    if (log.find("psf_fread returned short count") != std::string::npos) {
        throw RecordingReadError("the file is truncated inside its headers");
    }
    if (const std::size_t ds64 = log.find("\nds64 : "); ds64 != std::string::npos) {
        const std::int64_t declared = number_after(log, "Frames    : ", ds64);
        if (declared > frames_read) {
            throw truncated(frames_read, declared);
        }
    }
    for (std::size_t at = 0; (at = log.find("\ndata : ", at)) != std::string::npos; ++at) {
        const std::size_t eol = log.find('\n', at + 1);
        const std::string_view line = std::string_view(log).substr(at + 1, eol == std::string::npos ? eol : eol - at - 1);
        if (line.find("(should be") != std::string_view::npos) {
            throw RecordingReadError("the file is truncated (" + std::to_string(frames_read) +
                                     " frames present, more declared in its header)");
        }
    }
}

}  // namespace

void check_recording_rate(std::int64_t sr) {
    if (sr < MIN_RECORDING_RATE || sr > MAX_RECORDING_RATE) {
        throw RecordingReadError("sample rate " + std::to_string(sr) + " Hz is outside the rates of a recording (" +
                                 std::to_string(MIN_RECORDING_RATE) + " to " + std::to_string(MAX_RECORDING_RATE) +
                                 " Hz)");
    }
}

RecordingInfo read_info(const std::string& path) {
    SF_INFO info{};
    SndFile file;
    file.f = sf_open(path.c_str(), SFM_READ, &info);
    if (!file.f) throw RecordingReadError(sf_strerror(nullptr));
    return {static_cast<std::int64_t>(info.frames), info.channels, info.samplerate};
}

Recording read_recording(const std::string& path) {
    SF_INFO info{};
    SndFile file;
    file.f = sf_open(path.c_str(), SFM_READ, &info);
    if (!file.f) throw RecordingReadError(sf_strerror(nullptr));
    if (info.channels <= 0 || info.frames < 0) throw RecordingReadError("the file declares no audio channels");
    check_recording_rate(info.samplerate);

    Recording r;
    r.channels = info.channels;
    r.sr = info.samplerate;
    const auto channels = static_cast<sf_count_t>(info.channels);
    const bool unknown = length_unknown(info);
    // Room for what the header declares, but never more than the file's own size in samples: a header can
    // claim anything, and the buffer grows from what is actually read.
    if (const std::uintmax_t bytes = regular_file_size(path); bytes > 0 && !unknown) {
        const auto declared = static_cast<std::uintmax_t>(info.frames) * static_cast<std::uintmax_t>(channels);
        r.samples.reserve(static_cast<std::size_t>(std::min(declared, bytes)));
    }
    const sf_count_t chunk_frames = std::max<sf_count_t>(1, kChunkSamples / channels);
    std::vector<float> chunk(static_cast<std::size_t>(chunk_frames * channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.f, chunk.data(), chunk_frames);
        if (got <= 0) break;
        r.samples.insert(r.samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got * channels));
        r.frames += got;
    }
    if (sf_error(file.f) != SF_ERR_NO_ERROR) throw RecordingReadError(sf_strerror(file.f));
    if (!unknown && r.frames != info.frames) {
        // The header promises more audio than the file holds: processing a part of it silently would give a
        // plausible but wrong result.
        throw truncated(r.frames, info.frames);
    }
    check_header_log(header_log(file.f), r.frames);
    return r;
}

}  // namespace kvr::recording_reader
