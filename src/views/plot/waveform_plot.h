#pragma once
// WaveformPlot: the plot of one track (track panes and the echo-reference pane). Shows a buffer as a min/max
// waveform or as a log-frequency spectrogram, in one lane (mono) or two lanes sharing the time axis (a
// frames x 2 buffer), with a playhead, a dashed play-from-here lock line, live follow for a growing take, x
// limits, x links to other plots, Ctrl+wheel zoom and clicks reported as times in seconds.
// GUI thread only. The spectrogram is made on a worker thread owned by the plot, which reads the shown buffer
// (kept alive by shared ownership) and hands back painted images; a new buffer, a shorter valid end or the
// plot's end stops and joins it first, so it never reads rows being written again. Many new rows are
// summarised on the worker of the buffer's summary feed (summary_feed.h), shared by the plots of that buffer;
// a shorter valid end stops and joins it before the summaries are forgotten, and the last plot letting the
// buffer go joins it. The plot borrows the buffer it shows (PlotAudio keeps it alive through its owner) and never
// writes it; the caller may fill rows at or past the valid end between two set_audio calls.
#include <QPointer>
#include <qcustomplot.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "dsp/audio_block.h"
#include "views/envelope/envelope.h"
#include "views/plot/plot_base.h"
#include "views/plot/spectrogram.h"
#include "views/plot/spectrogram_picture.h"
#include "views/plot/summary_feed.h"

namespace kvr::views {

class PlotLane;
class SampleCurve;
class LevelImage;
class VerticalLine;
class CornerText;

// A buffer handed to a plot: `frames` frames of `channels` columns, frame i's column c at
// data[i * stride + c]; one_d for a one-dimensional (mono) array. `owner` keeps the samples alive while shown.
// A raw channel of a recording is one column of it: no copy. Every sample is drawn and analysed as `gain` reads
// it (a track's display gain over its raw output: no scaled copy).
struct PlotAudio {
    const float* data = nullptr;
    std::size_t frames = 0;
    std::size_t channels = 1;
    std::size_t stride = 1;
    bool one_d = true;
    std::shared_ptr<const void> owner;
    // For a column of an interleaved buffer: its index (data - column_index is the first frame).
    std::size_t column_index = 0;
    // Summaries of the whole buffer made beforehand (on a worker: the plot then only adopts them), or none.
    std::shared_ptr<ColumnSummaries> summaries = nullptr;
    dsp::SampleGain gain = {};

    static PlotAudio of(dsp::AudioView view, std::shared_ptr<const void> owner = {});
    // Column `channel` of `view`, as a one-dimensional array.
    static PlotAudio column(dsp::AudioView view, std::size_t channel, std::shared_ptr<const void> owner = {});
    // A mono array owned by the plot's caller through `samples`.
    static PlotAudio mono(std::shared_ptr<const std::vector<float>> samples);
};

class WaveformPlot : public PlotBase {
    Q_OBJECT
public:
    static constexpr double Y_EXTENT = 1.0;
    static constexpr int STEREO_GAP_ = 13;
    static constexpr std::size_t DOWNSAMPLE_BUCKETS_ = 4000;

    explicit WaveformPlot(const QString& color = QStringLiteral("#4ea1ff"));
    ~WaveformPlot() override;

    // Finds and loads the tick labels' font (its family's match, fallbacks and engine, on this thread) and the
    // metrics of its digits, which the first plot's first replot otherwise does. GUI thread.
    static void load_tick_font();

    // Shows a buffer; only samples before `valid_end` (none: all; 0: none yet) are drawn and summarised.
    void set_audio(const PlotAudio& mono, int sample_rate, std::optional<std::int64_t> valid_end = std::nullopt);
    void clear_audio();
    // Summarises the shown buffer's rows below `valid_end` ahead of the next redraw (a loading buffer's
    // summaries then grow with each chunk; many rows at once on a worker); the rows must not change afterwards.
    void extend_summaries(std::int64_t valid_end);
    // Whether rows this plot is to draw are being summarised on a worker, or are summarised and wait for the
    // next frame to be drawn: until then it shows the strokes it drew last for this buffer, or those of the rows
    // already summarised, and redraws once they are.
    bool summaries_pending() const;
    // "waveform" or "spectrogram"; any other text is ignored. The spectrogram appears when its worker is done.
    void set_view_mode(const QString& mode);
    // Whether a spectrogram is being made on the worker for the shown buffer.
    bool spectrogram_pending() const { return spec_running_; }
    void set_playhead(double time_seconds);
    void set_playhead_visible(bool visible);
    void set_live_follow(bool enable);
    void set_lock_line(std::optional<double> time_seconds);
    void set_x_limits(double t_min, double t_max);

