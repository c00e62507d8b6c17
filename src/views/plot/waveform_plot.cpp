#include "views/plot/waveform_plot.h"

#include <QApplication>
#include <QWheelEvent>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "common/colour_maps.h"
#include "views/plot/frame_pacer.h"
#include "views/plot/plot_items.h"
#include "views/base/views_module.h"
#include "views/plot/waveform_plot_internal.h"

namespace kvr::views {

namespace {

constexpr int kAxisWidth = 40;
constexpr int kAxisHeight = 20;
constexpr int kTopMargin = 7;

// The module's foreground for axes, ticks and labels (plot_defaults), the tick font, and the grid.
void style_axis(QCPAxis* axis, const QFont& font) {
    const QColor foreground = plot_defaults().foreground;
    const QPen pen(foreground);
    axis->setBasePen(pen);
    axis->setTickPen(pen);
    axis->setSubTickPen(pen);
    axis->setTickLabelColor(foreground);
    axis->setLabelColor(foreground);
    axis->setTickLabelFont(font);
    axis->setLabelFont(font);
    axis->grid()->setSubGridVisible(false);
    QColor grid = plot_defaults().foreground;
    grid.setAlphaF(0.15);
    axis->grid()->setPen(QPen(grid, 1));
    axis->grid()->setZeroLinePen(Qt::NoPen);
}

void style_lane(PlotLane* lane, QMargins margins) {
    lane->setAutoMargins(QCP::msNone);
    lane->setMargins(margins);
    lane->setMinimumMargins(QMargins());
    style_axis(lane->axis(QCPAxis::atBottom), tick_font_());
    style_axis(lane->axis(QCPAxis::atLeft), tick_font_());
    lane->axis(QCPAxis::atBottom)->grid()->setVisible(true);
    lane->axis(QCPAxis::atLeft)->grid()->setVisible(false);
    lane->axis(QCPAxis::atLeft)->setPadding(0);
    lane->axis(QCPAxis::atBottom)->setPadding(0);
}

// The summaries of one buffer's columns read through one gain (in their feed), shared by every plot that shows
// one of them at that gain while it is alive. A buffer without an owner gets summaries of its own. GUI thread
// only. Summaries made elsewhere (`prepared`, of this very buffer and gain) are adopted when no plot holds
// summaries of it yet.
std::shared_ptr<SummaryFeed> summaries_for(const void* owner, const float* base, std::size_t frames,
                                           std::size_t columns, const dsp::SampleGain& gain,
                                           std::shared_ptr<ColumnSummaries> prepared) {
    using Key = std::tuple<const void*, const float*, std::size_t, std::size_t, bool, std::uint32_t>;
    static std::map<Key, std::weak_ptr<SummaryFeed>> shared;
    if (prepared && (prepared->base() != base || prepared->frames() != frames || prepared->columns() != columns ||
                     !(prepared->gain() == gain)))
        prepared.reset();
    auto made = [&] {
        return std::make_shared<SummaryFeed>(prepared ? prepared
                                                      : std::make_shared<ColumnSummaries>(base, frames, columns, gain));
    };
    if (owner == nullptr) return made();
    std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
    const auto factor_bits = gain.applied ? std::bit_cast<std::uint32_t>(gain.factor) : std::uint32_t{0};
    std::weak_ptr<SummaryFeed>& slot = shared[Key{owner, base, frames, columns, gain.applied, factor_bits}];
    std::shared_ptr<SummaryFeed> feed = slot.lock();
    if (!feed) {
        feed = made();
        slot = feed;
    }
    return feed;
}

std::optional<std::array<QRgb, 256>> plot_colour_table() {
    if (auto magma = colour_maps::colour_map_lookup("magma")) return magma;
    return colour_maps::colour_map_lookup("viridis");
}

// The items of one lane, in drawing order: the waveform, the spectrogram image (hidden), the playhead and the
// lock line (hidden).
struct LaneItems {
    SampleCurve* curve;
    LevelImage* image;
    VerticalLine* playhead;
    VerticalLine* lock_line;
};

LaneItems add_lane_items(PlotLane* lane, const QColor& colour) {
    QCPAxis* x = lane->axis(QCPAxis::atBottom);
    QCPAxis* y = lane->axis(QCPAxis::atLeft);
    LaneItems items{new SampleCurve(x, y), new LevelImage(x, y),
                    new VerticalLine(x, y, QPen(QColor(QStringLiteral("#ffaa00")), 2)),
                    new VerticalLine(x, y, QPen(QColor(QStringLiteral("#888888")), 1, Qt::DashLine))};
    items.curve->setPen(QPen(colour, 1));
    items.image->setVisible(false);
    if (const auto table = plot_colour_table()) items.image->set_colour_table(*table);
    items.playhead->setVisible(false);
    items.lock_line->setVisible(false);
    return items;
}

}  // namespace

// The left axis of a lane for the view mode. The spectrogram image is bright, so its frequency ticks point
// out into the dark margin, and the paddings shrink so the tick labels and the "Hz" label fit the margin
// (kAxisWidth); the waveform view gets QCustomPlot's inward ticks and paddings back.
void style_value_axis(QCPAxis* axis, bool spectrogram) {
    if (spectrogram) {
        axis->setTickLength(0, 4);
        axis->setSubTickLength(0, 2);
        axis->setTickLabelPadding(2);
        axis->setLabelPadding(1);
    } else {
        axis->setTickLength(5, 0);
        axis->setSubTickLength(2, 0);
        axis->setTickLabelPadding(5);
        axis->setLabelPadding(5);
    }
}

const QFont& tick_font_() {
    static const QFont font = [] {
        QFont f(QStringLiteral("Arial"), 8);
        f.setStyleHint(QFont::SansSerif);
        f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans"),
                       QStringLiteral("Liberation Sans")});
        return f;
    }();
    return font;
}

