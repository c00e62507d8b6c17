#pragma once
// The figures one by one, before encoding, so tests can read their graphs, legends, titles, axes and ranges.
// GUI thread only (QCustomPlot is a widget).
#include <QColor>
#include <QFont>
#include <QString>
#include <qcustomplot.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "polar/figures/polar_figures.h"

namespace kvr::polar_pattern::figures {

// What every figure of one call shares: the result, the resolution and the titles' common part.
struct FigureContext {
    const PolarResult& result;
    int dpi = 150;
    int n_out = 0;
    std::string base_title;

    // Points to pixels at this dpi.
    double px(double points) const { return points * dpi / 72.0; }
    // A font of `points` at this dpi (the application's family).
    QFont font(double points) const;
};

// The context of `result`: n_out from its output names, the base title "<title> | <Stimulus> | ID <id>".
// Throws FigureError for a stimulus other than "sweep" or "speech".
FigureContext make_context(const PolarResult& result, int dpi);

// "<kind> | <base title>", then a new line and output o's name when there are several outputs and it has one.
std::string sub_title(const FigureContext& ctx, std::string_view kind, int o);

// The fixed line colours, taken in drawing order.
QColor cycle_colour(int index);

// The five figures, each a plot of its size in pixels (inches x dpi), laid out and ready to encode.
std::unique_ptr<QCustomPlot> polar_figure(const FigureContext& ctx);
std::unique_ptr<QCustomPlot> heatmap_figure(const FigureContext& ctx);
std::unique_ptr<QCustomPlot> sensitivity_figure(const FigureContext& ctx);
std::unique_ptr<QCustomPlot> noise_figure(const FigureContext& ctx);
std::unique_ptr<QCustomPlot> snr_figure(const FigureContext& ctx);

// A new plot of w x h inches at the context's dpi with a white background and no axes yet.
std::unique_ptr<QCustomPlot> new_figure(const FigureContext& ctx, double width_in, double height_in);

// A Cartesian axes with its title row above it, added at column `column` of the plot's top layout.
QCPAxisRect* add_titled_axes(QCustomPlot& plot, const FigureContext& ctx, int column, const std::string& title,
                             double title_gap_points);

// The figure's title element above the axes at `column` (for tests).
QCPTextElement* title_of(QCustomPlot& plot, int column);

// The frequency axis (bottom, with the frame's top edge) on a logarithmic scale with minor ticks, labelled as
// powers of ten.
void use_log_frequency_axis(QCPAxisRect& axes);

// A legend's font (8 pt), frame and icon size.
void style_legend(QCPLegend& legend, const FigureContext& ctx);

// x logarithmic with major and minor grid at opacity 0.3; both labels and the tick fonts set.
void style_spectrum_axes(QCPAxisRect& axes, const FigureContext& ctx, const QString& x_label, const QString& y_label);

// Text centred in the axes (axes fractions 0.5, 0.5).
QCPItemText* add_centred_text(QCustomPlot& plot, QCPAxisRect& axes, const FigureContext& ctx, const QString& text);

// The figure drawn at its size (made by new_figure; throws FigureError otherwise).
QImage draw(QCustomPlot& plot);

// The figure of `kind` (one of FIGURE_KINDS) built; throws FigureError for another kind.
std::unique_ptr<QCustomPlot> build(const FigureContext& ctx, std::string_view kind);

// A drawing of a figure made by new_figure in parts, as draw() draws it: the first call lays the plot out and
// fills the background, each part is one element of one layer (in layer order, then element order). Each call
// paints onto the device it is given: the same image every time (blank_image), or a new picture each time, the
// pictures then played in order onto one blank image.
// The plot draws nothing of its own meanwhile: a replot it queued for its widget is dropped when the drawing is
// made and after each call.
class PartedDrawing {
public:
    explicit PartedDrawing(QCustomPlot& plot);  // throws FigureError for a plot not made by new_figure
    // The white image of the plot's size that draw() starts from.
    QImage blank_image() const;
    // Draws parts onto `device` until every one is drawn or `budget` has passed (at least one part per call);
    // true when done.
    bool draw_parts(QPaintDevice& device, std::chrono::milliseconds budget);

private:
    void drop_queued_replot();

    QCustomPlot& plot_;
    bool begun_ = false;
    int layer_ = 0;
    int child_ = 0;
};

// The figure drawn at its size, cropped to what was drawn plus a small margin, white background, PNG carrying
// the dpi (encode_figure of draw). Throws FigureError when encoding fails.
QByteArray finish(QCustomPlot& plot, int dpi);

// True for a dB value above the silent level (SILENT_DB + 1 dB).
inline bool is_live(double db) { return db > SILENT_DB + 1.0; }

}  // namespace kvr::polar_pattern::figures
