// Reads recordings through libsndfile in bounded chunks; see recording_reader.h for the rules.
#include "pipeline/recording_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include <sndfile.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/file_opening.h"
#include "common/sound_files/sound_file_open.h"

namespace kvr::recording_reader {
namespace {

// Samples (all channels together) asked of the library per read: 1 MiB of float32.
constexpr sf_count_t kChunkSamples = sf_count_t{1} << 18;
// Samples of a 16-bit file read per piece before they are converted: 128 KiB, a scratch that stays in cache.
constexpr sf_count_t kPcm16PieceSamples = sf_count_t{1} << 16;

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
                                  std::to_string(declared) + " frames could be read)",
                              ReadFailure::Truncated);
}

// The refusal of a file whose data chunk is declared longer than what the file holds.
RecordingReadError data_cut(std::int64_t frames_read) {
    return RecordingReadError(
        "the file is truncated (" + std::to_string(frames_read) + " frames present, more declared in its header)",
        ReadFailure::Truncated);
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

// The value of the header line "<key><number>" of a WAV's format chunk (e.g. "Block Align   : 4"), or -1.
std::int64_t header_value(const std::string& log, std::string_view key) { return number_after(log, key, 0); }

// Faults of the headers that the library notes in its log but reads past: a file that ends inside a chunk
// header (a short read before the parser's "End"; the one after it is the parser looking past a final empty
// data chunk), a data chunk that runs past the end of the file ("data : <declared> (should be <present>)"), one
// shorter than a single frame (the library counts no frame and reads on past it), and an RF64 "ds64" chunk
// counting more frames, or declaring more data, than the file holds.
void check_header_log(const std::string& log, std::int64_t frames_read) {
    const std::size_t short_read = log.find("psf_fread returned short count");
    if (short_read != std::string::npos && short_read < log.find("\nEnd\n")) {
        throw RecordingReadError("the file is truncated inside its headers", ReadFailure::Truncated);
    }
    const std::int64_t block_align = header_value(log, "Block Align   : ");
    if (const std::size_t ds64 = log.find("\nds64 : "); ds64 != std::string::npos) {
        const std::int64_t declared = number_after(log, "Frames    : ", ds64);
        if (declared > frames_read) {
            throw truncated(frames_read, declared);
        }
        // The data size an RF64 file declares stands for its data chunk's (whose own field says 0xFFFFFFFF): the
        // library reads only what is there, so a size beyond it is the same cut as a RIFF data chunk's.
        const std::int64_t data_bytes = number_after(log, "Data size : ", ds64);
        if (block_align > 0 && data_bytes / block_align > frames_read) {
            throw data_cut(frames_read);
        }
    }
    for (std::size_t at = 0; (at = log.find("\ndata : ", at)) != std::string::npos; ++at) {
        const std::size_t eol = log.find('\n', at + 1);
        const std::string_view line =
            std::string_view(log).substr(at + 1, eol == std::string::npos ? eol : eol - at - 1);
        if (line.find("(should be") != std::string_view::npos) {
            throw data_cut(frames_read);
        }
        const std::int64_t bytes = number_after(log, "data : ", at);
        if (frames_read == 0 && bytes > 0 && bytes < block_align) {
            throw RecordingReadError("the file is truncated (its data chunk holds " + std::to_string(bytes) +
                                         " bytes, less than one frame of " + std::to_string(block_align) + " bytes)",
                                     ReadFailure::Truncated);
        }
    }
}

// The most bytes of a FLAC stream spooled from a pipe: 2 GiB, more than the FLAC of the longest recording the
// programs hold (a recording of unknown length is held to 2^29 samples).
constexpr std::int64_t MAX_SPOOLED_FLAC_BYTES = std::int64_t{1} << 31;

// A pipe's first `n` bytes without taking them out of it (tee copies them to a scratch pipe): fewer when the pipe
// ends sooner or its writer pauses before `n` arrive (waits up to about a second for the rest).
std::string peek_pipe(int fd, std::size_t n) {
    int scratch[2];
    if (::pipe2(scratch, O_CLOEXEC) != 0) return {};
    std::string head;
    for (int tries = 0; tries < 1000; ++tries) {
        const ssize_t copied = ::tee(fd, scratch[1], n, 0);  // waits while the pipe is empty and has a writer
        if (copied <= 0) break;
        head.assign(static_cast<std::size_t>(copied), '\0');
        if (::read(scratch[0], head.data(), head.size()) != copied) head.clear();
        if (head.size() >= n) break;
        ::usleep(1000);
    }
    ::close(scratch[0]);
    ::close(scratch[1]);
    return head;
}

// `fd` itself, unless it is a pipe that carries a FLAC stream, which the library can only decode from a file it
// can seek in: then the stream is copied (up to MAX_SPOOLED_FLAC_BYTES) into a temporary file with no name,
// whose descriptor replaces `fd` (closed). Throws RecordingReadError: EMPTY_RECORDING for a pipe that ends with
// nothing in it, and the refusals of a spool that fails or would hold too much.
int spooled_if_flac(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return fd;
    const std::string head = peek_pipe(fd, 4);
    const auto refuse = [fd](const std::string& reason, ReadFailure kind = ReadFailure::System) {
        ::close(fd);
        throw RecordingReadError(reason, kind);
    };
    if (head.empty()) {
        char probe = 0;
        if (::read(fd, &probe, 1) == 0) refuse(EMPTY_RECORDING, ReadFailure::Empty);
    }
    if (head != "fLaC") return fd;
    const std::string folder = std::filesystem::temp_directory_path().string();
    const int spool = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (spool < 0)
        refuse("System error : cannot make a temporary file to read the FLAC stream (" +
               std::string(std::strerror(errno)) + ").");
    std::vector<char> buffer(std::size_t{1} << 20);
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(spool);
            refuse("System error : " + std::string(std::strerror(errno)) + ".");
        }
        total += got;
        if (total > MAX_SPOOLED_FLAC_BYTES) {
            ::close(spool);
            refuse("the FLAC stream on the pipe holds more than 2 GiB", ReadFailure::TooLong);
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(spool, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                const std::string reason = std::strerror(errno);
                ::close(spool);
                refuse("System error : cannot spool the FLAC stream (" + reason + ").");
            }
            done += put;
        }
    }
    ::close(fd);
    ::lseek(spool, 0, SEEK_SET);
    return spool;
}

