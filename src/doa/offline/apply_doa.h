#pragma once
// The offline Apply DoA passes over a recording on disk: apply_doa for a DoA-camera take (tracker sweeps,
// values files, score, soundtrack and annotated videos) and apply_doa_pellavine for a Pellavine recording
// (the sphere array's own estimator, one values file and the score). Both return the Apply DoA summary.
//
// Threads: a pass runs on its caller's thread (a worker, never the GUI thread) and keeps nothing after it
// returns. The two-search mode of apply_doa adds the two "doa-search" threads of ApplyDoaSweeps, joined before
// the sweep step ends: `progress` then receives "analyze" calls from both, never two at once, and `cancel` is
// called from both, possibly at once (it must be safe to call concurrently: an atomic flag). "render" calls
// and everything after the sweeps come from the calling thread. The Pellavine pass calls both on the calling
// thread only. A cancel is never an error: the pass returns its summary.
//
// The score figure needs a QGuiApplication in the process (doa/figure); without one, scoring reports its own
// failure and the pass goes on.
#include "doa/doa_score.h"
#include "doa/offline/doa_postprocess.h"
#include "dsp/audio_block.h"

#include <nlohmann/json.hpp>
#include <opencv2/core/matx.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::doa_postprocess {

// The "search_grid" settings of the passes' values files.
inline constexpr std::string_view SEARCH_1D_NAME = "1D -- azimuth only (horizon ring)";
inline constexpr std::string_view SEARCH_2D_NAME = "2D -- azimuth + elevation (half-sphere)";
inline constexpr std::string_view SEARCH_2D_SPHERE_NAME = "2D -- azimuth + elevation (sphere)";

// progress(stage, done, total): stage "analyze" or "render"; done / total is that stage's fraction.
using PassProgress = std::function<void(std::string_view stage, std::int64_t done, std::int64_t total)>;
// True asks the pass to stop.
using PassCancel = std::function<bool()>;

// What both passes return. Absent entries are empty optionals; a score that was not made is an empty
// optional too (an empty map in the JSON form).
// A direction the tracker held for a large share of the pass: azimuth 0 degrees straight ahead, positive to the
// right (+x); elevation positive up (+y); `share` the fraction (0..1) of the lit tracks that fell near it.
struct DominantDirection {
    double azimuth_deg = 0.0;
    double elevation_deg = 0.0;
    double share = 0.0;
};

// The directions `timeline` dwelt on most, largest share first: lit tracks binned by azimuth (10 degree bins);
// the fullest bin and its neighbours make one direction (their mean azimuth and elevation) and are taken out,
// and so on while a direction holds at least 15 % of the lit tracks, at most `max_n` of them. Of each entry only
// its `per_update` strongest lit tracks count (equal energies in slot order), as the video draws the talkers the
// user asked for: the tracker keeps weaker slots lit on a room's reflections, and counted alike they would share
// the list with the talker. Empty when no track is lit.
std::vector<DominantDirection> dominant_directions(const doa_engine::Timeline& timeline, std::size_t max_n = 3,
                                                   std::size_t per_update = 3);

struct ApplyDoaSummary {
    std::filesystem::path audio;
    std::optional<std::filesystem::path> video_in;
    std::optional<std::string> search;  // none (both searches), "2D" or "1D"
    std::filesystem::path values_out;
    std::optional<std::filesystem::path> az_values_out;  // the second sweep's values file (two-search mode)
    std::optional<doa_score::ScoreResult> az_score;
    std::string az_error;  // "TypeName: message" of a failed second sweep
    std::optional<std::filesystem::path> video_out;
    std::optional<std::filesystem::path> az_video_out;
    std::int64_t updates = 0;  // entries of the main timeline
    std::int64_t locked = 0;   // of them, entries with a track of energy above 0
    std::int64_t rows = 0;     // data rows of the main values file
    std::int64_t frames = 0;   // frames of the main video
    bool inferred_timing = false;
    bool has_soundtrack = false;
    double duration_s = 0.0;
    std::optional<doa_score::ScoreResult> score;
    std::optional<std::filesystem::path> score_out;
    std::optional<std::filesystem::path> unreadable_labels;
    std::vector<DominantDirection> dominant;  // of the main timeline
};

// The summary as an ordered JSON object of its 19 keys in their order: paths as texts, absent entries null,
// a score as an object of labels_path, n_labels, mean_error_deg, median_error_deg, detection_pct,
// false_alarm_pct, azimuth_only (and score_out when written), an absent score as {}.
nlohmann::ordered_json summary_json(const ApplyDoaSummary& summary);

