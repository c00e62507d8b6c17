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

protected:
    // A language switch redraws the axes' numbers in the new language's form (QCustomPlot keeps the locale it
    // was made with otherwise).
    void changeEvent(QEvent* event) override;
    // The redraw a language switch asks for: a queued replot here; a plot drawn by a pacer asks the pacer.
    virtual void redraw_for_language() { replot(QCustomPlot::rpQueuedReplot); }

private:
    void _take_interface_locale();
};

}  // namespace kvr::views
