#include "audio/avi_writer.h"

#include "audio/avi_writer_internal.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/failure_name.h"
#include "video/video_stack.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kvr::avi_writer {
namespace {

constexpr double U32_MAX = 4294967295.0;

void put_bytes(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void put_u16(Bytes& out, std::uint64_t value) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}
void put_u32(Bytes& out, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}
void put_i32(Bytes& out, std::int64_t value) {
    put_u32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
}
void patch_u32(Bytes& record, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

// The value rounded to the nearest integer, ties to even (the default rounding mode).
double nearest(double value) { return std::nearbyint(value); }

double effective_fps(std::optional<double> fps) { return fps && *fps > 0.0 ? *fps : 30.0; }

int derived_block_align(int channels, int bits) {
    const long long floor_bytes = bits >= 0 ? bits / 8 : -((-static_cast<long long>(bits) + 7) / 8);
    return static_cast<int>(
        std::clamp<long long>(static_cast<long long>(channels) * floor_bytes, 1, std::numeric_limits<int>::max()));
}

void require(bool fits, const std::string& what) {
    if (!fits) throw InvalidValueError("AVI header value out of range: " + what);
}

bool in_range(double value, double low, double high) { return value >= low && value <= high; }

// Every header value must fit its field before the file is created.
void check_header_values(int width, int height, double fps, const AviOptions& options, int block_align) {
    require(in_range(width, 0, 32767) && in_range(height, 0, 32767),
            "frame size " + std::to_string(width) + "x" + std::to_string(height));
    require(in_range(nearest(1000000.0 / fps), 0, U32_MAX) && in_range(nearest(fps * 1000.0), 0, U32_MAX), "fps");
    if (options.audio_channels <= 0) return;
    require(options.audio_channels <= 65535, "audio_channels");
    require(options.audio_rate >= 0, "audio_rate");
    require(in_range(options.audio_bits, 0, 65535), "audio_bits");
    require(block_align <= 65535 && static_cast<double>(options.audio_rate) * block_align <= U32_MAX,
            "audio block size");
}

Bytes list_of(std::string_view type, const Bytes& contents) {
    Bytes out;
    put_bytes(out, "LIST");
    put_u32(out, contents.size() + 4);
    put_bytes(out, type);
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes header_list_contents(const Bytes& avih, const Bytes& video_strh, const AviWriter& writer,
                           const Bytes* audio_strh) {
    Bytes contents = _chunk("avih", avih);
    Bytes video = _chunk("strh", video_strh);
    append(video, _chunk("strf", _video_strf(writer)));
    append(contents, list_of("strl", video));
    if (audio_strh != nullptr) {
        Bytes audio = _chunk("strh", *audio_strh);
        append(audio, _chunk("strf", _audio_strf(writer)));
        append(contents, list_of("strl", audio));
    }
    return contents;
}

Bytes stream_header(std::string_view type, std::string_view handler, std::uint64_t scale, std::uint64_t rate,
                    std::uint64_t sample_size, int right, int bottom) {
    Bytes out;
    put_bytes(out, type);
    put_bytes(out, handler);
    put_u32(out, 0);  // flags
    put_u16(out, 0);  // priority
    put_u16(out, 0);  // language
    put_u32(out, 0);  // initial frames
    put_u32(out, scale);
    put_u32(out, rate);
    put_u32(out, 0);   // start
    put_u32(out, 0);   // length
    put_u32(out, 0);   // suggested buffer size
    put_i32(out, -1);  // quality
    put_u32(out, sample_size);
    for (const int v : {0, 0, right, bottom}) put_u16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    return out;
}

}  // namespace

Bytes _chunk(std::string_view fourcc, const Bytes& payload) {
    Bytes out;
    out.reserve(payload.size() + 9);
    put_bytes(out, fourcc);
    put_u32(out, payload.size());
    append(out, payload);
    if (payload.size() % 2 == 1) out.push_back(0);
    return out;
}

Bytes _avih(const AviWriter& w) {
    Bytes out;
    const std::uint64_t words[14] = {static_cast<std::uint64_t>(nearest(1000000.0 / w.fps)),
                                     0,
                                     0,
                                     AVI_FLAG_HAS_INDEX,
                                     0,
                                     0,
                                     w.has_audio() ? 2U : 1U,
                                     0,
                                     static_cast<std::uint64_t>(w.width),
                                     static_cast<std::uint64_t>(w.height),
                                     0,
                                     0,
                                     0,
                                     0};
    for (const std::uint64_t word : words) put_u32(out, word);
    return out;
}

Bytes _video_strh(const AviWriter& w) {
    return stream_header("vids", "MJPG", 1000, static_cast<std::uint64_t>(nearest(w.fps * 1000.0)), 0, w.width,
                         w.height);
}

Bytes _video_strf(const AviWriter& w) {
    Bytes out;
    put_u32(out, 40);
    put_i32(out, w.width);
    put_i32(out, w.height);
    put_u16(out, 1);
    put_u16(out, 24);
    put_bytes(out, "MJPG");
    put_u32(out, static_cast<std::uint64_t>(w.width) * static_cast<std::uint64_t>(w.height) * 3);
    for (int i = 0; i < 4; ++i) put_u32(out, 0);
    return out;
}

Bytes _audio_strh(const AviWriter& w) {
    const auto align = static_cast<std::uint64_t>(w.block_align);
    return stream_header("auds", std::string_view("\0\0\0\0", 4), align,
                         static_cast<std::uint64_t>(w.audio_rate) * align, align, 0, 0);
}

Bytes _audio_strf(const AviWriter& w) {
    Bytes out;
    put_u16(out, 1);
    put_u16(out, static_cast<std::uint64_t>(w.audio_channels));
    put_u32(out, static_cast<std::uint64_t>(w.audio_rate));
    put_u32(out, static_cast<std::uint64_t>(w.audio_rate) * static_cast<std::uint64_t>(w.block_align));
    put_u16(out, static_cast<std::uint64_t>(w.block_align));
    put_u16(out, static_cast<std::uint64_t>(w.audio_bits));
    put_u16(out, 0);
    return out;
}

Bytes _pcm_bytes(const dsp::AudioView& audio, int channels, int bits) {
    if (static_cast<long long>(audio.channels) != channels) {
        throw InvalidValueError("audio has " + std::to_string(audio.channels) + " channel(s), stream declares " +
                                std::to_string(channels));
    }
    if (bits != 16 && bits != 32) throw InvalidValueError("unsupported audio_bits " + std::to_string(bits));
    Bytes out;
    out.reserve(audio.size() * static_cast<std::size_t>(bits / 8));
    for (std::size_t i = 0; i < audio.size(); ++i) {
        const float sample = audio.data[i];
        // NaN has no integer value: it is written as silence.
        const float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
        if (bits == 16) {
            put_u16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(clipped * 32767.0f)));
        } else {
            // 2147483647.0f is 2^31 in single precision: 1.0 lands one past the range and is limited.
            const double scaled = std::trunc(static_cast<double>(clipped * 2147483647.0f));
            put_u32(out, static_cast<std::uint32_t>(
                             static_cast<std::int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0))));
        }
    }
    return out;
}

