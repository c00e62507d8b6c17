#pragma once
// DoA takes: the camera video and the JSON sidecar that tie every video frame of a live take to the audio clock
// of its WAV, the writer that records them, the loader that reads a take back (or infers one from a bare audio
// and video pair), and the reader that hands out single video frames by index.
//
// Threads: none of these classes locks. A DoaTakeWriter is driven from the GUI thread only; a DoaTake and a
// VideoFrameReader are used by one thread at a time. Every diagnostic line goes through kvr::diagnostic, one
// whole line per call.
#include "doa/engine_block.h"
#include "video/video_stack.h"

#include <nlohmann/json.hpp>
#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::doa_take {

using Json = nlohmann::ordered_json;

inline constexpr int SIDECAR_VERSION = 1;
inline constexpr std::string_view SIDECAR_SUFFIX = ".doatake.json";
inline constexpr std::string_view VIDEO_SUFFIX = ".avi";

// `<stem>.doatake.json` and `<stem>.avi` in the audio file's folder (names only; the disk is not touched).
std::filesystem::path sidecar_path_for(const std::filesystem::path& audio_path);
std::filesystem::path video_path_for(const std::filesystem::path& audio_path);

// The sidecar file's text for a sidecar map: two-space indentation, members in their order, non-ASCII as \u
// escapes, shortest round-trip reals, no final newline.
std::string sidecar_text(const Json& sidecar);

// The named options of a take writer.
struct DoaTakeWriterOptions {
    std::string kit{};
    std::string doa_group{};
    double doa_input_gain = 1.0;
    std::string frame_convention{};
    std::optional<Json> engine{};  // the DoA engine block; absent or empty: none
    double fps_hint = 30.0;        // not above 0: 30.0
};

// Accumulates the camera frames of one live take into an MJPG AVI and writes the sidecar at close(). Failures
// never reach the caller: they are latched in `error` (the video stops, the audio take is unaffected).
// GUI thread only. The destructor releases an open video writer without the closing steps.
class DoaTakeWriter {
public:
    DoaTakeWriter(std::filesystem::path video_path, std::filesystem::path sidecar_path, std::pair<int, int> frame_size,
                  int sample_rate, double audio_t0, const DoaTakeWriterOptions& options = {});
    DoaTakeWriter(const DoaTakeWriter&) = delete;
    DoaTakeWriter& operator=(const DoaTakeWriter&) = delete;
    ~DoaTakeWriter();

    // True while frames are being written: a video writer is open and the writer is not closed.
    bool active() const { return writer_ != nullptr && !closed_; }
    // Appends one 8-bit BGR frame taken at monotonic time `t_monotonic` (seconds). Ignored once closed or
    // failed; a frame of another size than frame_size is dropped. Never throws.
    void write(const cv::Mat& frame_bgr, double t_monotonic) noexcept;
    // Finishes the video (re-stamped at the captured rate when that differs by more than 5 %) and writes the
    // sidecar; a take without frames leaves neither file. Only the first call acts. Never throws.
    void close() noexcept;
    // The captured frame rate from the recorded times; fps_hint with fewer than two times or no time span.
    double measured_fps() const;
    // The sidecar's content; a non-empty name replaces the recorded video or audio file name.
    Json sidecar_dict(const std::optional<std::string>& video_name = std::nullopt,
                      const std::optional<std::string>& audio_name = std::nullopt) const;
    // Current size of the file at video_path; 0 when it cannot be read.
    std::uintmax_t bytes_written() const noexcept;

    const std::filesystem::path video_path;
    const std::filesystem::path sidecar_path;
    const std::pair<int, int> frame_size;
    const int sample_rate;
    double audio_t0;  // moved by the owner when the start of the take is trimmed
    const std::string kit;
    const std::string doa_group;
    const double doa_input_gain;
    const std::string frame_convention;
    const Json engine;  // empty object when none was given
    const double fps_hint;
    std::vector<double> frame_times;
    std::optional<std::string> error;
    int dropped_frames = 0;

private:
    friend struct DoaTakeWriterInternals;
    bool logged_size_mismatch_ = false;
    std::unique_ptr<video::Writer> writer_;
    bool closed_ = false;

    void _open_writer() noexcept;
    void _release_writer() noexcept;
    void _restamp_frame_rate() noexcept;
};

