#pragma once
// The offline Apply DoA pass's building blocks: pairing a recording's audio and video halves, naming the pass's
// outputs, writing DoA values files, and the sweep step with its two-stage progress ("analyze", "render") and
// the angle trim folded into the timelines.
//
// Threads: the pair and path functions and write_doa_values hold no state. ApplyDoaSweeps runs on the pass's
// worker thread; in the two-search mode it runs the two sweeps on two threads of its own ("doa-search-0",
// "doa-search-1"), joined before run() returns or throws. The caller's progress callable is then called from
// both threads, but never from two at once (under the sweeps' progress lock); its cancel callable is called
// from both threads, possibly at once, so it must be safe to call concurrently (an atomic flag).
#include "common/errors.h"
#include "doa/doa_score.h"
#include "doa/doa_timeline.h"
#include "doa/takes/doa_take.h"
#include "doa/engine_block.h"
#include "dsp/audio_block.h"

#include <nlohmann/json.hpp>
#include <opencv2/core/matx.hpp>

#include <array>
#include <utility>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::doa_postprocess {

using Json = nlohmann::ordered_json;
using doa_engine::Timeline;

// Why the pass cannot use a recording, as a window words it.
enum class PairFailure {
    Missing,           // the picked file does not exist
    NoAudio,           // a video with no recording beside it
    NoVideo,           // a recording with no video beside it
    WrongRate,         // a sample rate the camera kits' tracker does not run at
    TooFewChannels,    // fewer channels than the take's tracker needs
    UnreadableVideo,   // a video that cannot be read
    PellavineRate,     // a Pellavine recording at another rate than its estimator's
    PellavineColumns,  // a Pellavine recording without its W, X, Y and Z columns
    VideoNotWritten,   // the video with the dot could not be finished
};

// What a refusal names: the file (its name), the partner file expected beside it, a count found and the one
// needed (a rate in Hz, channels).
struct PairRefusal {
    PairFailure kind = PairFailure::Missing;
    std::string file;
    std::string expected;
    long long found = 0;
    long long needed = 0;
};

// A recording the pass cannot use (no partner file, ...). what() is the English message, for the log and the
// console program; refusal() says what a window words in the user's language.
class MissingPairError : public UserError {
public:
    MissingPairError(const std::string& message, PairRefusal refusal)
        : UserError(message), refusal_(std::move(refusal)) {}
    const PairRefusal& refusal() const { return refusal_; }

private:
    PairRefusal refusal_;
};

// Partner extensions, in order of preference.
inline constexpr std::array<std::string_view, 4> VIDEO_EXTS{".avi", ".mp4", ".mkv", ".mov"};
inline constexpr std::array<std::string_view, 2> AUDIO_EXTS{".wav", ".flac"};

// Suffixes of the pass's outputs, appended to the audio file's stem.
inline constexpr std::string_view VALUES_SUFFIX = "_doa.txt";
inline constexpr std::string_view VIDEO_SUFFIX = "_doa.avi";
inline constexpr std::string_view AZ_VALUES_SUFFIX = "_doa_1d.txt";
inline constexpr std::string_view AZ_VIDEO_SUFFIX = "_doa_1d.avi";

// (audio, video) of the recording `path` is one half of. Throws MissingPairError.
std::pair<std::filesystem::path, std::filesystem::path> resolve_pair(const std::filesystem::path& path);

// Output paths beside the audio (names only; the disk is not touched).
std::filesystem::path values_path_for(const std::filesystem::path& audio_path);
std::filesystem::path video_path_for(const std::filesystem::path& audio_path);
std::filesystem::path az_values_path_for(const std::filesystem::path& audio_path);
std::filesystem::path az_video_path_for(const std::filesystem::path& audio_path);

// The named arguments of write_doa_values.
struct ValuesOptions {
    int sample_rate = 48000;         // Hz, above 0
    std::string source_name{};       // empty: the output file's stem
    bool only_locked = true;         // drop tracks of energy <= 0
    std::optional<Json> settings{};  // an object: its members head the file in their order
};