// ---- PlotAudio ---------------------------------------------------------------------------------------------

PlotAudio PlotAudio::of(dsp::AudioView view, std::shared_ptr<const void> owner) {
    return {view.data,  view.frames,     view.one_d ? 1 : view.channels, view.one_d ? 1 : view.channels,
            view.one_d, std::move(owner)};
}

PlotAudio PlotAudio::column(dsp::AudioView view, std::size_t channel, std::shared_ptr<const void> owner) {
    const std::size_t stride = view.one_d ? 1 : view.channels;
    return {view.data + channel, view.frames, 1, stride, true, std::move(owner), channel};
}

PlotAudio PlotAudio::mono(std::shared_ptr<const std::vector<float>> samples) {
    const float* data = samples ? samples->data() : nullptr;
    const std::size_t frames = samples ? samples->size() : 0;
    return {data, frames, 1, 1, true, std::move(samples)};
}

// ---- construction ------------------------------------------------------------------------------------------

WaveformPlot::WaveformPlot(const QString& color) : _color(color) {
    setNoAntialiasingOnDrag(true);
    // One paint buffer for all layers: nothing is drawn on the overlay, and each extra buffer is cleared and
    // composited on every replot.
    if (QCPLayer* overlay = layer(QStringLiteral("overlay"))) overlay->setMode(QCPLayer::lmLogical);
    setContextMenuPolicy(Qt::NoContextMenu);
    installEventFilter(this);

    // The main lane replaces QCustomPlot's default axis rect in row 0.
    plotLayout()->clear();
    plotLayout()->setRowSpacing(0);
    plotLayout()->setMargins(QMargins());
    _main = new PlotLane(this);
    plotLayout()->addElement(0, 0, _main);
    style_lane(_main, QMargins(0 + kAxisWidth, kTopMargin, 0, kAxisHeight));
    QCPAxis* x = _main->axis(QCPAxis::atBottom);
    const LaneItems main_items = add_lane_items(_main, QColor(color));
    curve = main_items.curve;
    spec_img = main_items.image;
    playhead = main_items.playhead;
    lock_line = main_items.lock_line;

    _plot_r = new PlotLane(this);
    _plot_r->setVisible(false);
    style_lane(_plot_r, QMargins(kAxisWidth, 0, 0, kAxisHeight));
    QCPAxis* xr = _plot_r->axis(QCPAxis::atBottom);
    _plot_r->set_x_limits({0.0, std::nullopt, std::nullopt});
    const LaneItems right_items = add_lane_items(_plot_r, QColor(color));
    _curve_r = right_items.curve;
    _spec_img_r = right_items.image;
    _playhead_r = right_items.playhead;
    _lock_line_r = right_items.lock_line;

    // Both lanes always show the same time span.
    connect(x, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (_syncing_lanes) return;
        _syncing_lanes = true;
        _plot_r->set_x_range(_main->axis(QCPAxis::atBottom)->range());
        _syncing_lanes = false;
    });
    connect(xr, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (_syncing_lanes || !_stereo) return;
        _syncing_lanes = true;
        _main->set_x_range(_plot_r->axis(QCPAxis::atBottom)->range());
        _syncing_lanes = false;
    });
    connect(_plot_r, &PlotLane::user_range_changed, this, [this] { _on_view_changed_manually(); });

    const QColor label_colour(QStringLiteral("#aaaaaa"));
    for (PlotLane* lane : {_main, _plot_r}) {  // named in _retranslate_ui
        auto* label = new CornerText(lane->axis(QCPAxis::atBottom), lane->axis(QCPAxis::atLeft), QString(),
                                     tick_font_(), label_colour, QPoint(4, 2));
        label->setVisible(false);
        _lane_labels.push_back(label);
    }
    connect(_main, &PlotLane::user_range_changed, this, [this] { _on_view_changed_manually(); });
    setMinimumHeight(60);
    _main->set_x_limits({0.0, std::nullopt, std::nullopt});
    x->setRange(0, 1);
    _apply_waveform_y_range();
    _retranslate_ui();
    // QCustomPlot's constructor queues a whole replot, repainted at once, for the next turn: the card that made
    // this plot would pay for it in the turn after its own. A track plot is drawn by the frame pacer instead,
    // first when it is laid out (its first resize), so that replot is taken back.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

