#pragma once
// The score figure of a DoA pass (<stem>_score.png) and the one entry that scores a finished pass. The figure is
// painted on a QImage of its own with QPainter and saved as PNG (Qt Gui only, no widget), so it may be drawn on
// the Apply DoA worker thread while the GUI thread owns every widget; a QGuiApplication must exist in the
// process. Every call keeps nothing; separate calls share nothing.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "doa/doa_score.h"

namespace kvr::doa_score {

inline constexpr double FIG_W_IN = 14.0;
inline constexpr double FIG_H_IN = 5.5;
inline constexpr int FIG_DPI = 200;
inline constexpr int FIG_W = 2800;
inline constexpr int FIG_H = 1100;

// One to three lines: the result's line (with "  |  <title_suffix>"), the ring's line, the double-talk note.
std::string score_title(const ScoreResult& result, const std::optional<ScoreResult>& ring = std::nullopt,
                        const std::string& title_suffix = "");

// Paints the figure and writes it at out_path through a temporary file in the same folder renamed over it, so
// a failure never leaves a truncated figure and never destroys an older one. Returns out_path. Throws on any
// failure (no QGuiApplication, a folder that cannot be written, an encoder failure).
std::filesystem::path render_score_png(const std::filesystem::path& out_path, const ScoreResult& result,
                                       const std::string& title_suffix = "",
                                       const std::optional<ScoreResult>& ring = std::nullopt);

struct ScoreRecordingOptions {
    std::optional<std::vector<Label>> labels;          // given: the file is not read
    std::optional<std::filesystem::path> labels_path;  // absent or empty: labels_path_for(audio_path)
    bool write_png = true;
    std::optional<ScoreResult> ring;
    bool azimuth_only = false;
};

// Scores a finished pass against the labels beside its recording: predictions, score, the figure at
// score_path_for(audio_path) when write_png, one "[doa-score] <file>: <n> labels, <summary>" line. Absent when
// nothing was scored; never throws: any failure writes "[doa-score] scoring failed (<type>: <message>)" and
// gives absent.
std::optional<ScoreResult> score_recording(const std::filesystem::path& audio_path,
                                           const doa_engine::Timeline& timeline, int sample_rate, int hop_size,
                                           const ScoreRecordingOptions& options = {});

}  // namespace kvr::doa_score