// Writes the DoA values file of `timeline` at `out_path` and returns the number of data rows. The whole text is
// built first and replaces the file in one rename (no folder is created). Throws InvalidValueError for a
// sample rate not above 0 or settings that are not an object, std::filesystem::filesystem_error for file
// failures; an older file is then left whole.
int write_doa_values(const std::filesystem::path& out_path, const Timeline& timeline, const ValuesOptions& options);

// The sweep function the pass calls (doa_engine::track_timeline in use; tests inject their own).
using TrackTimelineFn = std::function<Timeline(const dsp::AudioView&, const doa_engine::SweepOptions&)>;

// What the sweep step is given by the pass.
struct SweepInputs {
    dsp::AudioView audio;  // frames x channels; must outlive the sweeps
    doa_engine::EngineSpec spec;
    double gain = doa_engine::DEFAULT_INPUT_GAIN;
    bool vad = true;
    std::optional<std::string> search;  // none: both searches; "2D" or "1D" (already validated)
    // progress(stage, done, total), stage "analyze" or "render"; may be empty.
    std::function<void(std::string_view stage, std::int64_t done, std::int64_t total)> progress;
    std::function<bool()> cancel;         // may be empty; called from both sweep threads
    std::optional<cv::Matx33d> trim_rot;  // the user's angle trim
};

// The timelines of the sweep step.
struct SweepResults {
    std::shared_ptr<const Timeline> timeline;     // the 2D sweep's, or the only sweep's
    std::shared_ptr<const Timeline> az_timeline;  // the 1D sweep's in the two-search mode; null otherwise or failed
    std::string az_error;                         // "TypeName: message" of a failed 1D sweep of the two-search mode
};

// The sweep step of one pass with its progress bookkeeping.
class ApplyDoaSweeps {
public:
    explicit ApplyDoaSweeps(SweepInputs inputs, TrackTimelineFn sweep = doa_engine::track_timeline);

    // Runs the sweep(s): one on the calling thread, or both on the two "doa-search" threads (2D first). A
    // failure of the 2D or only sweep is thrown, in the two-search mode only after the 1D sweep has ended.
    SweepResults run();

    // The EngineSpec on `grid` ("halfsphere" or "ring"): the pass's EngineSpec itself when already on it, else a
    // copy with that grid and the grid's own point count.
    doa_engine::EngineSpec grid_spec(std::string_view grid) const;
    // The "analyze" reporter of slot 0 or 1 (empty without a progress callable).
    std::function<void(std::int64_t done, std::int64_t total)> stage_reporter(int slot);
    // The 1D sweep: its timeline and "", or null and "TypeName: message" when it fails.
    std::pair<std::shared_ptr<const Timeline>, std::string> pass_1d();
    // The "render" reporter of video h (0 main, 1 the 1D video); empty without a progress callable.
    std::function<void(std::int64_t done, std::int64_t total)> render_stage(int h) const;
    // The timeline with the trim folded into every track (energies kept); the same object without a trim or for
    // a null timeline.
    std::shared_ptr<const Timeline> fold_trim(std::shared_ptr<const Timeline> timeline) const;

    // Number of videos the render stage spans (set by the pass before rendering).
    void set_n_videos(int n_videos) { n_videos_ = n_videos; }
    std::int64_t n_hops() const { return n_hops_; }

private:
    SweepInputs in_;
    TrackTimelineFn sweep_;
    int n_passes_;
    std::int64_t n_hops_;
    int n_videos_ = 1;
    std::mutex prog_lock_;
    std::array<std::int64_t, 2> done_{0, 0};    // guarded by prog_lock_
    std::array<std::int64_t, 2> totals_{0, 0};  // guarded by prog_lock_

    Timeline sweep_on(std::string_view grid, int slot);
};

// Entries of `timeline` with at least one track of energy above 0.
int locked_count(const Timeline& timeline);

