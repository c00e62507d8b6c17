#include "views/plot/waveform_plot.h"

#include <QApplication>
#include <QFontMetrics>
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

void WaveformPlot::load_tick_font() {
    static_cast<void>(QFontMetrics(tick_font_()).boundingRect(QStringLiteral("-0123456789.:")));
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

WaveformPlot::WaveformPlot(const QString& color) : color_(color) {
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
    main_ = new PlotLane(this);
    plotLayout()->addElement(0, 0, main_);
    style_lane(main_, QMargins(0 + kAxisWidth, kTopMargin, 0, kAxisHeight));
    QCPAxis* x = main_->axis(QCPAxis::atBottom);
    const LaneItems main_items = add_lane_items(main_, QColor(color));
    curve = main_items.curve;
    spec_img = main_items.image;
    playhead = main_items.playhead;
    lock_line = main_items.lock_line;

    plot_r_ = new PlotLane(this);
    plot_r_->setVisible(false);
    style_lane(plot_r_, QMargins(kAxisWidth, 0, 0, kAxisHeight));
    QCPAxis* xr = plot_r_->axis(QCPAxis::atBottom);
    plot_r_->set_x_limits({0.0, std::nullopt, std::nullopt});
    const LaneItems right_items = add_lane_items(plot_r_, QColor(color));
    curve_r_ = right_items.curve;
    spec_img_r_ = right_items.image;
    playhead_r_ = right_items.playhead;
    lock_line_r_ = right_items.lock_line;

    // Both lanes always show the same time span.
    connect(x, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (syncing_lanes_) return;
        syncing_lanes_ = true;
        plot_r_->set_x_range(main_->axis(QCPAxis::atBottom)->range());
        syncing_lanes_ = false;
    });
    connect(xr, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (syncing_lanes_ || !stereo_) return;
        syncing_lanes_ = true;
        main_->set_x_range(plot_r_->axis(QCPAxis::atBottom)->range());
        syncing_lanes_ = false;
    });
    connect(plot_r_, &PlotLane::user_range_changed, this, [this] { _on_view_changed_manually(); });

    const QColor label_colour(QStringLiteral("#aaaaaa"));
    for (PlotLane* lane : {main_, plot_r_}) {  // named in _retranslate_ui
        auto* label = new CornerText(lane->axis(QCPAxis::atBottom), lane->axis(QCPAxis::atLeft), QString(),
                                     tick_font_(), label_colour, QPoint(4, 2));
        label->setVisible(false);
        lane_labels_.push_back(label);
    }
    connect(main_, &PlotLane::user_range_changed, this, [this] { _on_view_changed_manually(); });
    setMinimumHeight(60);
    main_->set_x_limits({0.0, std::nullopt, std::nullopt});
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
    if (lane_labels_.size() == 2) {
        lane_labels_[0]->set_text(QCoreApplication::translate("WaveformPlot", "Ch1"));
        lane_labels_[1]->set_text(QCoreApplication::translate("WaveformPlot", "Ch2"));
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
    if (in_paced_redraw_) return;  // the paced redraw replots once its strokes are drawn
    FramePacer::instance().request(this, [this] { _paced_redraw(); });
}

void WaveformPlot::_paced_redraw() {
    in_paced_redraw_ = true;
    if (strokes_due_ && mode_ == QStringLiteral("waveform")) _refresh();
    strokes_due_ = false;
    in_paced_redraw_ = false;
    replot(QCustomPlot::rpQueuedRefresh);  // drawn now, shown with the window's next paint
}

void WaveformPlot::resizeEvent(QResizeEvent*) {
    setViewport(rect());
    updateLayout();  // the lanes take the new size at once: strokes made before the next frame are made for it
    schedule_replot();
}

// ---- lanes ---------------------------------------------------------------------------------------------------

std::vector<PlotLane*> WaveformPlot::_lane_plots(bool all_lanes) const {
    if (stereo_ || all_lanes) return {main_, plot_r_};
    return {main_};
}

PlotLane* WaveformPlot::_lane_vb_at(QPointF scene_pos) const {
    for (PlotLane* lane : _lane_plots()) {
        if (QRectF(lane->rect()).contains(scene_pos)) return lane;
    }
    return nullptr;
}

