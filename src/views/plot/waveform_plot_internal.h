#pragma once
// The waveform plot's private module-level names, reachable from tests. GUI thread only.
#include <QFont>

class QCPAxis;

namespace kvr::views {

// The font of every plot's tick labels and lane labels: "Arial" 8 pt, sans-serif hint, with the fall-backs
// "Helvetica", "DejaVu Sans", "Liberation Sans". Made on first use (after the application exists).
const QFont& tick_font_();

// The left axis of a lane for the view mode (ticks outward and tight paddings for the spectrogram).
void style_value_axis(QCPAxis* axis, bool spectrogram);

}  // namespace kvr::views