// One loaded take. frame_times are seconds on the capture clock of audio_t0, in frame order.
struct DoaTake {
    std::filesystem::path video_path;
    std::filesystem::path audio_path;
    int sample_rate = 0;
    double audio_t0 = 0.0;
    std::pair<int, int> frame_size{0, 0};
    std::vector<double> frame_times;
    std::string kit;
    std::string doa_group;
    double doa_input_gain = 1.0;
    std::string frame_convention;
    Json engine = Json::object();
    bool inferred = false;

    std::size_t n_frames() const { return frame_times.size(); }
    // Last frame time minus the first; 0.0 with fewer than two frames.
    double duration_s() const;
    // The audio sample at which frame `frame_idx` (clamped to the frames) was captured, ties to even, never
    // below 0; 0 for a take without frames.
    long long sample_index_of_frame(long long frame_idx) const;
    // The frame captured nearest to audio sample `sample_idx` (an exact tie goes to the earlier frame); 0 for a
    // take without frames.
    long long frame_at_sample(long long sample_idx) const;
    // The frame times as one contiguous array (the stored vector itself: no separate cache is needed).
    const std::vector<double>& times_array() const { return frame_times; }
    // What the tracker configuration of a replay reads of the take (EngineSpec::for_take).
    doa_engine::EngineSpec::TakeEngine take_engine() const { return {engine, kit}; }
};

// Why a sidecar that is there was not used, as a window words it.
enum class SidecarFault {
    Unreadable,    // the file could not be read
    TooLarge,      // larger than a take sidecar may be
    NotText,       // not UTF-8 text
    NotJson,       // not a JSON document (or nested past the bound)
    NotATake,      // a JSON document that is no object
    BadFields,     // fields of the wrong type or out of range
    MissingVideo,  // it names a video that is not there
};
struct TakeRefusal {
    SidecarFault fault = SidecarFault::Unreadable;
    std::string reason;  // the loader's English words, for the log
};

// The take beside an audio file: from its sidecar when readable and of SIDECAR_VERSION, else inferred from the
// bare pair; none when no usable video goes with it. Errors other than the ones the loader handles (a failing
// existence test) propagate. `refusal`, when given, receives why a sidecar that is there was not used (it is
// unreadable, too large, not an object, has bad fields or names a missing video); untouched otherwise.
std::optional<DoaTake> load_take(const std::filesystem::path& audio_path, TakeRefusal* refusal = nullptr);
// A take on a uniform frame grid from a bare audio and video pair (video default: video_path_for(audio_path)).
std::optional<DoaTake> infer_take(const std::filesystem::path& audio_path,
                                  const std::optional<std::filesystem::path>& video_path = std::nullopt);

// The seam of VideoFrameReader over its capture, so that tests can count how often it positions.
class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    virtual bool set_position(double frame_index) = 0;
    virtual bool read(cv::Mat& frame) = 0;
    virtual void release() = 0;
};

// Single frames of a take video by index: consecutive indexes never position the decoder, a repeated index
// returns the cached frame. Owns its capture; one thread at a time.
class VideoFrameReader {
public:
    // Opens the video at once; never throws (a video that cannot be opened leaves a reader that is not ok()).
    explicit VideoFrameReader(std::filesystem::path video_path);
    // Over a capture made elsewhere (tests); `capture` may be null (not ok).
    VideoFrameReader(std::filesystem::path video_path, std::unique_ptr<FrameCapture> capture);
    ~VideoFrameReader();
    VideoFrameReader(const VideoFrameReader&) = delete;
    VideoFrameReader& operator=(const VideoFrameReader&) = delete;

    bool ok() const { return cap_ != nullptr; }
    // The frame at `frame_idx` (negative: 0), or the last decoded frame when reading fails, or none. The image
    // is the reader's cached frame: copy it before drawing on it.
    std::optional<cv::Mat> frame(long long frame_idx);
    // Releases the capture; safe to call more than once.
    void close() noexcept;

    const std::filesystem::path video_path;
    std::optional<std::string> error;

private:
    std::unique_ptr<FrameCapture> cap_;
    long long next_idx_ = 0;
    std::optional<cv::Mat> last_frame_;
    long long last_idx_ = -1;
};

}  // namespace kvr::doa_take
