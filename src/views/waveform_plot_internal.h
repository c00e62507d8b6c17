#pragma once
// The waveform plot's private module-level names, reachable from tests. GUI thread only.
#include <QFont>

namespace kvr::views {

// The font of every plot's tick labels and lane labels: "Arial" 8 pt, sans-serif hint, with the fall-backs
// "Helvetica", "DejaVu Sans", "Liberation Sans". Made on first use (after the application exists).
const QFont& tick_font_();

}  // namespace kvr::views
