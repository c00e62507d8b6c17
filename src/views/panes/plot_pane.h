#pragma once
// PlotPane: what the track pane and the echo-reference pane share: a plot area (a two-page stack: page 0 the
// WaveformPlot, page 1 a placeholder label), the pane's proc_id from the class counter shared by both kinds of
// pane, the click signals carrying it, and the display operations forwarded to the plot (view mode, playhead,
// lock line, live follow, limits, initial range, time-axis link). GUI thread only.
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "views/plot/waveform_plot.h"

class QStackedLayout;

namespace kvr::views {

class PlotPane : public QWidget {
    Q_OBJECT
public:
    // The class counter of every pane: each new pane takes the next value as its proc_id (the first is 1).
    static int next_id_;
    static int take_next_id() { return ++next_id_; }

    const int proc_id;
    WaveformPlot* plot = nullptr;
    QLabel* placeholder = nullptr;

    // Stored and applied again whenever audio arrives.
    void set_view_mode(const QString& mode);
    const QString& view_mode() const { return view_mode_; }
    void set_playhead(double time_seconds);
    void set_lock_line(std::optional<double> time_seconds);
    void set_live_follow(bool enable);
    void set_active(bool active);
    void set_x_limits(double t_min, double t_max);
    // The range widened by 2 % of its length on each side.
    void set_initial_x_range(double t_min, double t_max);
    // The time axis fitted to a span of [0, t_max] seconds: the limits, then the range as set_initial_x_range
    // when `lead` (the pane leads the linked axes, or follows none); a following pane instead widens the shared
    // range to its span only when the linked plots showed their whole spans before, so that every card can
    // show its whole recording and a shorter one never narrows a longer one's view.
    void fit_x_axis(double t_max, double initial_t_max, bool lead);
    // Follows `leader_plot`'s time axis (none: follows nothing); never the pane's own plot.
    void link_x_to(WaveformPlot* leader_plot);

Q_SIGNALS:
    void clicked_at_time(int proc_id, double seconds);
    void double_clicked_at_time(int proc_id, double seconds);
    void right_clicked();

protected:
    explicit PlotPane(QWidget* parent = nullptr);
    // Adds the plot area to `outer` with stretch 1: a host of `min_height` pixels holding the plot (colour
    // `color`) and the placeholder (`placeholder_style`, word-wrapped when asked); the placeholder shows.
    void build_plot_area(QLayout* outer, const QString& color, int min_height, const QString& placeholder_style,
                         bool wrap);
    // Page 0 with the audio drawn in the stored view mode and the link renewed.
    void show_plot(const PlotAudio& audio, int sample_rate, std::optional<std::int64_t> valid_end);
    // Page 1 with `text`, the plot emptied.
    void show_placeholder(const QString& text);
    int page() const;
    void reapply_x_link();

    QString view_mode_ = QStringLiteral("waveform");
    QPointer<WaveformPlot> x_link_plot_;
    QWidget* stack_host_ = nullptr;
    QStackedLayout* stack_ = nullptr;
};

}  // namespace kvr::views