WaveformPlot::~WaveformPlot() { _stop_spectrogram_job(); }

void WaveformPlot::_retranslate_ui() {
    // The stereo lanes: the first channel above, the second below.
    if (_lane_labels.size() == 2) {
        _lane_labels[0]->set_text(QCoreApplication::translate("WaveformPlot", "Ch1"));
        _lane_labels[1]->set_text(QCoreApplication::translate("WaveformPlot", "Ch2"));
    }
    setStatusTip(QCoreApplication::translate(
        "WaveformPlot",
        "Left click: play from cursor  \u2022  Double click: lock/unlock play-from-here marker  \u2022  "
        "Right click / Space: pause  \u2022  Scroll: zoom  \u2022  Drag: pan"));
}

void WaveformPlot::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) _retranslate_ui();
    PlotBase::changeEvent(event);
}

void WaveformPlot::schedule_replot() {
    if (_in_paced_redraw) return;  // the paced redraw replots once its strokes are drawn
    FramePacer::instance().request(this, [this] { _paced_redraw(); });
}

void WaveformPlot::_paced_redraw() {
    _in_paced_redraw = true;
    if (_strokes_due && _mode == QStringLiteral("waveform")) _refresh();
    _strokes_due = false;
    _in_paced_redraw = false;
    replot(QCustomPlot::rpQueuedRefresh);  // drawn now, shown with the window's next paint
}

void WaveformPlot::resizeEvent(QResizeEvent*) {
    setViewport(rect());
    updateLayout();  // the lanes take the new size at once: strokes made before the next frame are made for it
    schedule_replot();
}

// ---- lanes ---------------------------------------------------------------------------------------------------

std::vector<PlotLane*> WaveformPlot::_lane_plots(bool all_lanes) const {
    if (_stereo || all_lanes) return {_main, _plot_r};
    return {_main};
}

PlotLane* WaveformPlot::_lane_vb_at(QPointF scene_pos) const {
    for (PlotLane* lane : _lane_plots()) {
        if (QRectF(lane->rect()).contains(scene_pos)) return lane;
    }
    return nullptr;
}

void WaveformPlot::_set_stereo(bool stereo) {
    if (stereo == _stereo) return;
    _stereo = stereo;
    _plot_r->setVisible(stereo);
    if (stereo) {
        plotLayout()->addElement(1, 0, _plot_r);
    } else {
        plotLayout()->take(_plot_r);
        plotLayout()->simplify();
    }
    QCPAxis* time_axis = _main->axis(QCPAxis::atBottom);
    time_axis->setTickLabels(!stereo);
    QMargins margins = _main->margins();
    margins.setBottom(stereo ? STEREO_GAP_ : kAxisHeight);
    _main->setMargins(margins);
    if (stereo) {
        _syncing_lanes = true;
        _plot_r->set_x_range(time_axis->range());
        _syncing_lanes = false;
    }
    for (CornerText* label : _lane_labels) label->setVisible(stereo);
    plotLayout()->update(QCPLayoutElement::upLayout);
    schedule_replot();
}

