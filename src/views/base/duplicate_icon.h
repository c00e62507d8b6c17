#pragma once
// The duplicate glyph (two overlapping sheets, the front one offset down and to the right) drawn for one widget:
// its style's small-icon size and its palette's text colour, with a disabled-state pixmap in the palette's
// disabled text colour (a style's own greyed copy can stay black). Built afresh at every call. GUI thread only.
#include <QIcon>

class QWidget;

namespace kvr::views {

QIcon duplicate_icon(const QWidget* widget);

}  // namespace kvr::views
