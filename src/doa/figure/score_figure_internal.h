#pragma once
// Internals of the score figure, reachable from its tests: the panel geometry and the data-to-pixel mapping,
// the run drawing, and the encoder seam of the PNG write.
#include "doa/figure/score_figure.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;
class QPainter;

namespace kvr::doa_score::detail {

inline constexpr const char* C_GT = "#3b82f6";
inline constexpr const char* C_TP = "#22c55e";
inline constexpr const char* C_FP = "#ef4444";
inline constexpr const char* C_IGN = "#94a3b8";
inline constexpr double A_GT = 0.7, A_TP = 0.8, A_FP = 0.5, A_IGN = 0.25;
inline constexpr double ROW_FP = 0, ROW_TP = 1, ROW_GT = 2;
inline constexpr double BAR_H = 0.35;

// A panel: its pixel rectangle (image rows grow downward) and its data ranges.
struct Panel {
    double left = 0, right = 0, top = 0, bottom = 0;  // pixels
    double x0 = 0, x1 = 1;                            // time range, seconds
    double y0 = 0, y1 = 1;                            // vertical data range
    double x_px(double t) const { return left + (t - x0) / (x1 - x0) * (right - left); }
    double y_px(double v) const { return bottom - (v - y0) / (y1 - y0) * (bottom - top); }
};

struct Layout {
    Panel top, bottom;
    std::vector<double> time_ticks;
};

// Top margin (fraction of the figure) for a title of `lines` lines: 0.9, 0.87, 0.845, 0.82, 0.795.
double top_margin(int lines);
// The two panels for a title of `lines` lines, the time range and ticks following the drawn content.
Layout layout(const ScoreResult& result, const std::optional<ScoreResult>& ring, int lines);

// One bar per run of set points of mask on row y: from times[first] to times[last] + grid_s.
void draw_runs(QPainter& painter, const Panel& ax, const std::vector<double>& times, const std::vector<bool>& mask,
               double y, const QColor& color, double alpha, double grid_s);

// The figure as an image.
QImage paint_score_figure(const ScoreResult& result, const std::string& title_suffix,
                          const std::optional<ScoreResult>& ring);

// Writes `image` at out_path through `encode` (the PNG encoder by default) into a temporary file of the same
// folder, renamed over out_path only when everything was written.
using Encoder = std::function<bool(const QImage& image, QIODevice& device)>;
void save_atomically(const QImage& image, const std::filesystem::path& out_path, const Encoder& encode = {});
// render_score_png with another encoder (tests force a failure through it).
std::filesystem::path render_score_png_with(const std::filesystem::path& out_path, const ScoreResult& result,
                                            const std::string& title_suffix, const std::optional<ScoreResult>& ring,
                                            const Encoder& encode);

// score_recording with another encoder for the figure.
std::optional<ScoreResult> score_recording_with(const std::filesystem::path& audio_path,
                                                const doa_engine::Timeline& timeline, int sample_rate, int hop_size,
                                                const ScoreRecordingOptions& options, const Encoder& encode);

}  // namespace kvr::doa_score::detail