// ---- buffer ------------------------------------------------------------------------------------------------

void WaveformPlot::extend_mix(std::size_t rows) {
    const std::size_t width = _raw.channels;
    std::vector<float>& mix = *_mix;
    for (std::size_t i = _mixed_rows; i < rows; ++i) {
        const float* frame = _raw.data + i * _raw.stride;
        float sum = 0.0f;
        for (std::size_t c = 0; c < width; ++c) sum += _raw.gain(frame[c]);
        mix[i] = sum / static_cast<float>(width);
    }
    _mixed_rows = std::max(_mixed_rows, rows);
}

bool WaveformPlot::adopt_buffer(const PlotAudio& audio, std::optional<std::int64_t> valid_end) {
    const bool same = _has_raw && audio.owner == _raw.owner && audio.data == _raw.data && audio.frames == _raw.frames &&
                      audio.channels == _raw.channels && audio.stride == _raw.stride && audio.one_d == _raw.one_d &&
                      audio.column_index == _raw.column_index && audio.gain == _raw.gain;
    // Rows summarised so far: the valid part (none for a valid end of 0), or the whole finished buffer.
    std::size_t extent = audio.frames;
    if (valid_end) {
        extent =
            static_cast<std::size_t>(std::clamp<std::int64_t>(*valid_end, 0, static_cast<std::int64_t>(audio.frames)));
    }
    const bool mixed = !audio.one_d && audio.channels > 2;
    const bool replaced = !same || extent < _summary_extent;
    if (replaced) {
        _raw = audio;
        _has_raw = true;
        _channels.clear();
        _mix.reset();
        _mixed_rows = 0;
        if (mixed) {
            _mix = std::make_shared<std::vector<float>>(audio.frames);
            Channel channel;
            channel.view = {_mix->data(), _mix->size(), 1};
            channel.feed = summaries_for(nullptr, _mix->data(), _mix->size(), 1, {}, nullptr);
            channel.summaries = channel.feed->summaries();
            channel.keep_alive = _mix;
            _channels.push_back(std::move(channel));
        } else {
            // A column of an interleaved buffer (raw channel), a frames x 2 or x 1 buffer, or a mono array.
            const std::size_t first = audio.one_d ? audio.column_index : 0;
            const float* base = audio.data - first;
            const std::size_t width = audio.stride;
            auto feed = summaries_for(audio.owner.get(), base, audio.frames, width, audio.gain, audio.summaries);
            if (same) feed->clear();  // the valid end shrank: rows past it are being written again
            const std::size_t drawn = audio.one_d ? 1 : std::min<std::size_t>(audio.channels, 2);
            for (std::size_t c = 0; c < drawn; ++c) {
                Channel channel;
                channel.view = feed->summaries()->view(first + c);
                channel.gain = audio.gain;
                channel.feed = feed;
                channel.summaries = feed->summaries();
                channel.keep_alive = audio.owner;
                channel.column = first + c;
                _channels.push_back(std::move(channel));
            }
        }
        _link_feeds();
    }
    if (mixed) extend_mix(extent);
    _summary_extent = extent;
    return replaced;
}

void WaveformPlot::set_audio(const PlotAudio& mono, int sample_rate, std::optional<std::int64_t> valid_end) {
    if (mono.data == nullptr && mono.frames > 0) return;
    if (sample_rate != _sr) _channels.clear(), _has_raw = false;  // summaries belong to one rate's buffer
    const bool replaced = adopt_buffer(mono, valid_end);
    if (replaced) _stop_spectrogram_job();  // its rows may be written again
    _sr = sample_rate;
    _valid_end = valid_end;
    _spec_cache.reset();  // the shown picture stays until the new one is adopted
    _set_stereo(!mono.one_d && mono.channels == 2);
    // No repaint when the waveform keeps the strokes it shows (its rows are being summarised).
    bool redraw = true;
    if (_mode == QStringLiteral("spectrogram")) {
        _refresh_spectrogram();
    } else {
        redraw = _refresh() || replaced;
    }
    if (_live_follow && !_live_user_panned && valid_end && sample_rate > 0) {
        const double t_end = static_cast<double>(*valid_end) / sample_rate;
        const QCPRange r = x_range();
        if (t_end > r.upper) set_x_range(r.lower, t_end);
    }
    if (redraw) schedule_replot();
}