    // The main lane's time range, and setting it as the program does (limits apply, no user signal).
    QCPRange x_range() const;
    void set_x_range(double t_min, double t_max);
    // Links this plot's time axis to `other`'s (none unlinks); a plot is never linked to itself or in a cycle.
    // Linked plots share one requested range, set by the program (set_x_range) and by the user's pans and zooms
    // on any of them; each shows it within its own limits, so a shorter plot never narrows the others' range.
    void link_x_to(WaveformPlot* other);
    WaveformPlot* x_link() const { return x_link_.data(); }
    // Whether the shared range covers the whole limits of every linked plot (they all show everything).
    bool linked_range_shows_all();
    // Widens the shared range to cover [t_min, t_max] as well.
    void widen_x_range(double t_min, double t_max);

Q_SIGNALS:
    void clicked_at(double seconds);
    void double_clicked_at(double seconds);
    void right_clicked();

protected:
    void changeEvent(QEvent* event) override;
    void redraw_for_language() override { schedule_replot(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The new size taken at once, the redraw at the next frame (QCustomPlot redraws on every resize, and a
    // card's layout resizes all its plots in one turn).
    void resizeEvent(QResizeEvent* event) override;

private:
    friend struct WaveformPlotAccess;  // tests

    // One drawn channel: its samples and the min/max summaries of its buffer's valid part, shared by the plots
    // of one recording's columns (through one feed), which also keep the buckets last drawn; what keeps the
    // summarised buffer alive; whether strokes of this buffer are drawn.
    struct Channel {
        ChannelView view;
        dsp::SampleGain gain;  // what the view's samples are read through (none for the mean of the columns)
        std::shared_ptr<SummaryFeed> feed = nullptr;
        std::shared_ptr<ColumnSummaries> summaries = nullptr;
        std::shared_ptr<const void> keep_alive = nullptr;
        std::size_t column = 0;
        bool drawn = false;
    };

    void _retranslate_ui();
    std::vector<PlotLane*> _lane_plots(bool all_lanes = false) const;
    PlotLane* _lane_vb_at(QPointF scene_pos) const;
    void _set_stereo(bool stereo);
    // Draws the waveform's channels; false when every channel kept its strokes (see _draw_channel).
    bool _refresh();
    // False when the channel keeps the strokes drawn last (rows it is to draw are being summarised).
    bool _draw_channel(SampleCurve* curve, PlotLane* vb, Channel& channel);
    void _refresh_spectrogram();
    void _start_spectrogram_job(std::int64_t rows);
    void _stop_spectrogram_job();
    void _adopt_spectrogram(std::uint64_t job, std::shared_ptr<SpectrogramPicture> picture);
    void _show_spectrogram(const SpectrogramPicture& picture);
    void _apply_waveform_y_range();
    void _apply_spectrogram_y_range(double log10_f_min, double log10_f_max);
    void _on_view_changed_manually();
    void _on_scene_clicked(Qt::MouseButton button, QPointF scene_pos);

    // True when the buffer was taken anew (another buffer, or the same with a shorter valid end).
    bool adopt_buffer(const PlotAudio& audio, std::optional<std::int64_t> valid_end);
    void extend_mix(std::size_t rows);
    // Follows the feeds of the drawn channels (a redraw once rows this plot waits for are summarised).
    void _link_feeds();
    void _on_summaries_extended();
    WaveformPlot* _link_root();
    std::vector<WaveformPlot*> _link_group();
    void _request_x(const QCPRange& range);
    void _show_x_request();
    // A redraw at the next frame (FramePacer), with the strokes drawn anew first when summaries came in.
    void schedule_replot();
    void _paced_redraw();

    QString color_;
    PlotLane* main_ = nullptr;
    SampleCurve* curve = nullptr;
    LevelImage* spec_img = nullptr;
    VerticalLine* playhead = nullptr;
    VerticalLine* lock_line = nullptr;
    bool stereo_ = false;
    PlotLane* plot_r_ = nullptr;
    SampleCurve* curve_r_ = nullptr;
    LevelImage* spec_img_r_ = nullptr;
    VerticalLine* playhead_r_ = nullptr;
    VerticalLine* lock_line_r_ = nullptr;
    std::vector<CornerText*> lane_labels_;

    // The buffer shown (`raw_`): its owner and shape, the drawn channels and, for other widths than 2, the
    // mean of the columns made once per new row (shared with a spectrogram worker reading it).
    PlotAudio raw_;
    bool has_raw_ = false;
    std::vector<Channel> channels_;
    std::shared_ptr<std::vector<float>> mix_;
    std::size_t mixed_rows_ = 0;
    std::size_t summary_extent_ = 0;
    std::vector<QMetaObject::Connection> feed_links_;
    bool awaiting_summaries_ = false;
    bool strokes_due_ = false;  // summaries came in: the strokes are drawn anew at the next frame
    bool in_paced_redraw_ = false;
    int sr_ = 48000;
    QString mode_ = QStringLiteral("waveform");
    // The spectrogram of the shown buffer once made; the worker making it, the id of its job (results of
    // other jobs are dropped), and whether the buffer grew while it ran (made again when it is done).
    std::optional<SpectrogramPicture> spec_cache_;
    std::jthread spec_worker_;
    std::uint64_t spec_job_ = 0;
    bool spec_running_ = false;
    bool spec_stale_ = false;
    std::optional<std::int64_t> valid_end_;
    bool live_follow_ = false;
    bool live_user_panned_ = false;
    int spectrogram_runs_ = 0;

    // The plot this one follows, the plots following this one, and the group's requested range as this plot
    // last received it (the group's root holds the group's).
    QPointer<WaveformPlot> x_link_;
    std::vector<QPointer<WaveformPlot>> x_followers_;
    QCPRange x_request_{0.0, 1.0};
    bool syncing_lanes_ = false;
    Qt::MouseButton press_button_ = Qt::NoButton;
    QPointF press_pos_;
    bool press_moved_ = false;
};

}  // namespace kvr::views
