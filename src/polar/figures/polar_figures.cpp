// The five figures of a polar result: drawn one by one on the GUI thread, encoded on any thread.
#include "polar/figures/polar_figures.h"

#include <QCoreApplication>
#include <QThread>

#include "polar/figures/polar_figures_internal.h"

namespace kvr::polar_pattern {

QImage draw_figure(const PolarResult& result, std::string_view kind, int dpi) {
    auto* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread())
        throw FigureError("the polar figures are drawn on the GUI thread only");
    const figures::FigureContext ctx = figures::make_context(result, dpi);
    using Builder = std::unique_ptr<QCustomPlot> (*)(const figures::FigureContext&);
    const std::pair<std::string_view, Builder> builders[] = {
        {FIGURE_KINDS[0], figures::polar_figure},       {FIGURE_KINDS[1], figures::heatmap_figure},
        {FIGURE_KINDS[2], figures::sensitivity_figure}, {FIGURE_KINDS[3], figures::noise_figure},
        {FIGURE_KINDS[4], figures::snr_figure},
    };
    for (const auto& [name, build] : builders) {
        if (name == kind) return figures::draw(*build(ctx));
    }
    throw FigureError("there is no figure named '" + std::string(kind) + "'");
}

FigureMap render_figures(const PolarResult& result, int dpi) {
    FigureMap figures_out;
    for (const auto kind : FIGURE_KINDS)
        figures_out.emplace_back(std::string(kind), encode_figure(draw_figure(result, kind, dpi), dpi));
    return figures_out;
}

}  // namespace kvr::polar_pattern