void WaveformPlot::extend_summaries(std::int64_t valid_end) {
    if (!_has_raw || valid_end <= 0 || (!_raw.one_d && _raw.channels > 2)) return;  // a mix is made when drawn
    const auto rows =
        static_cast<std::size_t>(std::min<std::int64_t>(valid_end, static_cast<std::int64_t>(_raw.frames)));
    for (Channel& channel : _channels)
        if (channel.feed) channel.feed->extend(rows, channel.keep_alive);
}

bool WaveformPlot::summaries_pending() const {
    return _strokes_due || std::any_of(_channels.begin(), _channels.end(),
                                       [](const Channel& channel) { return channel.feed && channel.feed->pending(); });
}

void WaveformPlot::_link_feeds() {
    for (const QMetaObject::Connection& link : _feed_links) disconnect(link);
    _feed_links.clear();
    _awaiting_summaries = false;
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        SummaryFeed* feed = _channels[i].feed.get();
        if (feed && (i == 0 || feed != _channels[i - 1].feed.get()))
            _feed_links.push_back(connect(feed, &SummaryFeed::extended, this, &WaveformPlot::_on_summaries_extended));
    }
}

void WaveformPlot::_on_summaries_extended() {
    if (!_awaiting_summaries) return;
    _awaiting_summaries = false;
    if (_mode != QStringLiteral("waveform")) return;
    // Every plot of a loading recording hears each run of summaries: the strokes are drawn with the next frame.
    _strokes_due = true;
    schedule_replot();
}

void WaveformPlot::clear_audio() {
    _raw = {};
    _has_raw = false;
    _stop_spectrogram_job();
    _channels.clear();
    _link_feeds();
    _mix.reset();
    _mixed_rows = 0;
    _summary_extent = 0;
    _spec_cache.reset();
    curve->clear_data();
    _curve_r->clear_data();
    spec_img->clear_image();
    _spec_img_r->clear_image();
    schedule_replot();
}

// ---- waveform ----------------------------------------------------------------------------------------------

bool WaveformPlot::_refresh() {
    _strokes_due = false;
    if (!_has_raw || _raw.frames == 0 || _channels.empty()) {
        curve->clear_data();
        _curve_r->clear_data();
        return true;
    }
    bool drawn = _draw_channel(curve, _main, _channels[0]);
    if (_channels.size() == 2) {
        drawn = _draw_channel(_curve_r, _plot_r, _channels[1]) || drawn;
    } else {
        _curve_r->clear_data();
    }
    if (drawn) schedule_replot();
    return drawn;
}

bool WaveformPlot::_draw_channel(SampleCurve* target, PlotLane* vb, Channel& channel) {
    const std::size_t n_total = channel.view.length;
    std::size_t end = n_total;
    if (_valid_end) end = static_cast<std::size_t>(std::clamp<std::int64_t>(*_valid_end, 0, std::int64_t(n_total)));
    const std::size_t target_buckets = DOWNSAMPLE_BUCKETS_;
    if (n_total <= 2 * target_buckets) {
        std::vector<float> y(end);
        for (std::size_t i = 0; i < end; ++i) y[i] = channel.gain(channel.view[i]);
        target->set_data(std::move(y), SampleCurve::Connect::all, _sr, 1.0, 0.0);
        return true;
    }
    // A valid end of 0: nothing is valid yet, nothing is drawn.
    const std::size_t effective_n = end;
    const std::size_t bucket = std::max<std::size_t>(1, effective_n / target_buckets);
    std::size_t n_buckets = effective_n / bucket;
    if (n_buckets > 0 && !channel.feed->extend(n_buckets * bucket, channel.keep_alive)) {
        // Many rows are being summarised on the feed's worker: drawn again once they are. Until then the
        // strokes drawn last for this buffer stay, or the buckets whose rows are summarised are drawn.
        _awaiting_summaries = true;
        if (channel.drawn) return false;
        n_buckets = std::min(n_buckets, channel.summaries->covered() / bucket);
    }
    if (n_buckets == 0) {
        target->clear_data();
        return true;
    }
    channel.drawn = true;
    const ColumnSummaries::Buckets& extremes = channel.summaries->buckets(bucket, n_buckets);
    const std::size_t columns = channel.summaries->columns();
    auto lo = [&](std::size_t i) { return extremes.lo[i * columns + channel.column]; };
    auto hi = [&](std::size_t i) { return extremes.hi[i * columns + channel.column]; };
    double px = vb->pixel_height();
    if (!std::isfinite(px) || px <= 0) px = 0.005;
    const auto half = static_cast<float>(0.5 * px);
    std::vector<float> y(2 * n_buckets);
    for (std::size_t i = 0; i < n_buckets; ++i) {
        const float l = lo(i);
        const float h = hi(i);
        if (l > h) {  // nothing but NaN in the bucket: no stroke
            y[2 * i] = y[2 * i + 1] = std::nanf("");
            continue;
        }
        const float mid = 0.5f * (l + h);
        y[2 * i] = std::min(l, mid - half);
        y[2 * i + 1] = std::max(h, mid + half);
    }
    target->set_data(std::move(y), SampleCurve::Connect::pairs, _sr, static_cast<double>(bucket),
                     static_cast<double>(bucket) * 0.5);
    return true;
}

