#pragma once
// Test access to a WaveformPlot's items and state, and small helpers shared by the plot suites.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <memory>
#include <vector>

#include "views/plot/plot_items.h"
#include "views/base/views_module.h"
#include "views/plot/waveform_plot.h"

namespace kvr::views {

// The views' plot defaults are set before any plot of these suites is made, as the program does.
inline const bool views_set_up_for_tests = (set_up_module(), true);

struct WaveformPlotAccess {
    WaveformPlot& p;
    SampleCurve* curve() const { return p.curve; }
    SampleCurve* curve_r() const { return p.curve_r_; }
    LevelImage* spec_img() const { return p.spec_img; }
    LevelImage* spec_img_r() const { return p.spec_img_r_; }
    VerticalLine* playhead() const { return p.playhead; }
    VerticalLine* playhead_r() const { return p.playhead_r_; }
    VerticalLine* lock_line() const { return p.lock_line; }
    VerticalLine* lock_line_r() const { return p.lock_line_r_; }
    PlotLane* main() const { return p.main_; }
    PlotLane* right() const { return p.plot_r_; }
    const std::vector<CornerText*>& labels() const { return p.lane_labels_; }
    bool stereo() const { return p.stereo_; }
    bool live_follow() const { return p.live_follow_; }
    bool live_user_panned() const { return p.live_user_panned_; }
    int spectrogram_runs() const { return p.spectrogram_runs_; }
    bool has_cache() const { return p.spec_cache_.has_value(); }
    PlotLane* lane_at(QPointF pos) const { return p._lane_vb_at(pos); }
    void set_stereo(bool s) { p._set_stereo(s); }
    // The summaries the first drawn channel reads (none before any buffer).
    const ColumnSummaries* summaries() const { return p.channels_.empty() ? nullptr : p.channels_[0].summaries.get(); }
};

// Pumps events until the plot's spectrogram worker has handed back its picture (false after 30 s).
inline bool wait_for_spectrogram(WaveformPlot& plot) {
    QElapsedTimer clock;
    clock.start();
    while (plot.spectrogram_pending() && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return !plot.spectrogram_pending();
}

// Pumps events until the rows the plot draws are summarised and drawn (false after 30 s).
inline bool wait_for_summaries(WaveformPlot& plot) {
    QElapsedTimer clock;
    clock.start();
    while (plot.summaries_pending() && clock.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return !plot.summaries_pending();
}

inline std::shared_ptr<std::vector<float>> samples(std::size_t n, float value = 0.0f) {
    return std::make_shared<std::vector<float>>(n, value);
}

// Saves a grab of a widget under the build tree's screenshots folder; returns the path.
inline QString save_grab(QWidget& widget, const QString& name) {
    const QString dir = QStringLiteral(KVR_TEST_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    QApplication::processEvents();  // queued replots
    widget.grab().save(path);
    return path;
}

}  // namespace kvr::views
