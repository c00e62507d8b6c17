#pragma once
// The drawing set-up shared by the line-drawn glyph icons (download, duplicate): the style's small-icon size, a
// transparent square pixmap and an antialiased round-capped pen in one colour, never a brush. GUI thread only.
#include <QColor>
#include <QPen>
#include <QPixmap>

class QWidget;

namespace kvr::views::glyph {

// QStyle::PM_SmallIconSize of the widget's style, in pixels, as a floating-point number.
qreal small_icon_size(const QWidget* widget);

// A pixmap of `s` by `s` pixels (truncated to whole pixels) filled with Qt::transparent.
QPixmap blank_pixmap(qreal s);

// A pen of `colour`, max(1.5, s / 9) pixels wide, round caps and joins.
QPen glyph_pen(const QColor& colour, qreal s);

}  // namespace kvr::views::glyph