// ---- DoA-camera recordings ----

// The named arguments of apply_doa.
struct ApplyDoaOptions {
    std::optional<cv::Matx33d> mtx{};  // the kit's camera matrix; handed to the renderer only
    std::optional<cv::Vec4d> dist{};   // its fisheye coefficients; handed to the renderer only
    std::pair<int, int> calib_size{640, 480};
    std::optional<cv::Matx33d> trim_rot{};  // the user's angle trim
    bool vad = true;
    int n_speakers = 1;
    std::optional<double> input_gain{};                     // none or 0: not given
    std::optional<double> hold_latency_s{};                 // none keeps the take's; clamped to 0..1 s
    std::optional<std::string> search{};                    // none runs both searches; "2D" or "1D" that one alone
    std::optional<nlohmann::ordered_json> settings_note{};  // an object: extra header entries
    // The folder the values, video and score files go to; none: beside the recording. Labels are always read
    // beside the recording.
    std::optional<std::filesystem::path> out_dir{};
    PassProgress progress{};
    PassCancel cancel{};
};

// The whole pass over the recording `path` is one half of. Throws MissingPairError (message for the user) for
// a recording it cannot use, before any take is loaded or sample read where the check allows;
// InvalidValueError for an unknown search (after the read, before any file is written); RecordingReadError
// with libsndfile's own text for audio it cannot read; errors of the sweeps, the values writer and the
// renderer pass through (files already written stay).
ApplyDoaSummary apply_doa(const std::filesystem::path& path, const ApplyDoaOptions& options);

// ---- Pellavine recordings ----

inline constexpr int PELLAVINE_HOP = 480;            // samples per estimator update (10 ms)
inline constexpr int PELLAVINE_SAMPLE_RATE = 48000;  // Hz
// Estimator keys (sorted) and their display names.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2> PELLAVINE_ALGORITHMS{{
    {"light", "Light (3-mic W/X/Y)"},
    {"standard", "Standard (4-mic W/X/Y/Z)"},
}};

// One Pellavine reading (azimuth counter-clockwise, elevation positive down) as a DoA track of the values
// file's frame (+x right, +y up, +z ahead), its length the intensity clamped to 0..1 (NaN: 0). Negative zeros
// are kept, so a reading at elevation 0 gives y = -0.
doa_engine::DoaTrack pellavine_direction(double azimuth_deg, double elevation_deg, double intensity);

struct PellavineTimelineOptions {
    std::string algorithm = "standard";  // "light": the planar estimator; anything else the standard one
    bool three_d = false;                // the standard estimator's elevation
    std::function<void(std::int64_t done, std::int64_t total)> progress{};  // every 500 hops and at the end
    PassCancel cancel{};                                                    // asked before every hop
};

// One timeline entry per whole 480-sample hop of `capsules` (frames x channels, W, X, Y, Z in the first four
// columns), each holding exactly one track; a cancel returns the hops done. The estimator stream is closed on
// every exit. Throws InvalidValueError "The Pellavine DoA needs four columns: W, X, Y, Z." for another
// shape; the estimator's errors pass through.
Timeline pellavine_timeline(const dsp::AudioView& capsules, const PellavineTimelineOptions& options = {});

// The named arguments of apply_doa_pellavine.
struct PellavineOptions {
    std::vector<long long> columns{0, 1, 2, 3};  // W, X, Y, Z channels of the file; the first four are used
    std::string algorithm = "standard";          // a key of PELLAVINE_ALGORITHMS
    std::optional<std::string> search = "1D";    // "1D" or "2D" ("light" always runs 1D)
    std::optional<nlohmann::ordered_json> settings_note{};
    std::optional<std::filesystem::path> out_dir{};  // as ApplyDoaOptions::out_dir
    PassProgress progress{};                         // stage "analyze" only
    PassCancel cancel{};
};

// The Pellavine pass over the audio file `path`: one values file (<stem>_doa_1d.txt for 1D, <stem>_doa.txt for
// 2D), the score when labels lie beside it, one "[doa-post] " line. Throws MissingPairError (missing file,
// another rate, columns the file lacks or negative ones), InvalidValueError (unknown algorithm or search),
// RecordingReadError; estimator and file errors pass through (no values file is written then).
ApplyDoaSummary apply_doa_pellavine(const std::filesystem::path& path, const PellavineOptions& options = {});

}  // namespace kvr::doa_postprocess