AviWriter::AviWriter(const std::filesystem::path& path_, std::pair<int, int> frame_size, std::optional<double> fps_,
                     const AviOptions& options)
    : path(path_),
      width(frame_size.first),
      height(frame_size.second),
      fps(effective_fps(fps_)),
      audio_channels(options.audio_channels),
      audio_rate(options.audio_rate),
      audio_bits(options.audio_bits),
      jpeg_quality(options.jpeg_quality),
      block_align(derived_block_align(options.audio_channels, options.audio_bits)) {
    check_header_values(width, height, fps, options, block_align);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    f_ = std::fopen(path.c_str(), "wb");
    if (f_ == nullptr) {
        throw std::filesystem::filesystem_error("cannot create AVI file", path,
                                                std::error_code(errno, std::generic_category()));
    }
    try {
        _write_headers();
    } catch (...) {
        std::fclose(f_);
        f_ = nullptr;
        closed_ = true;
        throw;
    }
}

AviWriter::~AviWriter() {
    try {
        close();
    } catch (...) {
        // close() has already closed the file; a destructor reports nothing further.
    }
}

namespace {
void write_or_throw(std::FILE* f, const Bytes& bytes, const std::filesystem::path& path) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        throw std::filesystem::filesystem_error("cannot write AVI file", path,
                                                std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    }
}
void seek_or_throw(std::FILE* f, std::uint64_t position, const std::filesystem::path& path) {
    if (std::fseek(f, static_cast<long>(position), SEEK_SET) != 0) {
        throw std::filesystem::filesystem_error("cannot seek in AVI file", path,
                                                std::error_code(errno, std::generic_category()));
    }
}
}  // namespace