void WaveformPlot::_set_stereo(bool stereo) {
    if (stereo == stereo_) return;
    stereo_ = stereo;
    plot_r_->setVisible(stereo);
    if (stereo) {
        plotLayout()->addElement(1, 0, plot_r_);
    } else {
        plotLayout()->take(plot_r_);
        plotLayout()->simplify();
    }
    QCPAxis* time_axis = main_->axis(QCPAxis::atBottom);
    time_axis->setTickLabels(!stereo);
    QMargins margins = main_->margins();
    margins.setBottom(stereo ? STEREO_GAP_ : kAxisHeight);
    main_->setMargins(margins);
    if (stereo) {
        syncing_lanes_ = true;
        plot_r_->set_x_range(time_axis->range());
        syncing_lanes_ = false;
    }
    for (CornerText* label : lane_labels_) label->setVisible(stereo);
    plotLayout()->update(QCPLayoutElement::upLayout);
    schedule_replot();
}

// ---- buffer ------------------------------------------------------------------------------------------------

void WaveformPlot::extend_mix(std::size_t rows) {
    const std::size_t width = raw_.channels;
    std::vector<float>& mix = *mix_;
    for (std::size_t i = mixed_rows_; i < rows; ++i) {
        const float* frame = raw_.data + i * raw_.stride;
        float sum = 0.0f;
        for (std::size_t c = 0; c < width; ++c) sum += raw_.gain(frame[c]);
        mix[i] = sum / static_cast<float>(width);
    }
    mixed_rows_ = std::max(mixed_rows_, rows);
}

bool WaveformPlot::adopt_buffer(const PlotAudio& audio, std::optional<std::int64_t> valid_end) {
    const bool same = has_raw_ && audio.owner == raw_.owner && audio.data == raw_.data && audio.frames == raw_.frames &&
                      audio.channels == raw_.channels && audio.stride == raw_.stride && audio.one_d == raw_.one_d &&
                      audio.column_index == raw_.column_index && audio.gain == raw_.gain;
    // Rows summarised so far: the valid part (none for a valid end of 0), or the whole finished buffer.
    std::size_t extent = audio.frames;
    if (valid_end) {
        extent =
            static_cast<std::size_t>(std::clamp<std::int64_t>(*valid_end, 0, static_cast<std::int64_t>(audio.frames)));
    }
    const bool mixed = !audio.one_d && audio.channels > 2;
    const bool replaced = !same || extent < summary_extent_;
    if (replaced) {
        raw_ = audio;
        has_raw_ = true;
        channels_.clear();
        mix_.reset();
        mixed_rows_ = 0;
        if (mixed) {
            mix_ = std::make_shared<std::vector<float>>(audio.frames);
            Channel channel;
            channel.view = {mix_->data(), mix_->size(), 1};
            channel.feed = summaries_for(nullptr, mix_->data(), mix_->size(), 1, {}, nullptr);
            channel.summaries = channel.feed->summaries();
            channel.keep_alive = mix_;
            channels_.push_back(std::move(channel));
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
                channels_.push_back(std::move(channel));
            }
        }
        _link_feeds();
    }
    if (mixed) extend_mix(extent);
    summary_extent_ = extent;
    return replaced;
}

void WaveformPlot::set_audio(const PlotAudio& mono, int sample_rate, std::optional<std::int64_t> valid_end) {
    if (mono.data == nullptr && mono.frames > 0) return;
    if (sample_rate != sr_) channels_.clear(), has_raw_ = false;  // summaries belong to one rate's buffer
    const bool replaced = adopt_buffer(mono, valid_end);
    if (replaced) _stop_spectrogram_job();  // its rows may be written again
    sr_ = sample_rate;
    valid_end_ = valid_end;
    spec_cache_.reset();  // the shown picture stays until the new one is adopted
    _set_stereo(!mono.one_d && mono.channels == 2);
    // No repaint when the waveform keeps the strokes it shows (its rows are being summarised).
    bool redraw = true;
    if (mode_ == QStringLiteral("spectrogram")) {
        _refresh_spectrogram();
    } else {
        redraw = _refresh() || replaced;
    }
    if (live_follow_ && !live_user_panned_ && valid_end && sample_rate > 0) {
        const double t_end = static_cast<double>(*valid_end) / sample_rate;
        const QCPRange r = x_range();
        if (t_end > r.upper) set_x_range(r.lower, t_end);
    }
    if (redraw) schedule_replot();
}

void WaveformPlot::extend_summaries(std::int64_t valid_end) {
    if (!has_raw_ || valid_end <= 0 || (!raw_.one_d && raw_.channels > 2)) return;  // a mix is made when drawn
    const auto rows =
        static_cast<std::size_t>(std::min<std::int64_t>(valid_end, static_cast<std::int64_t>(raw_.frames)));
    for (Channel& channel : channels_)
        if (channel.feed) channel.feed->extend(rows, channel.keep_alive);
}

