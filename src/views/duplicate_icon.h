#pragma once
// The duplicate glyph (two overlapping sheets) drawn for one widget: its style's small-icon size, the palette's
// text colour, and a disabled-state pixmap in the palette's disabled text colour. GUI thread only.
#include <QIcon>

class QWidget;

namespace kvr::views {

QIcon duplicate_icon(const QWidget* widget);

}  // namespace kvr::views