void AviWriter::_write_headers() {
    const Bytes audio_strh = _audio_strh(*this);
    const Bytes contents =
        header_list_contents(_avih(*this), _video_strh(*this), *this, has_audio() ? &audio_strh : nullptr);
    Bytes head;
    put_bytes(head, "RIFF");
    riff_size_pos_ = head.size();
    put_u32(head, 0);
    put_bytes(head, "AVI ");
    put_bytes(head, "LIST");
    put_u32(head, contents.size() + 4);
    put_bytes(head, "hdrl");
    hdrl_pos_ = head.size();
    append(head, contents);
    put_bytes(head, "LIST");
    movi_size_pos_ = head.size();
    put_u32(head, 0);
    put_bytes(head, "movi");
    movi_data_start_ = head.size() - 4;
    write_or_throw(f_, head, path);
    position_ = head.size();
}

void AviWriter::_append_chunk(const char* ckid, const Bytes& payload, std::uint32_t flags) {
    if (f_ == nullptr) throw std::runtime_error("write to a closed AVI file: " + path.string());
    const std::uint64_t offset = position_ - movi_data_start_;
    const std::uint64_t end = position_ + 8 + payload.size() + (payload.size() % 2);
    // What close() will write after this chunk: the index with one more entry. Refusing here keeps every
    // file the writer holds finishable.
    const std::uint64_t riff_size = end + 8 + 16 * (index_.size() + 1) - 8;
    if (payload.size() > size_limit_ || offset > size_limit_ || riff_size > size_limit_) {
        throw InvalidValueError("AVI file would exceed the 32-bit size limit: " + path.string());
    }
    write_or_throw(f_, _chunk(ckid, payload), path);
    position_ = end;
    IndexEntry entry;
    std::memcpy(entry.ckid.data(), ckid, 4);
    entry.flags = flags;
    entry.offset = static_cast<std::uint32_t>(offset);
    entry.length = static_cast<std::uint32_t>(payload.size());
    index_.push_back(entry);
}

void AviWriter::add_frame(const cv::Mat& frame_bgr, std::optional<dsp::AudioView> audio) {
    if (f_ == nullptr) throw std::runtime_error("write to a closed AVI file: " + path.string());
    std::vector<unsigned char> jpeg;
    if (!video::encode_jpeg(frame_bgr, jpeg_quality, jpeg)) {
        throw InvalidValueError("JPEG encode failed for an AVI frame");
    }
    _append_chunk(VIDEO_CKID, jpeg, AVI_INDEX_FLAG_KEYFRAME);
    ++n_frames;
    max_frame_bytes = std::max<std::uint64_t>(max_frame_bytes, jpeg.size());
    if (audio && has_audio() && audio->size() > 0) {
        const Bytes pcm = _pcm_bytes(*audio, audio_channels, audio_bits);
        _append_chunk(AUDIO_CKID, pcm, 0);
        n_audio_bytes += pcm.size();
    }
}