bool WaveformPlot::summaries_pending() const {
    return strokes_due_ || std::any_of(channels_.begin(), channels_.end(),
                                       [](const Channel& channel) { return channel.feed && channel.feed->pending(); });
}

void WaveformPlot::_link_feeds() {
    for (const QMetaObject::Connection& link : feed_links_) disconnect(link);
    feed_links_.clear();
    awaiting_summaries_ = false;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        SummaryFeed* feed = channels_[i].feed.get();
        if (feed && (i == 0 || feed != channels_[i - 1].feed.get()))
            feed_links_.push_back(connect(feed, &SummaryFeed::extended, this, &WaveformPlot::_on_summaries_extended));
    }
}

void WaveformPlot::_on_summaries_extended() {
    if (!awaiting_summaries_) return;
    awaiting_summaries_ = false;
    if (mode_ != QStringLiteral("waveform")) return;
    // Every plot of a loading recording hears each run of summaries: the strokes are drawn with the next frame.
    strokes_due_ = true;
    schedule_replot();
}

void WaveformPlot::clear_audio() {
    raw_ = {};
    has_raw_ = false;
    _stop_spectrogram_job();
    channels_.clear();
    _link_feeds();
    mix_.reset();
    mixed_rows_ = 0;
    summary_extent_ = 0;
    spec_cache_.reset();
    curve->clear_data();
    curve_r_->clear_data();
    spec_img->clear_image();
    spec_img_r_->clear_image();
    schedule_replot();
}

// ---- waveform ----------------------------------------------------------------------------------------------

bool WaveformPlot::_refresh() {
    strokes_due_ = false;
    if (!has_raw_ || raw_.frames == 0 || channels_.empty()) {
        curve->clear_data();
        curve_r_->clear_data();
        return true;
    }
    bool drawn = _draw_channel(curve, main_, channels_[0]);
    if (channels_.size() == 2) {
        drawn = _draw_channel(curve_r_, plot_r_, channels_[1]) || drawn;
    } else {
        curve_r_->clear_data();
    }
    if (drawn) schedule_replot();
    return drawn;
}

