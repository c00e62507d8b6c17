#pragma once
// The "DEV" chip after the name of a development-only entry: one font, size, position and cached painter for
// every place that shows it (popup rows, the selector's closed face, parameter labels).
// GUI thread only; the pixmap cache is process-wide and unlocked.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kvr::views {

// Left edge of the chip after `text` drawn at `origin` in `fm`'s font: 10 px after the last inked pixel of
// the name (a negative right bearing of the last glyph counts as 0); origin + 10 for an empty text.
double dev_badge_x(const QFontMetrics& fm, double origin, const QString& text);
// Logical size of the chip for `base`'s family (its size, weight and slant do not matter).
QSize dev_badge_size(const QFont& base);
// The chip rendered in `color` for `dpr` device pixels per logical pixel, from the process-wide cache keyed by
// (family, ARGB, dpr rounded to two places). Callers only draw it.
QPixmap dev_badge_pixmap(const QFont& base, const QColor& color, double dpr = 1.0);

}  // namespace kvr::views
