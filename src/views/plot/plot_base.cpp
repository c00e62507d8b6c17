#include "views/plot/plot_base.h"

#include "views/base/views_module.h"

namespace kvr::views {

namespace {

void colour_axis(QCPAxis* axis, const QColor& colour) {
    QPen pen = axis->basePen();
    pen.setColor(colour);
    axis->setBasePen(pen);
    QPen tick = axis->tickPen();
    tick.setColor(colour);
    axis->setTickPen(tick);
    QPen sub = axis->subTickPen();
    sub.setColor(colour);
    axis->setSubTickPen(sub);
    axis->setTickLabelColor(colour);
    axis->setLabelColor(colour);
}

}  // namespace

PlotBase::PlotBase(QWidget* parent) : QCustomPlot(parent) {
    const PlotDefaults& d = plot_defaults();
    setBackground(QBrush(d.background));
    for (QCPAxisRect* rect : axisRects())
        for (QCPAxis* axis : rect->axes()) colour_axis(axis, d.foreground);
    if (!d.antialias) setNotAntialiasedElements(QCP::aeAll);
}

}  // namespace kvr::views
