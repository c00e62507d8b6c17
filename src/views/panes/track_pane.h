#pragma once
// TrackPane: one track of a file card: a controls row (Mode list, Settings button and summary, metric cells,
// benchmark and measurement buttons, monitor, Export, gain, remove) over a plot area that shows the track's
// WaveformPlot or a placeholder. Every user action leaves it as a signal whose first argument is the pane's
// proc_id; the pane's own refills (Mode list, rate list, gain) emit nothing. Its Benchmarks and Polar Pattern
// windows come from the TrackWindowFactory it is handed (none: the buttons open nothing). ElidedLabel shows the
// one-line settings summary. GUI thread only.
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "views/selector/cascading_combo.h"
#include "views/panes/plot_pane.h"
#include "views/panes/track_metrics.h"
#include "views/panes/track_window_factory.h"
#include "views/base/views_module.h"

class QPushButton;
class QSpinBox;

namespace kvr::views {

// A label showing its text cut at the right end to the width it is given, with the whole text as tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void set_full_text(const QString& text);
    const QString& full_text() const { return full_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static constexpr int READABLE_CHARS = 12;  // the least the line shows of a longer text

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _refresh_elide();
    QString full_;
};

class TrackPane : public PlotPane {
    Q_OBJECT
public:
    // `sample_rates_hz` empty: 16000, 32000 and 48000 Hz. `parent`: the widget it is placed in, when known, so
    // that its widgets take that widget's style as they are made.
    explicit TrackPane(const QString& color = QString::fromLatin1(PANE_COLORS[0].data()),
                       const std::vector<int>& sample_rates_hz = {},
                       std::shared_ptr<const TrackWindowFactory> windows = nullptr, QWidget* parent = nullptr);

    // Mode list.
    void set_options(const QStringList& option_labels, const std::optional<QStringList>& descriptions = {},
                     bool keep_selection = true, const std::optional<std::vector<QVariant>>& hw_ids = {},
                     const std::optional<std::vector<QVariant>>& variants = {},
                     const std::optional<std::vector<bool>>& dev_only = {});
    QString selected_source() const;
    QVariant selected_hw_id() const;
    QVariant selected_variant() const;
    bool set_selected_source(const QString& label, const QVariant& variant = {});
    void set_source_enabled(bool enabled);

    // Rate list, gain, Settings button and summary.
    void set_sample_rate_options(const std::vector<int>& rates_hz, int selected_hz);
    int selected_sample_rate() const;
    int selected_gain_db() const;
    void set_gain_db(int gain_db);
    // The colour the track is drawn in.
    const QString& color() const { return color_; }
    void set_gain_enabled(bool enabled);
    void set_config_visible(bool visible);
    void set_settings_summary(const QString& text);
    void set_config_enabled(bool enabled);

    // Display: audio (none: a placeholder), placeholders and view forwarding to the plot.
    void set_audio(const std::optional<PlotAudio>& mono, int sample_rate,
                   std::optional<std::int64_t> valid_end = std::nullopt);
    void show_processing();
    void show_waiting_for_recording();
    // The track's render failed: the failure in place of the waveform, Export disabled, until the next audio
    // or placeholder.
    void show_render_error(const QString& message);

    // Widgets the main window reads or drives directly.
    CascadingComboBox* option_combo = nullptr;
    QPushButton* config_btn = nullptr;
    NoWheelComboBox* sr_combo = nullptr;
    QPushButton* benchmarks_btn = nullptr;
    QPushButton* polar_btn = nullptr;
    QPushButton* monitor_btn = nullptr;
    QPushButton* export_btn = nullptr;
    QSpinBox* gain_spin = nullptr;
    QPushButton* remove_btn = nullptr;

    // Metric cells, the Benchmarks window and the polar-pattern window.
    void set_metrics_shown(bool benchmarks);
    void set_benchmarks(const std::vector<ComparisonRow>& rows, const QVariantMap& header,
                        const std::optional<QString>& platform = std::nullopt);
    void open_benchmarks_window();
    void set_polar(const std::optional<PolarOffer>& offer, bool shown);
    void open_polar_window();

Q_SIGNALS:
    void source_changed(int proc_id, const QString& key);
    void sr_changed(int proc_id, int rate_hz);
    void remove_requested(int proc_id);
    void export_requested(int proc_id);
    void config_requested(int proc_id);
    void gain_changed(int proc_id, int gain_db);
    void monitor_toggled(int proc_id, bool on);

protected:
    void changeEvent(QEvent* event) override;

private:
    friend struct TrackPaneAccess;  // tests

    void _retranslate_ui();
    void _apply_metric_labels();
    void _apply_polar_tooltip();
    void _on_benchmarks_window_closed(int result = 0);
    void _on_polar_window_closed(int result = 0);
    static QLabel* _make_metric_label();
    void build_controls_row(const std::vector<int>& sample_rates_hz);

    QString color_;
    std::shared_ptr<const TrackWindowFactory> windows_;
    QLabel* algo_label_ = nullptr;
    ElidedLabel* settings_label_ = nullptr;
    QLabel* latency_label_ = nullptr;
    QLabel* cpu_label_ = nullptr;
    QLabel* ram_label_ = nullptr;
    QLabel* gain_label_ = nullptr;
    std::optional<MetricsCell> latency_cell_;
    std::optional<MetricsCell> platform_metrics_cell_;
    std::vector<ComparisonRow> bench_rows_;
    QVariantMap bench_header_;
    QPointer<QDialog> benchmarks_window_;
    std::optional<PolarOffer> polar_;
    QPointer<QDialog> polar_window_;
};

}  // namespace kvr::views
