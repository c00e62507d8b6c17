#pragma once
// Scoring a DoA pass against hand-made ground truth: the Audacity label file beside a recording (labels with
// true directions and don't-care spans), predictions made from a tracker timeline, the time-grid score (angular
// error, detection, false alarm on a 0.01 s grid), the per-utterance segment metrics and the one-line texts.
// Pure functions of their arguments, no Qt, no state: any thread may call them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doa/doa_timeline.h"

namespace kvr::doa_score {

using Vec3 = std::array<double, 3>;

// One ground-truth span of a recording: an utterance with its true direction (array frame, any non-zero
// length), or a don't-care span (ignore, no direction).
struct Label {
    double start = 0.0;  // seconds
    double end = 0.0;    // seconds; parse_labels delivers start <= end
    std::string name;
    std::optional<Vec3> xyz;
    bool ignore = false;
    // "Label(8.202, 10.296, 'speaker2', (-0.473, 0.3397, 0.8129))", "Label(1.500, 5.000, IGNORED)".
    std::string to_string() const;
    friend bool operator==(const Label&, const Label&) = default;
};

inline constexpr std::string_view SCORE_SUFFIX = "_score.png";
// Label texts (compared stripped and lower-cased) that mark a don't-care span.
inline constexpr std::array<std::string_view, 5> IGNORE_NAMES{"x", "ignore", "skip", "-", "exclude"};

// <folder>/<stem>.txt and <folder>/<stem>_score.png beside a recording.
std::filesystem::path labels_path_for(const std::filesystem::path& audio_path);
std::filesystem::path score_path_for(const std::filesystem::path& audio_path);

// The labels of a label file, in file order. Never fails: a missing or unreadable file gives none, malformed
// lines are skipped; lines with good times but no readable direction are counted and reported in one
// "[doa-score] <file name>: <n> line(s) had times but no readable direction" diagnostic line per file. A start
// or end that is NaN or infinite is skipped like an unparsable time; a direction with a NaN or infinite
// component counts as unreadable.
std::vector<Label> parse_labels(const std::filesystem::path& path);

// ---- Predictions and angle measures ----

inline constexpr double MIN_TRACK_ENERGY = 0.5;

// One locked track slot over one tracker hop.
struct Prediction {
    double start_s = 0.0;
    double end_s = 0.0;
    Vec3 xyz{};
    int slot = 0;
    friend bool operator==(const Prediction&, const Prediction&) = default;
};

// One prediction per track whose energy reaches max(0, min_energy) (and is above 0) with a non-zero vector,
// in timeline then slot order. Tracks with a NaN or infinite energy or component are dropped.
std::vector<Prediction> predictions_from_timeline(const doa_engine::Timeline& timeline, int sample_rate, int hop_size,
                                                  double min_energy = MIN_TRACK_ENERGY);

// ---- Per-utterance segment metrics ----

using Span = std::pair<double, double>;  // [start, end) seconds

inline constexpr int MIN_SEGMENT_HOPS = 10;
inline constexpr bool SINGLE_TALKER_ONLY = true;

struct SegmentScore {
    double start = 0.0;
    double end = 0.0;
    int track = 0;
    double true_az_deg = 0.0;
    double est_az_deg = 0.0;
    double err_deg = 0.0;
    double sample_mean_err_deg = 0.0;
    int n_hops = 0;
    friend bool operator==(const SegmentScore&, const SegmentScore&) = default;
};

struct SegmentResult {
    bool single_talker_only = SINGLE_TALKER_ONLY;
    double acc_deg = 0.0;              // "Acc"
    double prec_a_deg = 0.0;           // "PrecA(seg)": population deviation
    double sample_mean_err_deg = 0.0;  // "SampleMeanErr"
    double worst_segment_deg = 0.0;
    int n_scored = 0;
    int n_labels = 0;
    std::vector<SegmentScore> per_segment;
};

// Ascending, disjoint spans where two or more direction labels overlap.
std::vector<Span> overlap_spans(const std::vector<Label>& labels);

// Acc, PrecA(seg) and SampleMeanErr over the direction labels; absent when no label was scored.
std::optional<SegmentResult> segment_metrics(const std::vector<Label>& labels,
                                             const std::vector<Prediction>& predictions,
                                             int min_hops = MIN_SEGMENT_HOPS,
                                             bool single_talker_only = SINGLE_TALKER_ONLY);

// "Acc=1.0° | PrecA(seg)=0.3° | SampleMeanErr=4.0°"; empty for an absent result.
std::string segment_summary_line(const std::optional<SegmentResult>& result);

// ---- Time-grid score ----

inline constexpr double GRID_S = 0.01;
// The longest take the grid scores: 24 hours.
inline constexpr double MAX_GRID_SPAN_S = 24.0 * 3600.0;

struct ScoreOptions {
    double grid_s = GRID_S;
    bool single_talker_only = SINGLE_TALKER_ONLY;
    bool azimuth_only = false;
};

// The score of a pass, entries in their fixed order; nothing rounded. labels_path and score_out are added by
// score_recording.
struct ScoreResult {
    double grid_s = GRID_S;
    std::vector<double> times;
    std::optional<SegmentResult> segment;
    std::vector<bool> gt_active;
    std::vector<bool> pred_active;
    std::vector<bool> detected;
    std::vector<bool> false_pos;
    std::vector<bool> ignored;
    std::vector<double> best_err;
    std::vector<Label> labels;
    int max_overlap = 0;
    bool single_talker_only = SINGLE_TALKER_ONLY;
    bool azimuth_only = false;
    double overlap_time_s = 0.0;
    double overlap_excluded_s = 0.0;
    double mean_error_deg = 0.0;
    double median_error_deg = 0.0;
    double detection_pct = 0.0;
    double false_alarm_pct = 0.0;
    int n_labels = 0;
    double gt_time_s = 0.0;
    double ignored_time_s = 0.0;
    double scored_time_s = 0.0;
    std::optional<std::filesystem::path> labels_path;
    std::optional<std::filesystem::path> score_out;
};

// Scores the predictions against the labels on a grid of grid_s seconds; absent when there is nothing to score
// (no labels, no predictions, no ground-truth label covering a grid point). Throws InvalidValueError, before
// allocating anything, for a grid_s that is not a positive finite number or a grid longer than
// MAX_GRID_SPAN_S, naming the end time.
std::optional<ScoreResult> score(const std::vector<Label>& labels, const std::vector<Prediction>& predictions,
                                 const ScoreOptions& options = {});

// "angular error 12.3°, detection 86%, false alarm 4%" (+ " | " and the segment line); empty when absent.
std::string summary_line(const std::optional<ScoreResult>& result);

}  // namespace kvr::doa_score
