// The five figures of a polar result: drawn or recorded one by one on the GUI thread, played and encoded on any
// thread.
#include "polar/figures/polar_figures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPicture>
#include <QThread>

#include <optional>

#include "polar/figures/polar_figures_internal.h"

namespace kvr::polar_pattern {

namespace figures {

std::unique_ptr<QCustomPlot> build(const FigureContext& ctx, std::string_view kind) {
    using Builder = std::unique_ptr<QCustomPlot> (*)(const FigureContext&);
    const std::pair<std::string_view, Builder> builders[] = {
        {FIGURE_KINDS[0], polar_figure}, {FIGURE_KINDS[1], heatmap_figure}, {FIGURE_KINDS[2], sensitivity_figure},
        {FIGURE_KINDS[3], noise_figure}, {FIGURE_KINDS[4], snr_figure},
    };
    for (const auto& [name, make] : builders) {
        if (name == kind) return make(ctx);
    }
    throw FigureError("there is no figure named '" + std::string(kind) + "'");
}

}  // namespace figures

namespace {

void require_gui_thread() {
    auto* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread())
        throw FigureError("the polar figures are drawn on the GUI thread only");
}

}  // namespace

QImage draw_figure(const PolarResult& result, std::string_view kind, int dpi) {
    require_gui_thread();
    const figures::FigureContext ctx = figures::make_context(result, dpi);
    return figures::draw(*figures::build(ctx, kind));
}

struct FigureDrawing::State {
    std::unique_ptr<QCustomPlot> plot;
    std::optional<figures::PartedDrawing> parts;
    QImage image;
    bool done = false;
};

FigureDrawing::FigureDrawing(const PolarResult& result, std::string_view kind, int dpi)
    : state_(std::make_unique<State>()) {
    require_gui_thread();
    const figures::FigureContext ctx = figures::make_context(result, dpi);
    state_->plot = figures::build(ctx, kind);
    state_->parts.emplace(*state_->plot);
    state_->image = state_->parts->blank_image();
}

FigureDrawing::~FigureDrawing() = default;

bool FigureDrawing::step(std::chrono::milliseconds budget) {
    if (!state_->done) state_->done = state_->parts->draw_parts(state_->image, budget);
    return state_->done;
}

QImage FigureDrawing::image() const { return state_->done ? state_->image : QImage(); }

struct RecordedFigure::State {
    std::unique_ptr<QCustomPlot> plot;  // until recorded whole
    std::optional<figures::PartedDrawing> parts;
    std::vector<QPicture> slices;
    QImage blank;
};

RecordedFigure::RecordedFigure(const PolarResult& result, std::string_view kind, int dpi)
    : state_(std::make_unique<State>()) {
    require_gui_thread();
    const figures::FigureContext ctx = figures::make_context(result, dpi);
    state_->plot = figures::build(ctx, kind);
    // Tick labels written down as text, drawn by the player: a cached label would be a pixmap, drawn here.
    state_->plot->setPlottingHint(QCP::phCacheLabels, false);
    state_->parts.emplace(*state_->plot);
    state_->blank = state_->parts->blank_image();
}

RecordedFigure::~RecordedFigure() = default;
RecordedFigure::RecordedFigure(RecordedFigure&&) noexcept = default;
RecordedFigure& RecordedFigure::operator=(RecordedFigure&&) noexcept = default;

bool RecordedFigure::record(std::chrono::milliseconds budget) {
    if (!state_->plot) return true;
    QPicture slice;
    const bool whole = state_->parts->draw_parts(slice, budget);
    state_->slices.push_back(std::move(slice));
    if (whole) {
        state_->parts.reset();
        state_->plot.reset();
    }
    return whole;
}

QImage RecordedFigure::play() {
    if (state_->plot) return QImage();
    QImage image = state_->blank.copy();
    QPainter painter(&image);
    for (QPicture& slice : state_->slices) {
        painter.setRenderHint(QPainter::TextAntialiasing);
        slice.play(&painter);
    }
    painter.end();
    return image;
}

FigureMap render_figures(const PolarResult& result, int dpi) {
    FigureMap figures_out;
    for (const auto kind : FIGURE_KINDS)
        figures_out.emplace_back(std::string(kind), encode_figure(draw_figure(result, kind, dpi), dpi));
    return figures_out;
}

}  // namespace kvr::polar_pattern