bool WaveformPlot::_draw_channel(SampleCurve* target, PlotLane* vb, Channel& channel) {
    const std::size_t n_total = channel.view.length;
    std::size_t end = n_total;
    if (valid_end_) end = static_cast<std::size_t>(std::clamp<std::int64_t>(*valid_end_, 0, std::int64_t(n_total)));
    const std::size_t target_buckets = DOWNSAMPLE_BUCKETS_;
    if (n_total <= 2 * target_buckets) {
        std::vector<float> y(end);
        for (std::size_t i = 0; i < end; ++i) y[i] = channel.gain(channel.view[i]);
        target->set_data(std::move(y), SampleCurve::Connect::all, sr_, 1.0, 0.0);
        return true;
    }
    // A valid end of 0: nothing is valid yet, nothing is drawn.
    const std::size_t effective_n = end;
    const std::size_t bucket = std::max<std::size_t>(1, effective_n / target_buckets);
    std::size_t n_buckets = effective_n / bucket;
    if (n_buckets > 0 && !channel.feed->extend(n_buckets * bucket, channel.keep_alive)) {
        // Many rows are being summarised on the feed's worker: drawn again once they are. Until then the
        // strokes drawn last for this buffer stay, or the buckets whose rows are summarised are drawn.
        awaiting_summaries_ = true;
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
    target->set_data(std::move(y), SampleCurve::Connect::pairs, sr_, static_cast<double>(bucket),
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
    playhead_r_->set_x(time_seconds);
    schedule_replot();
}

void WaveformPlot::set_playhead_visible(bool visible) {
    playhead->setVisible(visible);
    playhead_r_->setVisible(visible);
    schedule_replot();
}

void WaveformPlot::set_lock_line(std::optional<double> time_seconds) {
    for (VerticalLine* line : {lock_line, lock_line_r_}) {
        if (time_seconds) line->set_x(*time_seconds);
        line->setVisible(time_seconds.has_value());
    }
    schedule_replot();
}

void WaveformPlot::set_live_follow(bool enable) {
    live_follow_ = enable;
    live_user_panned_ = false;
    _apply_waveform_y_range();
}

void WaveformPlot::_on_view_changed_manually() {
    if (live_follow_) live_user_panned_ = true;
    _request_x(x_range());  // the user's pan or zoom is the linked plots' new range
}

void WaveformPlot::set_x_limits(double t_min, double t_max) {
    for (PlotLane* lane : _lane_plots(true)) lane->set_x_limits({t_min, t_max, t_max - t_min});
    _show_x_request();  // the shared range within the new limits; the limits never change the shared range
    schedule_replot();
}

QCPRange WaveformPlot::x_range() const { return main_->axis(QCPAxis::atBottom)->range(); }

void WaveformPlot::set_x_range(double t_min, double t_max) { _request_x({t_min, t_max}); }

// ---- linked time axes: one requested range per group, each plot shows it within its own limits ----------------

WaveformPlot* WaveformPlot::_link_root() {
    WaveformPlot* root = this;
    for (int depth = 0; depth < 1000 && root->x_link_; ++depth) root = root->x_link_.data();
    return root;
}

std::vector<WaveformPlot*> WaveformPlot::_link_group() {
    std::vector<WaveformPlot*> group{_link_root()};
    for (std::size_t i = 0; i < group.size(); ++i)
        for (const QPointer<WaveformPlot>& follower : group[i]->x_followers_)
            if (follower && follower->x_link_ == group[i] &&
                std::find(group.begin(), group.end(), follower.data()) == group.end())
                group.push_back(follower.data());
    return group;
}

void WaveformPlot::_request_x(const QCPRange& range) {
    for (WaveformPlot* plot : _link_group()) {
        plot->x_request_ = range;
        plot->_show_x_request();
    }
}

void WaveformPlot::_show_x_request() {
    const QCPRange before = x_range();
    main_->set_x_range(x_request_);
    const QCPRange now = x_range();
    if (now.lower != before.lower || now.upper != before.upper) schedule_replot();
}

bool WaveformPlot::linked_range_shows_all() {
    const QCPRange request = _link_root()->x_request_;
    for (WaveformPlot* plot : _link_group()) {
        const AxisLimits& limits = plot->main_->x_limits();
        const double slack = 1e-9 * std::max(1.0, std::fabs(request.size()));
        if (limits.min && request.lower > *limits.min + slack) return false;
        if (limits.max && request.upper < *limits.max - slack) return false;
    }
    return true;
}

void WaveformPlot::widen_x_range(double t_min, double t_max) {
    const QCPRange request = _link_root()->x_request_;
    _request_x({std::min(request.lower, t_min), std::max(request.upper, t_max)});
}

void WaveformPlot::link_x_to(WaveformPlot* other) {
    if (other == this) other = nullptr;
    if (other && other->_link_root() == this) other = nullptr;  // never a cycle
    if (x_link_ != other) {
        if (x_link_) std::erase(x_link_->x_followers_, QPointer<WaveformPlot>(this));
        x_link_ = other;
        if (other) other->x_followers_.push_back(this);
    }
    if (!x_link_) return;  // unlinked: keeps its range
    // This plot and any plots following it take the group's range.
    const QCPRange request = _link_root()->x_request_;
    for (WaveformPlot* plot : _link_group()) {
        if (plot->x_request_.lower == request.lower && plot->x_request_.upper == request.upper) continue;
        plot->x_request_ = request;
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
            const double anchor = main_->pixel_to_data(wheel->position()).x();
            main_->scale_x(1.0 / scale, anchor);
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
    press_button_ = event->button();
    press_pos_ = event->position();
    press_moved_ = false;
    PlotBase::mousePressEvent(event);
}

void WaveformPlot::mouseMoveEvent(QMouseEvent* event) {
    if (press_button_ != Qt::NoButton &&
        (event->position() - press_pos_).manhattanLength() >= QApplication::startDragDistance()) {
        press_moved_ = true;
    }
    PlotBase::mouseMoveEvent(event);
}

void WaveformPlot::mouseReleaseEvent(QMouseEvent* event) {
    PlotBase::mouseReleaseEvent(event);
    const Qt::MouseButton button = press_button_;
    press_button_ = Qt::NoButton;
    if (button != Qt::NoButton && button == event->button() && !press_moved_) _on_scene_clicked(button, press_pos_);
}

void WaveformPlot::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPointF pos = event->position().toPoint();
        if (PlotLane* lane = _lane_vb_at(pos)) {
            press_button_ = Qt::NoButton;
            Q_EMIT double_clicked_at(lane->pixel_to_data(pos).x());
            event->accept();
            return;
        }
    }
    // The release that follows reports one more click, as a press would.
    press_button_ = event->button();
    press_pos_ = event->position();
    press_moved_ = false;
    PlotBase::mouseDoubleClickEvent(event);
}

}  // namespace kvr::views
