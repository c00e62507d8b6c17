#include "views/plot/plot_base.h"

#include <QEvent>
#include <QLocale>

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
    _take_interface_locale();
}

void PlotBase::_take_interface_locale() {
    // The interface language's decimal mark, without group separators (as QCustomPlot sets its own).
    QLocale numbers;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    setLocale(numbers);
}

void PlotBase::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        _take_interface_locale();
        redraw_for_language();
    }
    QCustomPlot::changeEvent(event);
}

}  // namespace kvr::views
