#pragma once
// The five figures of a polar result as PNG files in memory: "polar", "heatmap", "sensitivity", "noise" and
// "snr", in that order. Built with QCustomPlot, a widget, so building and drawing a plot run on the GUI thread
// only (any other thread is refused with a FigureError); playing a recorded figure, cropping and encoding run on
// any thread. A window records its figures a slice per turn of its event loop and plays, crops and encodes
// them on a worker; render_figures draws and encodes at once.
// Stateless: every call makes and releases its own plots.
#include <QByteArray>
#include <QImage>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "polar/polar_records.h"

namespace kvr::polar_pattern {

// A figure could not be made: an unknown stimulus, an array with fewer rows than outputs, an encoder failure,
// or a call from a thread other than the GUI thread.
class FigureError : public UserError {
public:
    explicit FigureError(const std::string& message) : UserError(message) {}
};

// Figure kind to the bytes of one whole PNG file, in the order of FIGURE_KINDS.
using FigureMap = std::vector<std::pair<std::string, QByteArray>>;

// Draws and encodes the five figures of `result` at `dpi` dots per inch (also written into each PNG). Absent
// optional data gives an honest figure (a reason in its axes), never a missing one. Throws FigureError.
FigureMap render_figures(const PolarResult& result, int dpi = 150);

// One figure (`kind` one of FIGURE_KINDS) drawn at its size at `dpi`. GUI thread only. Throws FigureError.
QImage draw_figure(const PolarResult& result, std::string_view kind, int dpi = 150);

// One figure drawn a slice at a time, so that a window's event loop turns between the slices: the plot is built
// when the drawing is made, each step() draws its next parts, in the order a whole drawing takes them, until
// about `budget` has passed, and answers true once every part is drawn; image() is then the figure, pixel for
// pixel the one draw_figure makes. GUI thread only. Throws FigureError as draw_figure does.
class FigureDrawing {
public:
    FigureDrawing(const PolarResult& result, std::string_view kind, int dpi = 150);
    ~FigureDrawing();
    FigureDrawing(const FigureDrawing&) = delete;
    FigureDrawing& operator=(const FigureDrawing&) = delete;

    bool step(std::chrono::milliseconds budget);
    // The drawn figure (null until step() has answered true).
    QImage image() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One figure made ready on the GUI thread and drawn on another: the plot is built when it is made; each record()
// writes down its next parts as paint commands (no pixels), in the order a whole drawing takes them, until about
// `budget` has passed, and answers true once every part is written down, the plot then released; play() draws
// the commands into the figure's image (null until recorded whole). It looks as draw_figure's image does (its
// tick labels drawn as text rather than from cached pictures, a pixel's edge apart here and there). Made,
// recorded and, until recorded whole, destroyed on the GUI thread (throws FigureError as draw_figure does);
// then played on one thread at a time (playing reads and rewinds the commands).
class RecordedFigure {
public:
    RecordedFigure(const PolarResult& result, std::string_view kind, int dpi = 150);
    ~RecordedFigure();
    RecordedFigure(RecordedFigure&&) noexcept;
    RecordedFigure& operator=(RecordedFigure&&) noexcept;

    bool record(std::chrono::milliseconds budget);
    QImage play();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The PNG file of a drawn figure: cropped to what was drawn plus a small margin, white background, carrying
// `dpi`. Any thread. Throws FigureError when encoding fails. The same as encode_png(crop_figure(drawn, dpi)).
QByteArray encode_figure(QImage drawn, int dpi = 150);
// The picture that PNG file holds (RGB32, pixel for pixel what decoding it gives, with its dots per metre). Any
// thread. Throws FigureError for a null image.
QImage crop_figure(QImage drawn, int dpi = 150);
// The PNG file of a picture crop_figure made. Any thread. Throws FigureError when encoding fails.
QByteArray encode_png(const QImage& cropped);

}  // namespace kvr::polar_pattern
