#pragma once
// The base of every plot of the views (waveform, EQ response, figures): a QCustomPlot that takes the views
// module's plot defaults (background, foreground of axes, ticks and labels, antialiasing) when it is made.
// GUI thread only; owned by its Qt parent.
#include <qcustomplot.h>

namespace kvr::views {

class PlotBase : public QCustomPlot {
    Q_OBJECT
public:
    explicit PlotBase(QWidget* parent = nullptr);
};

}  // namespace kvr::views
