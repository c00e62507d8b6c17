#include "views/panes/plot_pane.h"

#include <QLayout>
#include <QStackedLayout>

namespace kvr::views {

int PlotPane::next_id_ = 0;

PlotPane::PlotPane(QWidget* parent) : QWidget(parent), proc_id(take_next_id()) {}

void PlotPane::build_plot_area(QLayout* outer, const QString& color, int min_height, const QString& placeholder_style,
                               bool wrap) {
    stack_host_ = new QWidget;
    stack_host_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack_host_->setMinimumHeight(min_height);
    if (auto* box = qobject_cast<QBoxLayout*>(outer)) box->addWidget(stack_host_, 1);
    stack_ = new QStackedLayout(stack_host_);
    stack_->setContentsMargins(0, 0, 0, 0);
    plot = new WaveformPlot(color);
    connect(plot, &WaveformPlot::clicked_at, this, [this](double t) { Q_EMIT clicked_at_time(proc_id, t); });
    connect(plot, &WaveformPlot::double_clicked_at, this,
            [this](double t) { Q_EMIT double_clicked_at_time(proc_id, t); });
    connect(plot, &WaveformPlot::right_clicked, this, &PlotPane::right_clicked);
    stack_->addWidget(plot);
    placeholder = new QLabel;
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setWordWrap(wrap);
    placeholder->setStyleSheet(placeholder_style);
    stack_->addWidget(placeholder);
    stack_->setCurrentIndex(1);
}

void PlotPane::show_plot(const PlotAudio& audio, int sample_rate, std::optional<std::int64_t> valid_end) {
    plot->set_audio(audio, sample_rate, valid_end);
    plot->set_view_mode(view_mode_);
    stack_->setCurrentIndex(0);
    reapply_x_link();
}

void PlotPane::show_placeholder(const QString& text) {
    placeholder->setText(text);
    plot->clear_audio();
    stack_->setCurrentIndex(1);
}

int PlotPane::page() const { return stack_->currentIndex(); }

void PlotPane::set_view_mode(const QString& mode) {
    view_mode_ = mode;
    plot->set_view_mode(mode);
}

void PlotPane::set_playhead(double time_seconds) { plot->set_playhead(time_seconds); }
void PlotPane::set_lock_line(std::optional<double> time_seconds) { plot->set_lock_line(time_seconds); }
void PlotPane::set_live_follow(bool enable) { plot->set_live_follow(enable); }
void PlotPane::set_active(bool active) { plot->set_playhead_visible(active); }
void PlotPane::set_x_limits(double t_min, double t_max) { plot->set_x_limits(t_min, t_max); }

void PlotPane::set_initial_x_range(double t_min, double t_max) {
    const double margin = 0.02 * (t_max - t_min);
    plot->set_x_range(t_min - margin, t_max + margin);
}

void PlotPane::fit_x_axis(double t_max, double initial_t_max, bool lead) {
    const bool showed_all = plot->linked_range_shows_all();
    plot->set_x_limits(0.0, t_max);
    if (lead || !plot->x_link()) {
        set_initial_x_range(0.0, initial_t_max);
    } else if (showed_all) {
        const double margin = 0.02 * initial_t_max;
        plot->widen_x_range(-margin, initial_t_max + margin);
    }
}

void PlotPane::link_x_to(WaveformPlot* leader_plot) {
    x_link_plot_ = leader_plot;
    if (leader_plot == nullptr) plot->link_x_to(nullptr);
    reapply_x_link();
}

void PlotPane::reapply_x_link() {
    if (x_link_plot_.isNull() || x_link_plot_ == plot) return;
    plot->link_x_to(x_link_plot_);
}

}  // namespace kvr::views
