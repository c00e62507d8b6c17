#pragma once
// Streaming writer of AVI files with one MJPG video stream and at most one PCM audio stream ("00dc" and "01wb"
// chunks interleaved frame by frame, an "idx1" index, 32-bit sizes only). Frames and their audio go to disk as
// they are added; the header, written with placeholders at construction, is patched in place by close().
//
// Ownership and threads: a writer owns its open file and belongs to one thread; it takes no locks. The
// destructor closes it and never throws.
#include "dsp/audio_block.h"

#include <opencv2/core/mat.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace kvr::avi_writer {

// The named options of a writer.
struct AviOptions {
    int audio_channels = 0;  // 0: no audio stream
    int audio_rate = 48000;
    int audio_bits = 16;  // 16 or 32 for audio data; other widths are refused by the first frame with audio
    int jpeg_quality = 90;
};

// One "idx1" entry: chunk id, flags, offset of the chunk's id from the "movi" code, unpadded payload length.
struct IndexEntry {
    std::array<char, 4> ckid{};
    std::uint32_t flags = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

class AviWriter {
public:
    // Creates the parent folders, then the file, and writes the header. `fps` absent or not above zero means
    // 30.0. Throws InvalidValueError, before any file is created, when a header value does not fit its field
    // (width or height outside 0..32767, frame timing or audio values outside their words); throws
    // std::filesystem::filesystem_error when the folders or the file cannot be created.
    AviWriter(const std::filesystem::path& path, std::pair<int, int> frame_size, std::optional<double> fps,
              const AviOptions& options = {});
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;
    // Closes the writer (close()); never throws.
    ~AviWriter();

    bool has_audio() const { return audio_channels > 0; }

    // Appends one frame (8-bit BGR, or any image the JPEG encoder accepts) and, when the writer has an audio
    // stream, its audio: float samples in [-1, 1], mono (one-dimensional) or frames x channels. Absent or empty
    // audio writes no audio chunk. Throws InvalidValueError when encoding fails ("JPEG encode failed for an AVI
    // frame"), when the chunk would take a size or offset past 4294967295 (nothing written), and after the
    // video chunk was written for audio of the wrong channel count or an unsupported width; throws
    // std::runtime_error for write failures and after close().
    void add_frame(const cv::Mat& frame_bgr, std::optional<dsp::AudioView> audio = std::nullopt);

    // Writes the index and patches the header; then closes the file. Safe to call any number of times; only
    // the first call acts. A failure to finish the file is written as one "[avi] finalize failed: <kind>:
    // <text>" diagnostic line and recorded in finished(), never thrown; only a failure closing the file
    // itself is thrown.
    void close();

    // After close(): whether the file was finished (index written, header patched, file closed). False before
    // close() and after a failed finish.
    bool finished() const { return finished_; }

    const std::filesystem::path path;
    const int width;
    const int height;
    const double fps;
    const int audio_channels;
    const int audio_rate;
    const int audio_bits;
    const int jpeg_quality;
    const int block_align;
    std::uint64_t n_frames = 0;
    std::uint64_t n_audio_bytes = 0;
    std::uint64_t max_frame_bytes = 0;

private:
    friend struct AviWriterInternals;
    std::vector<IndexEntry> index_;
    bool closed_ = false;
    bool finished_ = false;
    std::FILE* f_ = nullptr;
    std::uint64_t riff_size_pos_ = 0;
    std::uint64_t hdrl_pos_ = 0;
    std::uint64_t movi_size_pos_ = 0;
    std::uint64_t movi_data_start_ = 0;
    std::uint64_t position_ = 0;  // current end of the file as written
    std::uint64_t size_limit_ = 0xFFFFFFFFULL;

    void _write_headers();
    void _append_chunk(const char* ckid, const std::vector<unsigned char>& payload, std::uint32_t flags);
    void finish();
};

// One slice of `audio` (its first dimension is samples) per frame start: frame i runs from its start to the
// next frame's start, the last one to the end of the audio; starts are truncated toward zero and limited to
// the audio, ends to at least the start.
std::vector<dsp::AudioView> audio_slices_for_frames(const dsp::AudioView& audio,
                                                    const std::vector<double>& frame_samples);

}  // namespace kvr::avi_writer