void AviWriter::finish() {
    const auto fits = [this](std::uint64_t value, const char* what) {
        if (value > size_limit_) throw std::overflow_error(std::string(what) + " exceeds 4294967295");
    };
    const std::uint64_t movi_size = position_ - movi_data_start_;
    Bytes index;
    index.reserve(index_.size() * 16);
    for (const IndexEntry& entry : index_) {
        put_bytes(index, std::string_view(entry.ckid.data(), 4));
        put_u32(index, entry.flags);
        put_u32(index, entry.offset);
        put_u32(index, entry.length);
    }
    const std::uint64_t riff_end = position_ + 8 + index.size();
    fits(movi_size, "movie size");
    fits(index.size(), "index size");
    fits(riff_end - riff_size_pos_ - 4, "RIFF size");
    Bytes idx1;
    put_bytes(idx1, "idx1");
    put_u32(idx1, index.size());
    append(idx1, index);
    write_or_throw(f_, idx1, path);
    Bytes word;
    put_u32(word, movi_size);
    seek_or_throw(f_, movi_size_pos_, path);
    write_or_throw(f_, word, path);
    word.clear();
    put_u32(word, riff_end - riff_size_pos_ - 4);
    seek_or_throw(f_, riff_size_pos_, path);
    write_or_throw(f_, word, path);

    const double duration = n_frames > 0 ? static_cast<double>(n_frames) / fps : 0.0;
    const double audio_bps = duration != 0.0 ? static_cast<double>(n_audio_bytes) / duration : 0.0;
    const double max_bps = std::trunc(static_cast<double>(max_frame_bytes) * fps + audio_bps);
    fits(n_frames, "frame count");
    fits(max_frame_bytes, "frame size");
    if (!(max_bps <= U32_MAX)) throw std::overflow_error("maximum bytes per second exceeds 4294967295");
    Bytes avih = _avih(*this);
    patch_u32(avih, 4, static_cast<std::uint64_t>(max_bps));
    patch_u32(avih, 16, n_frames);
    patch_u32(avih, 28, max_frame_bytes);
    Bytes video_strh = _video_strh(*this);
    patch_u32(video_strh, 32, n_frames);
    patch_u32(video_strh, 36, max_frame_bytes);
    Bytes audio_strh = _audio_strh(*this);
    patch_u32(audio_strh, 32, n_audio_bytes / static_cast<std::uint64_t>(block_align));
    seek_or_throw(f_, hdrl_pos_, path);
    write_or_throw(f_, header_list_contents(avih, video_strh, *this, has_audio() ? &audio_strh : nullptr), path);
    if (std::fflush(f_) != 0) {
        throw std::filesystem::filesystem_error("cannot write AVI file", path,
                                                std::error_code(errno, std::generic_category()));
    }
}

void AviWriter::close() {
    if (closed_) return;
    closed_ = true;
    bool done = false;
    try {
        finish();
        done = true;
    } catch (const std::exception& error) {
        diagnostic("[avi] finalize failed: " + failure_text(error));
    } catch (...) {
        diagnostic("[avi] finalize failed: unknown: unknown failure");
    }
    std::FILE* f = f_;
    f_ = nullptr;
    if (std::fclose(f) != 0) {
        throw std::filesystem::filesystem_error("cannot close AVI file", path,
                                                std::error_code(errno, std::generic_category()));
    }
    finished_ = done;
}

std::vector<dsp::AudioView> audio_slices_for_frames(const dsp::AudioView& audio,
                                                    const std::vector<double>& frame_samples) {
    const auto n = static_cast<double>(audio.frames);
    const auto limit = [n](double value) {
        const double t = std::trunc(value);
        return std::isnan(t) ? 0.0 : std::clamp(t, 0.0, n);
    };
    std::vector<dsp::AudioView> slices;
    slices.reserve(frame_samples.size());
    for (std::size_t i = 0; i < frame_samples.size(); ++i) {
        const double start = limit(frame_samples[i]);
        const double end = std::max(start, i + 1 < frame_samples.size() ? limit(frame_samples[i + 1]) : n);
        slices.push_back(audio.rows(static_cast<std::size_t>(start), static_cast<std::size_t>(end)));
    }
    return slices;
}

}  // namespace kvr::avi_writer
