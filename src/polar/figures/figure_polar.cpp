// The figures with one axes per output: the polar curves and the angle-by-frequency heatmap.
#include <algorithm>
#include <cmath>

#include "common/colour_maps.h"
#include "polar/figures/polar_figures_internal.h"

namespace kvr::polar_pattern::figures {

namespace {

constexpr int POLAR_GRID_POINTS = 1000;
// Matplotlib's "xx-small" relative to the 10 pt default.
constexpr double XX_SMALL_POINTS = 10.0 * 0.579;
constexpr double POLAR_TICK_POINTS = 10.0;

// Checks that a per-angle array [rows, O, K] holds every angle and output.
void require_rows(const NdArray<double>& array, std::size_t angles, int n_out, std::size_t depth, const char* name) {
    if (array.shape.size() != 3 || array.shape[0] != angles || array.shape[1] < static_cast<std::size_t>(n_out) ||
        array.shape[2] != depth || array.data.size() != angles * array.shape[1] * depth)
        throw FigureError(std::string(name) + " holds fewer rows than the figure needs (" + std::to_string(angles) +
                          " angles, " + std::to_string(n_out) + " outputs)");
}

double at(const NdArray<double>& array, std::size_t i, std::size_t j, std::size_t k) {
    return array.data[(i * array.shape[1] + j) * array.shape[2] + k];
}

// y at each of `grid` from the curve (xs ascending, ys), linearly, held flat outside.
QVector<double> interpolate(const std::vector<double>& xs, const std::vector<double>& ys, const QVector<double>& grid) {
    QVector<double> out(grid.size());
    std::size_t j = 0;
    for (int i = 0; i < grid.size(); ++i) {
        const double x = grid[i];
        while (j + 2 < xs.size() && xs[j + 1] < x) ++j;
        if (xs.size() == 1 || x <= xs.front()) {
            out[i] = ys.front();
        } else if (x >= xs.back()) {
            out[i] = ys.back();
        } else {
            const double span = xs[j + 1] - xs[j];
            const double t = span > 0 ? (x - xs[j]) / span : 0.0;
            out[i] = ys[j] + t * (ys[j + 1] - ys[j]);
        }
    }
    return out;
}

QCPPolarAxisAngular* add_polar_axes(QCustomPlot& plot, const FigureContext& ctx, int column, const std::string& title) {
    auto* grid = new QCPLayoutGrid;
    plot.plotLayout()->addElement(0, column, grid);
    grid->setRowSpacing(0);
    auto* text = new QCPTextElement(&plot, QString::fromStdString(title), ctx.font(9.0));
    text->setTextColor(Qt::black);
    text->setMargins(QMargins(0, 0, 0, static_cast<int>(std::lround(ctx.px(20.0)))));
    grid->addElement(0, 0, text);
    grid->setRowStretchFactor(0, 0.001);

    auto* angular = new QCPPolarAxisAngular(&plot);
    grid->addElement(1, 0, angular);
    angular->setRangeDrag(false);
    angular->setRangeZoom(false);
    // Angles in degrees over [-180, 180]: zero on the east side, growing counter-clockwise (the screen's y
    // grows downwards, so the range runs reversed from the west).
    angular->setRange(-180.0, 180.0);
    angular->setAngle(180.0);
    angular->setRangeReversed(true);
    auto spokes = QSharedPointer<QCPAxisTickerText>::create();
    for (int degrees = -180; degrees < 180; degrees += 45)
        spokes->addTick(degrees, QString::number(degrees) + QChar(0x00B0));
    angular->setTicker(spokes);
    angular->setTickLabelFont(ctx.font(POLAR_TICK_POINTS));
    angular->setTickLabelMode(QCPPolarAxisAngular::lmUpright);
    angular->setTickLength(0, 0);
    angular->setSubTicks(false);
    angular->setBasePen(QPen(Qt::black, ctx.px(0.8)));

    const QPen grid_pen(QColor(0x80, 0x80, 0x80, static_cast<int>(0.4 * 255 + 0.5)), ctx.px(0.8));
    angular->grid()->setRadialAxis(angular->radialAxis());
    angular->grid()->setType(QCPPolarGrid::gtAll);
    angular->grid()->setSubGridType(QCPPolarGrid::gtNone);
    angular->grid()->setAngularPen(grid_pen);
    angular->grid()->setRadialPen(grid_pen);
    angular->grid()->setRadialZeroLinePen(grid_pen);

    QCPPolarAxisRadial* radial = angular->radialAxis();
    radial->setRange(POLAR_RLIM[0], POLAR_RLIM[1]);
    radial->setRangeDrag(false);
    radial->setRangeZoom(false);
    auto rings = QSharedPointer<QCPAxisTickerText>::create();
    for (int tick : POLAR_RTICKS) rings->addTick(tick, QString::number(tick));
    radial->setTicker(rings);
    radial->setAngleReference(QCPPolarAxisRadial::arAbsolute);
    radial->setAngle(-22.5);  // absolute angles grow clockwise on screen: 22.5 degrees above east
    radial->setTickLabelFont(ctx.font(XX_SMALL_POINTS));
    radial->setTickLabelMode(QCPPolarAxisRadial::lmUpright);
    radial->setTicks(false);
    radial->setSubTicks(false);
    radial->setTickPen(Qt::NoPen);
    radial->setSubTickPen(Qt::NoPen);
    radial->setBasePen(Qt::NoPen);
    return angular;
}

// A legend that knows its plot from the start: the polar axes' inset layout does not hand its plot on.
class PolarLegend : public QCPLegend {
public:
    explicit PolarLegend(QCustomPlot* plot) { initializeParentPlot(plot); }
};

// The legend of the last polar axes, its upper-right corner at the axes' left edge, a tenth above its top.
void add_polar_legend(QCustomPlot& plot, const FigureContext& ctx, QCPPolarAxisAngular* angular,
                      const std::vector<QCPPolarGraph*>& curves) {
    auto* legend = new PolarLegend(&plot);
    angular->insetLayout()->addElement(legend, Qt::AlignLeft | Qt::AlignTop);
    style_legend(*legend, ctx);
    for (QCPPolarGraph* curve : curves) curve->addToLegend(legend);

    // Lay the plot out once so the circle is known, then place the legend in fractions of the axes' cell:
    // the axes are the square around the circle.
    plot.plotLayout()->setOuterRect(plot.viewport());
    for (auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
        plot.plotLayout()->update(phase);
    const QRect cell = angular->rect();
    const QSize size = legend->minimumOuterSizeHint();
    const double radius = angular->radius();
    if (cell.width() <= 0 || cell.height() <= 0 || radius <= 0) return;
    // Kept inside the figure: a legend wider than the space left of the circle moves right.
    const double pad = ctx.px(2.0);
    const double right = std::max(angular->center().x() - radius, size.width() + pad);
    const double top = std::max(angular->center().y() - radius - 0.1 * 2.0 * radius, pad);
    const double w = static_cast<double>(size.width()) / cell.width();
    const double h = static_cast<double>(size.height()) / cell.height();
    angular->insetLayout()->setInsetPlacement(0, QCPLayoutInset::ipFree);
    angular->insetLayout()->setInsetRect(
        0, QRectF((right - cell.left()) / cell.width() - w, (top - cell.top()) / cell.height(), w, h));
}

}  // namespace

std::unique_ptr<QCustomPlot> polar_figure(const FigureContext& ctx) {
    const PolarResult& r = ctx.result;
    auto plot = new_figure(ctx, 6.0 * std::max(ctx.n_out, 1), 6.0);
    const std::size_t rows = r.angles.size();
    const std::size_t freqs = r.polar_freqs.size();
    require_rows(r.polar_db, rows, ctx.n_out, freqs, "polar_db");
    if (rows == 0) throw FigureError("the polar result holds no angle");

    QVector<double> grid(POLAR_GRID_POINTS);
    for (int i = 0; i < POLAR_GRID_POINTS; ++i)
        grid[i] = r.angles.front() + (r.angles.back() - r.angles.front()) * i / (POLAR_GRID_POINTS - 1);

    for (int o = 0; o < ctx.n_out; ++o) {
        QCPPolarAxisAngular* angular = add_polar_axes(*plot, ctx, o, sub_title(ctx, "Polar Plot", o));
        std::vector<QCPPolarGraph*> curves;
        for (std::size_t k = 0; k < freqs; ++k) {
            std::vector<double> curve(rows);
            bool finite = true;
            for (std::size_t a = 0; a < rows; ++a) {
                curve[a] = at(r.polar_db, a, static_cast<std::size_t>(o), k);
                finite = finite && std::isfinite(curve[a]);
            }
            if (!finite) continue;
            for (double& v : curve) v = std::max(v, POLAR_DB_FLOOR);
            auto* graph = new QCPPolarGraph(angular, angular->radialAxis());
            graph->setData(grid, interpolate(r.angles, curve, grid), true);
            graph->setPen(QPen(cycle_colour(static_cast<int>(curves.size())), ctx.px(1.2)));
            graph->setName(QString::number(r.polar_freqs[k]) + " Hz");
            graph->setLineStyle(QCPPolarGraph::lsLine);
            graph->setPeriodic(false);
            curves.push_back(graph);
        }
        if (o == ctx.n_out - 1 && !curves.empty()) add_polar_legend(*plot, ctx, angular, curves);
    }
    return plot;
}

std::unique_ptr<QCustomPlot> heatmap_figure(const FigureContext& ctx) {
    const PolarResult& r = ctx.result;
    auto plot = new_figure(ctx, 9.0 * std::max(ctx.n_out, 1), 5.0);
    const std::size_t rows = r.angles.size();
    const std::size_t bins = r.spectra_freqs.size();
    require_rows(r.spectra_db, rows, ctx.n_out, bins, "spectra_db");
    if (rows == 0 || bins == 0) throw FigureError("the heatmap has no angle or frequency");

    QCPColorGradient viridis;
    viridis.clearColorStops();
    const auto table = colour_maps::colour_map_lookup("viridis");
    for (std::size_t i = 0; i < table->size(); ++i) viridis.setColorStopAt(i / 255.0, QColor::fromRgb((*table)[i]));
    viridis.setLevelCount(256);
    viridis.setColorInterpolation(QCPColorGradient::ciRGB);
    viridis.setNanHandling(QCPColorGradient::nhTransparent);

    // Cells centred on their coordinates: frequencies are log-spaced (edges at geometric midpoints on the log
    // axis), angles evenly spaced.
    const auto& f = r.spectra_freqs;
    const double f_ratio_low = bins > 1 ? std::sqrt(f[1] / f[0]) : 1.05;
    const double f_ratio_high = bins > 1 ? std::sqrt(f[bins - 1] / f[bins - 2]) : 1.05;
    const auto& a = r.angles;
    const double a_half_low = rows > 1 ? (a[1] - a[0]) / 2.0 : 1.0;
    const double a_half_high = rows > 1 ? (a[rows - 1] - a[rows - 2]) / 2.0 : 1.0;
    const QCPRange key_range(f.front() / f_ratio_low, f.back() * f_ratio_high);
    const QCPRange value_range(a.front() - a_half_low, a.back() + a_half_high);

    for (int o = 0; o < ctx.n_out; ++o) {
        QCPAxisRect* axes = add_titled_axes(*plot, ctx, o, sub_title(ctx, "Heatmap", o), 10.0);
        QCPAxis* x = axes->axis(QCPAxis::atBottom);
        QCPAxis* y = axes->axis(QCPAxis::atLeft);
        use_log_frequency_axis(*axes);
        x->setLabel("Frequency (Hz)");
        y->setLabel("Angle (deg)");

        auto* map = new QCPColorMap(x, y);
        map->setTightBoundary(true);
        map->setInterpolate(false);
        map->data()->setSize(static_cast<int>(bins), static_cast<int>(rows));
        map->data()->setRange(key_range, value_range);
        for (std::size_t ai = 0; ai < rows; ++ai)
            for (std::size_t k = 0; k < bins; ++k) {
                const double v = at(r.spectra_db, ai, static_cast<std::size_t>(o), k);
                map->data()->setCell(static_cast<int>(k), static_cast<int>(ai),
                                     std::isnan(v) ? v : std::clamp(v, HEATMAP_DB[0], HEATMAP_DB[1]));
            }
        map->setGradient(viridis);
        map->setDataRange(QCPRange(HEATMAP_DB[0], HEATMAP_DB[1]));
        x->setRange(key_range);
        y->setRange(value_range);

        auto* scale = new QCPColorScale(plot.get());
        auto* column = qobject_cast<QCPLayoutGrid*>(plot->plotLayout()->element(0, o));
        column->addElement(1, 1, scale);
        scale->setType(QCPAxis::atRight);
        scale->setGradient(viridis);
        scale->setDataRange(QCPRange(HEATMAP_DB[0], HEATMAP_DB[1]));
        scale->setBarWidth(static_cast<int>(std::lround(ctx.px(12.0))));
        scale->axis()->setLabel("dB rel max angle");
        scale->axis()->setLabelFont(ctx.font(10.0));
        scale->axis()->setTickLabelFont(ctx.font(10.0));
        map->setColorScale(scale);
        auto* group = new QCPMarginGroup(plot.get());
        axes->setMarginGroup(QCP::msTop | QCP::msBottom, group);
        scale->setMarginGroup(QCP::msTop | QCP::msBottom, group);
    }
    return plot;
}

}  // namespace kvr::polar_pattern::figures
