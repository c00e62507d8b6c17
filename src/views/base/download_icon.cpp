#include "views/base/download_icon.h"

#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "views/base/glyph_icons_internal.h"

namespace kvr::views {

namespace glyph {

qreal small_icon_size(const QWidget* widget) {
    return static_cast<qreal>(widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget));
}

QPixmap blank_pixmap(qreal s) {
    const int side = static_cast<int>(s);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPen glyph_pen(const QColor& colour, qreal s) {
    QPen pen(colour);
    pen.setWidthF(std::max(1.5, s / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace glyph

QIcon download_icon(const QWidget* widget) {
    const qreal s = glyph::small_icon_size(widget);
    QPixmap pixmap = glyph::blank_pixmap(s);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(glyph::glyph_pen(widget->palette().color(QPalette::Text), s));
        const auto at = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
        painter.drawLine(at(0.5, 0.12), at(0.5, 0.58));  // shaft
        painter.drawLine(at(0.3, 0.4), at(0.5, 0.6));    // arrow head, left half
        painter.drawLine(at(0.7, 0.4), at(0.5, 0.6));    // arrow head, right half
        const QPolygonF tray{at(0.16, 0.66), at(0.16, 0.86), at(0.84, 0.86), at(0.84, 0.66)};
        painter.drawPolyline(tray);
    }
    return QIcon(pixmap);
}

}  // namespace kvr::views
