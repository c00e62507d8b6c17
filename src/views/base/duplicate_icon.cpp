#include "views/base/duplicate_icon.h"

#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include "views/base/glyph_icons_internal.h"

namespace kvr::views {

namespace {

// The back sheet keeps only its left and top edges (the corner the front sheet covers is left out); the front
// sheet is an unfilled rounded square.
QPixmap draw(qreal s, const QColor& colour) {
    QPixmap pixmap = glyph::blank_pixmap(s);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(glyph::glyph_pen(colour, s));
    const auto at = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
    const QPolygonF back{at(0.14, 0.62), at(0.14, 0.14), at(0.62, 0.14)};
    painter.drawPolyline(back);
    painter.drawRoundedRect(QRectF(at(0.34, 0.34), QSizeF(0.52 * s, 0.52 * s)), 0.06 * s, 0.06 * s, Qt::AbsoluteSize);
    painter.end();
    return pixmap;
}

}  // namespace

QIcon duplicate_icon(const QWidget* widget) {
    const qreal s = glyph::small_icon_size(widget);
    const QPalette pal = widget->palette();
    QIcon icon(draw(s, pal.color(QPalette::Text)));
    icon.addPixmap(draw(s, pal.color(QPalette::Disabled, QPalette::Text)), QIcon::Disabled);
    return icon;
}

}  // namespace kvr::views