void WaveformPlot::_apply_waveform_y_range() {
    for (PlotLane* lane : _lane_plots(true)) {
        lane->set_y_limits({-Y_EXTENT, Y_EXTENT, 2 * Y_EXTENT});
        lane->set_y_range({-Y_EXTENT, Y_EXTENT});
    }
}

void WaveformPlot::_apply_spectrogram_y_range(double log10_f_min, double log10_f_max) {
    for (PlotLane* lane : _lane_plots(true)) {
        lane->set_y_limits({log10_f_min, log10_f_max, log10_f_max - log10_f_min});
        lane->set_y_range({log10_f_min, log10_f_max});
    }
}

// ---- markers, limits, links --------------------------------------------------------------------------------

void WaveformPlot::set_playhead(double time_seconds) {
    playhead->set_x(time_seconds);
    _playhead_r->set_x(time_seconds);
    schedule_replot();
}

void WaveformPlot::set_playhead_visible(bool visible) {
    playhead->setVisible(visible);
    _playhead_r->setVisible(visible);
    schedule_replot();
}

void WaveformPlot::set_lock_line(std::optional<double> time_seconds) {
    for (VerticalLine* line : {lock_line, _lock_line_r}) {
        if (time_seconds) line->set_x(*time_seconds);
        line->setVisible(time_seconds.has_value());
    }
    schedule_replot();
}

void WaveformPlot::set_live_follow(bool enable) {
    _live_follow = enable;
    _live_user_panned = false;
    _apply_waveform_y_range();
}

void WaveformPlot::_on_view_changed_manually() {
    if (_live_follow) _live_user_panned = true;
    _request_x(x_range());  // the user's pan or zoom is the linked plots' new range
}

void WaveformPlot::set_x_limits(double t_min, double t_max) {
    for (PlotLane* lane : _lane_plots(true)) lane->set_x_limits({t_min, t_max, t_max - t_min});
    _show_x_request();  // the shared range within the new limits; the limits never change the shared range
    schedule_replot();
}

QCPRange WaveformPlot::x_range() const { return _main->axis(QCPAxis::atBottom)->range(); }

void WaveformPlot::set_x_range(double t_min, double t_max) { _request_x({t_min, t_max}); }

// ---- linked time axes: one requested range per group, each plot shows it within its own limits ----------------

WaveformPlot* WaveformPlot::_link_root() {
    WaveformPlot* root = this;
    for (int depth = 0; depth < 1000 && root->_x_link; ++depth) root = root->_x_link.data();
    return root;
}

std::vector<WaveformPlot*> WaveformPlot::_link_group() {
    std::vector<WaveformPlot*> group{_link_root()};
    for (std::size_t i = 0; i < group.size(); ++i)
        for (const QPointer<WaveformPlot>& follower : group[i]->_x_followers)
            if (follower && follower->_x_link == group[i] &&
                std::find(group.begin(), group.end(), follower.data()) == group.end())
                group.push_back(follower.data());
    return group;
}

void WaveformPlot::_request_x(const QCPRange& range) {
    for (WaveformPlot* plot : _link_group()) {
        plot->_x_request = range;
        plot->_show_x_request();
    }
}

