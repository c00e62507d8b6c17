#include "views/duplicate_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

namespace kvr::views {

namespace {

// Back sheet at the top left with the corner the front sheet covers left out; front sheet offset down and right.
QPixmap draw_sheets(int size, qreal dpr, const QColor& colour) {
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(colour);
    pen.setWidthF(qMax(1.0, size / 12.0));
    painter.setPen(pen);
    const qreal s = size;
    const qreal sheet = s * 0.62, off = s * 0.3, m = s * 0.06;
    const QRectF front(m + off, m + off, sheet, sheet);
    QPainterPath back;
    back.moveTo(m + off, m + sheet);
    back.lineTo(m, m + sheet);
    back.lineTo(m, m);
    back.lineTo(m + sheet, m);
    back.lineTo(m + sheet, m + off);
    painter.drawPath(back);
    painter.drawRoundedRect(front, s * 0.06, s * 0.06);
    return pixmap;
}

}  // namespace

QIcon duplicate_icon(const QWidget* widget) {
    const int size = widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
    const qreal dpr = widget->devicePixelRatioF();
    const QPalette& palette = widget->palette();
    QIcon icon;
    icon.addPixmap(draw_sheets(size, dpr, palette.color(QPalette::Active, QPalette::Text)), QIcon::Normal);
    icon.addPixmap(draw_sheets(size, dpr, palette.color(QPalette::Disabled, QPalette::Text)), QIcon::Disabled);
    return icon;
}

}  // namespace kvr::views
