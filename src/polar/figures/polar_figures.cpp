// render_figures: the five figures of a polar result, drawn and encoded in FIGURE_KINDS order on the GUI thread.
#include "polar/figures/polar_figures.h"

#include <QCoreApplication>
#include <QThread>

#include "polar/figures/polar_figures_internal.h"

namespace kvr::polar_pattern {

FigureMap render_figures(const PolarResult& result, int dpi) {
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
    FigureMap figures_out;
    for (const auto& [kind, build] : builders) {
        std::unique_ptr<QCustomPlot> plot = build(ctx);
        figures_out.emplace_back(std::string(kind), figures::finish(*plot, dpi));
    }
    return figures_out;
}

}  // namespace kvr::polar_pattern