void WaveformPlot::_show_x_request() {
    const QCPRange before = x_range();
    _main->set_x_range(_x_request);
    const QCPRange now = x_range();
    if (now.lower != before.lower || now.upper != before.upper) schedule_replot();
}

bool WaveformPlot::linked_range_shows_all() {
    const QCPRange request = _link_root()->_x_request;
    for (WaveformPlot* plot : _link_group()) {
        const AxisLimits& limits = plot->_main->x_limits();
        const double slack = 1e-9 * std::max(1.0, std::fabs(request.size()));
        if (limits.min && request.lower > *limits.min + slack) return false;
        if (limits.max && request.upper < *limits.max - slack) return false;
    }
    return true;
}

void WaveformPlot::widen_x_range(double t_min, double t_max) {
    const QCPRange request = _link_root()->_x_request;
    _request_x({std::min(request.lower, t_min), std::max(request.upper, t_max)});
}

void WaveformPlot::link_x_to(WaveformPlot* other) {
    if (other == this) other = nullptr;
    if (other && other->_link_root() == this) other = nullptr;  // never a cycle
    if (_x_link != other) {
        if (_x_link) std::erase(_x_link->_x_followers, QPointer<WaveformPlot>(this));
        _x_link = other;
        if (other) other->_x_followers.push_back(this);
    }
    if (!_x_link) return;  // unlinked: keeps its range
    // This plot and any plots following it take the group's range.
    const QCPRange request = _link_root()->_x_request;
    for (WaveformPlot* plot : _link_group()) {
        if (plot->_x_request.lower == request.lower && plot->_x_request.upper == request.upper) continue;
        plot->_x_request = request;
        plot->_show_x_request();
    }
    _show_x_request();
}

// ---- pointer input -----------------------------------------------------------------------------------------

bool WaveformPlot::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this || event->type() != QEvent::Wheel) return PlotBase::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
        const int delta = wheel->angleDelta().isNull() ? 0 : wheel->angleDelta().y();
        if (delta != 0) {
            const double scale = std::pow(1.001, delta);
            const double anchor = _main->pixel_to_data(wheel->position()).x();
            _main->scale_x(1.0 / scale, anchor);
            _request_x(x_range());
            schedule_replot();
        }
        return true;
    }
    // Handed to the parent and on up the chain (a wheel event sent by the program is delivered to its receiver
    // only) until a widget takes it: the scroll area holding the track list.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        wheel->ignore();
        QCoreApplication::sendEvent(w, wheel);
        if (wheel->isAccepted()) break;
    }
    return true;
}

void WaveformPlot::_on_scene_clicked(Qt::MouseButton button, QPointF scene_pos) {
    PlotLane* lane = _lane_vb_at(scene_pos);
    if (lane == nullptr) return;
    if (button == Qt::LeftButton) {
        Q_EMIT clicked_at(lane->pixel_to_data(scene_pos).x());
    } else if (button == Qt::RightButton) {
        Q_EMIT right_clicked();
    }
}

void WaveformPlot::mousePressEvent(QMouseEvent* event) {
    _press_button = event->button();
    _press_pos = event->position();
    _press_moved = false;
    PlotBase::mousePressEvent(event);
}

void WaveformPlot::mouseMoveEvent(QMouseEvent* event) {
    if (_press_button != Qt::NoButton &&
        (event->position() - _press_pos).manhattanLength() >= QApplication::startDragDistance()) {
        _press_moved = true;
    }
    PlotBase::mouseMoveEvent(event);
}

void WaveformPlot::mouseReleaseEvent(QMouseEvent* event) {
    PlotBase::mouseReleaseEvent(event);
    const Qt::MouseButton button = _press_button;
    _press_button = Qt::NoButton;
    if (button != Qt::NoButton && button == event->button() && !_press_moved) _on_scene_clicked(button, _press_pos);
}

void WaveformPlot::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPointF pos = event->position().toPoint();
        if (PlotLane* lane = _lane_vb_at(pos)) {
            _press_button = Qt::NoButton;
            Q_EMIT double_clicked_at(lane->pixel_to_data(pos).x());
            event->accept();
            return;
        }
    }
    // The release that follows reports one more click, as a press would.
    _press_button = event->button();
    _press_pos = event->position();
    _press_moved = false;
    PlotBase::mouseDoubleClickEvent(event);
}

}  // namespace kvr::views