// ---- Soundtrack of the annotated videos ----
//
// One beam of the kit that made the recording, run offline over the whole recording as the videos' mono
// soundtrack. Best effort: a beam that is not available gives none and one "[doa-post] " diagnostic line.
// Runs on the calling thread (the pass's worker); the stream it opens is its own.

inline constexpr std::string_view SOUNDTRACK_BEAM = "Summed Cardioids";
// End of the ABI group accepted when no group is known (the earlier DoA-camera kit's group naming).
inline constexpr std::string_view SOUNDTRACK_GROUP_SUFFIX = "(Halvek)";
inline constexpr double SOUNDTRACK_QUIET_PEAK = 0.2;   // a peak at or above this is left alone
inline constexpr double SOUNDTRACK_TARGET_PEAK = 0.7;  // a quieter soundtrack is raised to this peak

// The beam to render and the ABI group to find it in (none: any group ending in SOUNDTRACK_GROUP_SUFFIX).
struct SoundtrackBeam {
    std::string beam_name{SOUNDTRACK_BEAM};
    std::optional<std::string> group_name{};
    friend bool operator==(const SoundtrackBeam&, const SoundtrackBeam&) = default;
};

// The beam for the kit a take names (kit id, family name or ABI group name; empty or none: no kit), looked up
// in the process-wide kit registry. Never throws: any failure gives the default beam with no group.
SoundtrackBeam soundtrack_beam_for_kit(std::optional<std::string_view> kit) noexcept;

// The soundtrack of `audio` (frames x channels, two-dimensional) at `sample_rate`: one sample per frame of
// the recording, raised to SOUNDTRACK_TARGET_PEAK when quiet; none when the beam is missing, does not run at
// the rate, wants a column the recording lacks, or fails. Writes exactly one "[doa-post] " line per call.
// Throws InvalidValueError only for a one-dimensional `audio` (the caller's error).
std::optional<std::vector<float>> soundtrack_for(const dsp::AudioView& audio, int sample_rate,
                                                 const SoundtrackBeam& beam = {});

// ---- Annotated DoA video ----

inline constexpr std::array<int, 3> TRACKED_BGR{0, 255, 0};  // blue, green, red: green
inline constexpr double DOT_HOLD_S = 2.0;                    // seconds of take time the last lit tracks stay drawn

// The named arguments of render_doa_video.
struct RenderOptions {
    std::optional<cv::Matx33d> mtx{};  // camera matrix measured at calib_size; none: no calibration
    std::optional<cv::Vec4d> dist{};   // fisheye coefficients; none: no calibration
    std::pair<int, int> calib_size{640, 480};
    std::optional<cv::Matx33d> trim_rot{};
    int n_speakers = 1;                              // lit tracks drawn per frame; at least one whatever this says
    const std::vector<float>* soundtrack = nullptr;  // mono at the take's rate, sample 0 = the recording's; may be null
    const std::vector<doa_score::Label>* labels = nullptr;  // ground truth drawn as crosses; may be null
    std::function<void(std::int64_t done, std::int64_t total)> progress{};  // may be empty
    std::function<bool()> cancel{};                                         // may be empty; asked per slot
};

// Copies the take's video into `out_path` (MJPG AVI, with the soundtrack as 16-bit PCM when one is given) on
// a constant-rate grid at the take's mean frame rate, drawing the lit tracks (dots, or edge arrows off the
// picture) and the labels' crosses; returns the number of frames written. Throws MissingPairError ("Couldn't
// read <name>: <reader error>") when the take video cannot be opened (nothing written), and
// std::runtime_error naming `out_path` when the writer could not finish the file. A cancel ends the render with
// a finished file; any other error passes on once writer and reader are closed. Calling thread only.
int render_doa_video(const doa_take::DoaTake& take, const Timeline& timeline, const std::filesystem::path& out_path,
                     const RenderOptions& options);

}  // namespace kvr::doa_postprocess