// The kind of a failed system call's refusal by its error number.
ReadFailure system_failure(int error) {
    if (error == ENOENT || error == ENOTDIR) return ReadFailure::Missing;
    if (error == EACCES || error == EPERM) return ReadFailure::NoPermission;
    return ReadFailure::System;
}

// The kind of the library's refusal to open a file: its code for a format it does not recognise or a failed
// system call; its own text for a header counting no channel (libsndfile has no public code for it).
ReadFailure open_failure(int code, const char* text) {
    if (code == SF_ERR_UNRECOGNISED_FORMAT) return ReadFailure::NotRecognised;
    if (code == SF_ERR_SYSTEM) return ReadFailure::System;
    if (text && std::string_view(text) == "Channel count is zero.") return ReadFailure::NoChannels;
    return ReadFailure::Damaged;
}

// The file at `path` opened by the library, through a descriptor opened without waiting on a FIFO (one that
// no program writes to is refused, as are folders and devices). Throws RecordingReadError: the library's text
// when it cannot read the file, and its form of a failed system call ("System error : <reason>.").
SNDFILE* open_recording(const std::string& path, SF_INFO& info) {
    int fd = -1;
    try {
        fd = file_opening::open_for_reading(path, file_opening::Pipes::accepted);
    } catch (const file_opening::OpenForReadingError& e) {
        if (e.error != 0)
            throw RecordingReadError("System error : " + std::string(e.what()) + ".", system_failure(e.error));
        // An empty pipe (standard input at its end, nothing written) is an empty recording.
        if (std::string_view(e.what()) == file_opening::PIPE_WITHOUT_WRITER && file_opening::is_anonymous_pipe(path))
            throw RecordingReadError(EMPTY_RECORDING, ReadFailure::Empty);
        throw RecordingReadError(e.what(), ReadFailure::NotAFile);
    }
    fd = spooled_if_flac(fd);
    // Closes the descriptor when it fails; the failure's code and text are this open's (sound_file_open.h).
    const sound_file_open::Opened opened = sound_file_open::open_descriptor(fd, SFM_READ, info);
    if (!opened.file) throw RecordingReadError(opened.text, open_failure(opened.error, opened.text.c_str()));
    return opened.file;
}

}  // namespace

