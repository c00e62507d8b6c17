#pragma once
// The download glyph (an arrow into a tray), marking an entry that is not on this machine yet and is fetched on
// first use. Drawn afresh at every call for one widget: its style's small-icon size and its palette's text
// colour; nothing is cached, so a caller that keeps the icon keeps the colours of that moment. GUI thread only.
#include <QIcon>

class QWidget;

namespace kvr::views {

QIcon download_icon(const QWidget* widget);

}  // namespace kvr::views