void check_recording_rate(std::int64_t sr) {
    if (sr < MIN_RECORDING_RATE || sr > MAX_RECORDING_RATE) {
        throw RecordingReadError("sample rate " + std::to_string(sr) + " Hz is outside the rates of a recording (" +
                                     std::to_string(MIN_RECORDING_RATE) + " to " + std::to_string(MAX_RECORDING_RATE) +
                                     " Hz)",
                                 ReadFailure::RateOutOfRange);
    }
}

RecordingInfo read_info(const std::string& path) {
    SF_INFO info{};
    SndFile file;
    file.f = open_recording(path, info);
    return {static_cast<std::int64_t>(info.frames), info.channels, info.samplerate};
}

namespace {

// Whether libsndfile reads the file's samples as plain 16-bit PCM (pcm.c) and hands them as float by the one
// rule (float)s * 2^-15: the RIFF family (WAV, WAVEX, RF64, W64) with 16-bit PCM samples. Such a file is read as
// 16-bit samples and converted here by the same rule, which gives the same floats in one large read instead of
// the library's reads of 8 KiB.
bool reads_as_pcm16(const SF_INFO& info) {
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const bool riff =
        major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 || major == SF_FORMAT_W64;
    return riff && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
}

// 16-bit samples as libsndfile's normalised floats, (float)s * 2^-15: exact in every step (the conversion of a
// 16-bit value, the power-of-two scale), so the vector lanes give the bits of the scalar rule.
void pcm16_to_float(const short* in, std::size_t n, float* out) {
    constexpr float scale = 1.0f / 32768.0f;
    std::size_t i = 0;
#if defined(__SSE2__)  // part of every x86-64
    const __m128 vscale = _mm_set1_ps(scale);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);  // sign-extended to 32 bits
        const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
        _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(lo), vscale));
        _mm_storeu_ps(out + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), vscale));
    }
#endif
    for (; i < n; ++i) out[i] = static_cast<float>(in[i]) * scale;
}

// sf_readf_float for a 16-bit file, in pieces of at most kPcm16PieceSamples through the scratch; the same frames
// and the same stop at an error or at the end.
sf_count_t read_pcm16_as_float(SNDFILE* f, std::unique_ptr<short[]>& scratch, int channels, float* out,
                               sf_count_t frames) {
    const sf_count_t piece = std::max<sf_count_t>(1, kPcm16PieceSamples / channels);
    const auto width = static_cast<std::size_t>(channels);
    if (!scratch) scratch.reset(new short[static_cast<std::size_t>(piece) * width]);  // filled by each read
    sf_count_t total = 0;
    while (total < frames) {
        const sf_count_t want = std::min(piece, frames - total);
        const sf_count_t got = sf_readf_short(f, scratch.get(), want);
        if (got <= 0) break;
        pcm16_to_float(scratch.get(), static_cast<std::size_t>(got) * width,
                       out + static_cast<std::size_t>(total) * width);
        total += got;
        if (got < want) break;
    }
    return total;
}

}  // namespace

struct RecordingStream::File {
    SndFile sf;
    bool unknown = false;
    bool pcm16 = false;            // read as 16-bit samples (reads_as_pcm16)
    std::unique_ptr<short[]> pcm;  // their scratch, one piece (made on the first read)
};

RecordingStream::RecordingStream(const std::string& path) : file_(std::make_unique<File>()) {
    SF_INFO info{};
    file_->sf.f = open_recording(path, info);
    if (info.channels <= 0 || info.frames < 0)
        throw RecordingReadError("the file declares no audio channels", ReadFailure::NoChannels);
    check_recording_rate(info.samplerate);
    channels_ = info.channels;
    sr_ = info.samplerate;
    file_->unknown = length_unknown(info);
    file_->pcm16 = reads_as_pcm16(info);
    if (!file_->unknown) declared_ = static_cast<std::int64_t>(info.frames);
}

RecordingStream::~RecordingStream() = default;

std::int64_t RecordingStream::read(float* out, std::int64_t frames) {
    if (frames <= 0) return 0;
    const sf_count_t got =
        file_->pcm16 ? read_pcm16_as_float(file_->sf.f, file_->pcm, channels_, out, static_cast<sf_count_t>(frames))
                     : sf_readf_float(file_->sf.f, out, static_cast<sf_count_t>(frames));
    if (got < frames && sf_error(file_->sf.f) != SF_ERR_NO_ERROR) throw RecordingReadError(sf_strerror(file_->sf.f));
    const std::int64_t n = std::max<sf_count_t>(got, 0);
    frames_read_ += n;
    return n;
}

void RecordingStream::finish() {
    if (sf_error(file_->sf.f) != SF_ERR_NO_ERROR) throw RecordingReadError(sf_strerror(file_->sf.f));
    if (declared_ && frames_read_ != *declared_) {
        // The header promises more audio than the file holds: processing a part of it silently would give a
        // plausible but wrong result.
        throw truncated(frames_read_, *declared_);
    }
    check_header_log(header_log(file_->sf.f), frames_read_);
}

bool RecordingStream::check_declared_length() {
    if (!declared_ || *declared_ <= 0 || frames_read_ != 0) return false;
    SNDFILE* f = file_->sf.f;
    try {
        check_header_log(header_log(f), *declared_);
    } catch (const RecordingReadError&) {
        return false;
    }
    std::vector<float> frame(static_cast<std::size_t>(channels_));
    if (sf_seek(f, static_cast<sf_count_t>(*declared_ - 1), SEEK_SET) < 0) return false;
    if (sf_readf_float(f, frame.data(), 1) != 1 || sf_error(f) != SF_ERR_NO_ERROR) return false;
    return sf_seek(f, 0, SEEK_SET) == 0 && sf_error(f) == SF_ERR_NO_ERROR;
}

Recording read_recording(const std::string& path) {
    RecordingStream stream(path);
    return read_to_end(stream, path);
}

Recording read_to_end(RecordingStream& stream, const std::string& path, std::optional<std::int64_t> max_samples) {
    Recording r;
    const std::int64_t frames_before = stream.frames_read();
    r.channels = stream.channels();
    r.sr = stream.sr();
    const auto channels = static_cast<std::int64_t>(stream.channels());
    // Room for what the header declares, but never more than the file's own size in samples: a header can
    // claim anything, and the buffer grows from what is actually read.
    if (const std::uintmax_t bytes = regular_file_size(path); bytes > 0 && stream.declared_frames()) {
        const auto declared =
            static_cast<std::uintmax_t>(*stream.declared_frames()) * static_cast<std::uintmax_t>(channels);
        r.samples.reserve(static_cast<std::size_t>(std::min(declared, bytes)));
    }
    const std::int64_t chunk_frames = std::max<std::int64_t>(1, kChunkSamples / channels);
    std::vector<float> chunk(static_cast<std::size_t>(chunk_frames * channels));
    while (const std::int64_t got = stream.read(chunk.data(), chunk_frames)) {
        if (max_samples && static_cast<std::int64_t>(r.samples.size()) + got * channels > *max_samples) {
            throw RecordingReadError(
                "the recording's length is unknown and it holds more than " + std::to_string(*max_samples) + " samples",
                ReadFailure::TooLong);
        }
        r.samples.insert(r.samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got * channels));
    }
    stream.finish();
    r.frames = stream.frames_read() - frames_before;
    return r;
}

}  // namespace kvr::recording_reader
