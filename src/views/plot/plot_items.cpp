#include "views/plot/plot_items.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kvr::views {

namespace {

// Pixel coordinates handed to the painter stay within this span (an infinite sample maps to its edge).
constexpr double kPixelClamp = 1e6;

double clamp_pixel(double p) { return std::clamp(p, -kPixelClamp, kPixelClamp); }

// std::floor(p) as an int for a p within the clamp (not NaN): the truncation, one less below a negative fraction.
inline int floor_pixel(double p) {
    const int truncated = static_cast<int>(p);
    return truncated - (static_cast<double>(truncated) > p ? 1 : 0);
}

QCPRange limited(QCPRange range, const AxisLimits& limits) {
    double lo = range.lower;
    double hi = range.upper;
    double cap = std::numeric_limits<double>::infinity();
    if (limits.max_span) cap = *limits.max_span;
    if (limits.min && limits.max) cap = std::min(cap, *limits.max - *limits.min);
    if (hi - lo > cap) {
        const double centre = 0.5 * (lo + hi);
        lo = centre - 0.5 * cap;
        hi = centre + 0.5 * cap;
    }
    if (limits.min && lo < *limits.min) {
        hi += *limits.min - lo;
        lo = *limits.min;
    }
    if (limits.max && hi > *limits.max) {
        lo -= hi - *limits.max;
        hi = *limits.max;
    }
    return {lo, hi};
}

}  // namespace

// ---- PlotLane ----------------------------------------------------------------------------------------------

PlotLane::PlotLane(QCustomPlot* plot) : QCPAxisRect(plot, true) {
    connect(axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { enforce(axis(QCPAxis::atBottom), x_limits_); });
    connect(axis(QCPAxis::atLeft), qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { enforce(axis(QCPAxis::atLeft), y_limits_); });
}

void PlotLane::enforce(QCPAxis* target, const AxisLimits& limits) {
    if (enforcing_) return;
    const QCPRange current = target->range();
    const QCPRange wanted = limited(current, limits);
    if (wanted.lower == current.lower && wanted.upper == current.upper) return;
    enforcing_ = true;
    target->setRange(wanted);
    enforcing_ = false;
}

void PlotLane::set_x_limits(const AxisLimits& limits) {
    x_limits_ = limits;
    enforce(axis(QCPAxis::atBottom), x_limits_);
}

void PlotLane::set_y_limits(const AxisLimits& limits) {
    y_limits_ = limits;
    enforce(axis(QCPAxis::atLeft), y_limits_);
}

void PlotLane::set_x_range(const QCPRange& range) {
    axis(QCPAxis::atBottom)->setRange(range);
    enforce(axis(QCPAxis::atBottom), x_limits_);
}

void PlotLane::set_y_range(const QCPRange& range) {
    axis(QCPAxis::atLeft)->setRange(range);
    enforce(axis(QCPAxis::atLeft), y_limits_);
}

void PlotLane::scale_x(double factor, double anchor) {
    const QCPRange r = axis(QCPAxis::atBottom)->range();
    set_x_range({anchor + (r.lower - anchor) * factor, anchor + (r.upper - anchor) * factor});
}

QPointF PlotLane::pixel_to_data(const QPointF& pixel) const {
    return {axis(QCPAxis::atBottom)->pixelToCoord(pixel.x()), axis(QCPAxis::atLeft)->pixelToCoord(pixel.y())};
}

double PlotLane::pixel_height() const {
    if (rect().height() <= 0) return 0.0;
    return axis(QCPAxis::atLeft)->range().size() / rect().height();
}

void PlotLane::mousePressEvent(QMouseEvent* event, const QVariant& details) {
    Q_UNUSED(details)
    const Qt::MouseButton button = event->button();
    if (!rect().contains(event->pos()) ||
        (button != Qt::LeftButton && button != Qt::MiddleButton && button != Qt::RightButton)) {
        event->ignore();
        return;
    }
    drag_button_ = button;
    dragging_ = false;
    drag_start_range_ = axis(QCPAxis::atBottom)->range();
    event->accept();
}

void PlotLane::mouseMoveEvent(QMouseEvent* event, const QPointF& start_pos) {
    if (drag_button_ == Qt::NoButton || rect().width() <= 0) return;
    const double dx = event->position().x() - start_pos.x();
    if (!dragging_ && (event->position() - start_pos).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    if (drag_button_ == Qt::RightButton) {
        // Dragging right zooms in about the press point, left zooms out.
        const double factor = std::pow(1.02, -dx);
        const double anchor =
            drag_start_range_.lower + (start_pos.x() - rect().left()) * drag_start_range_.size() / rect().width();
        set_x_range({anchor + (drag_start_range_.lower - anchor) * factor,
                     anchor + (drag_start_range_.upper - anchor) * factor});
    } else {
        const double shift = dx * drag_start_range_.size() / rect().width();
        set_x_range({drag_start_range_.lower - shift, drag_start_range_.upper - shift});
    }
    parentPlot()->replot(QCustomPlot::rpQueuedReplot);
    Q_EMIT user_range_changed();
}

void PlotLane::mouseReleaseEvent(QMouseEvent* event, const QPointF& start_pos) {
    Q_UNUSED(event)
    Q_UNUSED(start_pos)
    drag_button_ = Qt::NoButton;
    dragging_ = false;
}

void PlotLane::wheelEvent(QWheelEvent* event) { event->ignore(); }

// ---- PlotItem ----------------------------------------------------------------------------------------------

PlotItem::PlotItem(QCPAxis* key_axis, QCPAxis* value_axis) : QCPAbstractPlottable(key_axis, value_axis) {
    setSelectable(QCP::stNone);
}

double PlotItem::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange PlotItem::getKeyRange(bool& found, QCP::SignDomain) const {
    found = false;
    return {};
}

QCPRange PlotItem::getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const {
    found = false;
    return {};
}

void PlotItem::drawLegendIcon(QCPPainter*, const QRectF&) const {}

// ---- LinearAxisPixels --------------------------------------------------------------------------------------

std::optional<LinearAxisPixels> LinearAxisPixels::of(const QCPAxis& axis) {
    const QCPAxisRect* rect = axis.axisRect();
    if (axis.scaleType() != QCPAxis::stLinear || rect == nullptr) return std::nullopt;
    LinearAxisPixels p;
    p.lower_ = axis.range().lower;
    p.upper_ = axis.range().upper;
    p.size_ = axis.range().size();
    p.vertical_ = axis.orientation() == Qt::Vertical;
    p.reversed_ = axis.rangeReversed();
    p.extent_ = p.vertical_ ? rect->height() : rect->width();
    p.origin_ = p.vertical_ ? rect->bottom() : rect->left();
    return p;
}

namespace {

// Two doubles computed at once (one SSE2 register): each lane takes the same IEEE operations as a scalar.
typedef double Lanes __attribute__((vector_size(16)));

inline Lanes clamp_lanes(Lanes p, double limit) {
    const Lanes lo = {-limit, -limit};
    const Lanes hi = {limit, limit};
    p = p < lo ? lo : p;  // std::clamp's order: a NaN stays NaN
    return hi < p ? hi : p;
}

// The pixels of n values: `pair(k)` gives the k-th and the next as Lanes, `one(k)` the k-th alone.
template <bool Vertical, bool Reversed, class Pair, class One>
void to_pixels(double lower, double upper, double size, double extent, double origin, double limit, double* out,
               std::size_t n, Pair pair, One one) {
    const auto pixel = [&](auto value) {
        const auto offset = Reversed ? upper - value : value - lower;
        if constexpr (Vertical)
            return origin - offset / size * extent;
        else
            return offset / size * extent + origin;
    };
    std::size_t k = 0;
    for (; k + 2 <= n; k += 2) {
        const Lanes p = clamp_lanes(pixel(pair(k)), limit);
        out[k] = p[0];
        out[k + 1] = p[1];
    }
    for (; k < n; ++k) out[k] = std::clamp(pixel(one(k)), -limit, limit);
}

template <class Pair, class One>
void to_pixels(bool vertical, bool reversed, double lower, double upper, double size, double extent, double origin,
               double limit, double* out, std::size_t n, Pair pair, One one) {
    if (vertical && reversed)
        to_pixels<true, true>(lower, upper, size, extent, origin, limit, out, n, pair, one);
    else if (vertical)
        to_pixels<true, false>(lower, upper, size, extent, origin, limit, out, n, pair, one);
    else if (reversed)
        to_pixels<false, true>(lower, upper, size, extent, origin, limit, out, n, pair, one);
    else
        to_pixels<false, false>(lower, upper, size, extent, origin, limit, out, n, pair, one);
}

// One stroke of "pairs": the pixel rows top..bottom of pixel column x.
struct ColumnStroke {
    int x, top, bottom;
};

// fill_strokes' working storage, kept for its capacity (one for all the plots a thread draws, whatever their
// sizes: a plot's image is a view of `pixels`).
struct StrokeScratch {
    std::vector<ColumnStroke> strokes;  // gathered by SampleCurve::draw
    std::vector<int> column_top, column_bottom;
    std::vector<const ColumnStroke*> apart;
    std::vector<QRgb> pixels;
};
thread_local StrokeScratch stroke_scratch;

// Whether `device` holds premultiplied or opaque 32-bit pixels, which an image drawn over it with SourceOver
// leaves as they were where the image is transparent (a raster pixmap of depth 32 holds one of the two).
bool premultiplied_or_opaque(const QPaintDevice& device) {
    if (device.devType() == QInternal::Image) {
        const QImage::Format format = static_cast<const QImage&>(device).format();
        return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
    }
    return device.devType() == QInternal::Pixmap && device.depth() == 32;
}

// Fills the strokes in `colour`.
void fill_strokes(QCPPainter* painter, const std::vector<ColumnStroke>& strokes, const QColor& colour) {
    if (strokes.empty()) return;
    // A stroke one pixel wide is filled row by row, so a recording's envelope costs a fill call per pixel row of
    // every column. Where an opaque colour is painted over the raster pixels without scaling, the strokes' union
    // is the same pixels whatever order or overlap they come in: it is then laid into an image, a row at a time,
    // and drawn in one call (a transparent pixel leaves its target as it was, an opaque one replaces it).
    const QPaintEngine* engine = painter->paintEngine();
    const QPaintDevice* device = painter->device();
    const QTransform to_device = painter->deviceTransform();
    const bool one_image = engine != nullptr && engine->type() == QPaintEngine::Raster && device != nullptr &&
                           premultiplied_or_opaque(*device) && colour.alpha() == 255 && painter->opacity() == 1.0 &&
                           painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                           to_device.type() <= QTransform::TxTranslate &&
                           to_device.dx() == std::floor(to_device.dx()) && to_device.dy() == std::floor(to_device.dy());
    if (!one_image) {
        for (const ColumnStroke& s : strokes) painter->fillRect(QRect(s.x, s.top, 1, s.bottom - s.top + 1), colour);
        return;
    }
    // The pixels that can change: the device's, within the clip's bounds, within the strokes' bounds.
    QRect area(-static_cast<int>(to_device.dx()), -static_cast<int>(to_device.dy()), device->width(), device->height());
    if (painter->hasClipping()) area &= painter->clipBoundingRect().toAlignedRect();
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    for (const ColumnStroke& s : strokes) {
        left = std::min(left, s.x);
        right = std::max(right, s.x);
        top = std::min(top, s.top);
        bottom = std::max(bottom, s.bottom);
    }
    area &= QRect(QPoint(left, top), QPoint(right, bottom));
    if (area.isEmpty()) return;
    const int width = area.width();
    const int height = area.height();
    // Each column's first stroke as its rows; a column's further strokes that touch it widen it, the others
    // are laid in after the rows.
    StrokeScratch& scratch = stroke_scratch;
    std::vector<int>& tops_of = scratch.column_top;
    std::vector<int>& bottoms_of = scratch.column_bottom;
    tops_of.assign(static_cast<std::size_t>(width), std::numeric_limits<int>::max());
    bottoms_of.assign(static_cast<std::size_t>(width), std::numeric_limits<int>::min());
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Grown as needed; given back when it is large and far larger than this plot (after an export at a large
    // size), not between the window's plots of different sizes.
    constexpr std::size_t LARGE = std::size_t{1} << 22;  // pixels: 16 MiB
    if (scratch.pixels.size() < count || (scratch.pixels.size() > LARGE && scratch.pixels.size() > 4 * count)) {
        scratch.pixels.clear();
        scratch.pixels.shrink_to_fit();
        scratch.pixels.resize(count);
    }
    QRgb* const pixels = scratch.pixels.data();
    const auto line_of = [&](int r) { return pixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(width); };
    const QRgb pixel = colour.rgba();  // opaque, so premultiplied as it is
    std::vector<const ColumnStroke*>& apart = scratch.apart;
    apart.clear();
    for (const ColumnStroke& s : strokes) {
        if (s.x < area.left() || s.x > area.right()) continue;
        const int t = std::max(s.top, area.top());
        const int b = std::min(s.bottom, area.bottom());
        if (t > b) continue;
        const auto c = static_cast<std::size_t>(s.x - area.left());
        int& column_top = tops_of[c];
        int& column_bottom = bottoms_of[c];
        if (column_top > column_bottom) {
            column_top = t;
            column_bottom = b;
        } else if (t <= column_bottom + 1 && b >= column_top - 1) {
            column_top = std::min(column_top, t);
            column_bottom = std::max(column_bottom, b);
        } else {
            apart.push_back(&s);
        }
    }
    typedef int Ints __attribute__((vector_size(16)));
    for (int r = 0; r < height; ++r) {
        const int y = area.top() + r;
        QRgb* const line = line_of(r);
        const int* tops = tops_of.data();
        const int* bottoms = bottoms_of.data();
        int c = 0;
        const Ints row = {y, y, y, y};
        const Ints fill = {static_cast<int>(pixel), static_cast<int>(pixel), static_cast<int>(pixel),
                           static_cast<int>(pixel)};
        for (; c + 4 <= width; c += 4) {
            Ints t;
            Ints b;
            std::memcpy(&t, tops + c, sizeof t);
            std::memcpy(&b, bottoms + c, sizeof b);
            const Ints inside = (t <= row) & (row <= b);  // all ones where covered
            const Ints out = fill & inside;
            std::memcpy(line + c, &out, sizeof out);
        }
        for (; c < width; ++c) line[c] = tops[c] <= y && y <= bottoms[c] ? pixel : 0u;
    }
    for (const ColumnStroke* s : apart) {
        const int b = std::min(s->bottom, area.bottom());
        for (int y = std::max(s->top, area.top()); y <= b; ++y) line_of(y - area.top())[s->x - area.left()] = pixel;
    }
    const QImage coverage(reinterpret_cast<const uchar*>(pixels), width, height,
                          static_cast<qsizetype>(width) * static_cast<qsizetype>(sizeof(QRgb)),
                          QImage::Format_ARGB32_Premultiplied);
    painter->drawImage(area.topLeft(), coverage);
}

}  // namespace

void LinearAxisPixels::convert(const float* values, double* out, std::size_t n, double limit) const {
    to_pixels(
        vertical_, reversed_, lower_, upper_, size_, extent_, origin_, limit, out, n,
        [values](std::size_t k) {
            return Lanes{values[k], values[k + 1]};
        },
        [values](std::size_t k) { return static_cast<double>(values[k]); });
}

void LinearAxisPixels::convert_indices(std::size_t first, double step, double offset, double rate, double* out,
                                       std::size_t n, double limit) const {
    const auto x = [&](auto index) { return (index * step + offset) / rate; };
    to_pixels(
        vertical_, reversed_, lower_, upper_, size_, extent_, origin_, limit, out, n,
        [&](std::size_t k) {
            return x(Lanes{static_cast<double>(first + k), static_cast<double>(first + k + 1)});
        },
        [&](std::size_t k) { return x(static_cast<double>(first + k)); });
}

// ---- SampleCurve -------------------------------------------------------------------------------------------

SampleCurve::SampleCurve(QCPAxis* key_axis, QCPAxis* value_axis) : PlotItem(key_axis, value_axis) {}

void SampleCurve::set_data(std::vector<float> y, Connect connect, double rate, double step, double offset) {
    y_ = std::move(y);
    connect_ = connect;
    rate_ = rate > 0 ? rate : 1.0;
    step_ = step;
    offset_ = offset;
}

double SampleCurve::x_at(std::size_t point) const {
    const std::size_t i = connect_ == Connect::pairs ? point / 2 : point;
    return (static_cast<double>(i) * step_ + offset_) / rate_;
}

QCPRange SampleCurve::getKeyRange(bool& found, QCP::SignDomain) const {
    found = !y_.empty();
    return found ? QCPRange(x_at(0), x_at(y_.size() - 1)) : QCPRange();
}

QCPRange SampleCurve::getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const {
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    for (float v : y_) {
        if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    }
    found = lo <= hi;
    return found ? QCPRange(lo, hi) : QCPRange();
}

void SampleCurve::draw(QCPPainter* painter) {
    if (y_.empty() || !mKeyAxis || !mValueAxis) return;
    const std::size_t per_x = connect_ == Connect::pairs ? 2 : 1;
    const std::size_t n_x = y_.size() / per_x;
    const QCPRange view = mKeyAxis->range();
    // Clip to view: the x indices inside the visible range, one more on each side for the joining lines.
    const double first = std::floor((view.lower * rate_ - offset_) / step_) - 1;
    const double last = std::ceil((view.upper * rate_ - offset_) / step_) + 1;
    if (last < 0 || first >= static_cast<double>(n_x)) return;
    const std::size_t begin = first < 0 ? 0 : static_cast<std::size_t>(first);
    const std::size_t end = std::min(n_x, static_cast<std::size_t>(last) + 1);
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);

    // The pixels of the x indices [from, from + n) and of their points' y values (per_x of them per index),
    // converted a block at a time; the axes' own conversion where one is not linear.
    constexpr std::size_t BLOCK = 256;
    std::array<double, BLOCK> xs{};
    std::array<double, BLOCK * 2> ys{};
    const std::optional<LinearAxisPixels> to_x = LinearAxisPixels::of(*mKeyAxis);
    const std::optional<LinearAxisPixels> to_y = LinearAxisPixels::of(*mValueAxis);
    const auto convert = [&](std::size_t from, std::size_t n) {
        const float* y = y_.data() + from * per_x;
        if (to_x && to_y) {
            to_x->convert_indices(from, step_, offset_, rate_, xs.data(), n, kPixelClamp);
            to_y->convert(y, ys.data(), n * per_x, kPixelClamp);
            return;
        }
        for (std::size_t k = 0; k < n; ++k) xs[k] = clamp_pixel(mKeyAxis->coordToPixel(x_at((from + k) * per_x)));
        for (std::size_t k = 0; k < n * per_x; ++k) ys[k] = clamp_pixel(mValueAxis->coordToPixel(y[k]));
    };

    if (connect_ == Connect::pairs) {
        // Each stroke covers the pixel rows from its minimum to its maximum in its pixel column; strokes that
        // overlap in one column are filled as their union (the same pixels, without painting a column once per
        // bucket: a long recording has several buckets per pixel).
        std::vector<ColumnStroke>& strokes = stroke_scratch.strokes;
        strokes.clear();
        int column = std::numeric_limits<int>::min();
        int top = 0;
        int bottom = -1;
        auto flush = [&] {
            if (bottom >= top) strokes.push_back({column, top, bottom});
        };
        for (std::size_t from = begin; from < end; from += BLOCK) {
            const std::size_t n = std::min(BLOCK, end - from);
            convert(from, n);
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t i = from + k;
                if (std::isnan(y_[2 * i]) || std::isnan(y_[2 * i + 1])) continue;
                const double a = ys[2 * k];
                const double b = ys[2 * k + 1];
                const int x = floor_pixel(xs[k]);
                const int y0 = floor_pixel(std::min(a, b));
                const int y1 = floor_pixel(std::max(a, b));
                if (x == column && y0 <= bottom + 1 && y1 >= top - 1) {
                    top = std::min(top, y0);
                    bottom = std::max(bottom, y1);
                    continue;
                }
                flush();
                column = x;
                top = y0;
                bottom = y1;
            }
        }
        flush();
        fill_strokes(painter, strokes, mPen.color());
        return;
    }
    QVector<QPointF> run;
    run.reserve(static_cast<qsizetype>(end - begin));
    const auto end_run = [&] {
        if (run.size() > 1) painter->drawPolyline(run.constData(), static_cast<int>(run.size()));
        run.clear();
    };
    for (std::size_t from = begin; from < end; from += BLOCK) {
        const std::size_t n = std::min(BLOCK, end - from);
        convert(from, n);
        for (std::size_t k = 0; k < n; ++k) {
            if (std::isnan(y_[from + k])) {
                end_run();
                continue;
            }
            run.append(QPointF(xs[k], ys[k]));
        }
    }
    end_run();
}

// ---- LevelImage --------------------------------------------------------------------------------------------

LevelImage::LevelImage(QCPAxis* key_axis, QCPAxis* value_axis) : PlotItem(key_axis, value_axis) {
    table_.resize(256);
    for (int i = 0; i < 256; ++i) table_[i] = qRgb(i, i, i);
}

void LevelImage::set_colour_table(const std::array<QRgb, 256>& table) {
    table_ = QList<QRgb>(table.begin(), table.end());
}

namespace {

// The colour index of `value` under levels low .. low + 256 / scale. Clamping before the floor gives the same
// index and lets the compiler keep the loop free of branches and calls. A NaN value, or levels that leave no
// finite scale (both infinite when most powers overflow), fail both comparisons and take the first entry:
// converting a NaN to an index would read outside the table.
inline int level_index(float value, double low, double scale) {
    double scaled = (value - low) * scale;
    scaled = scaled > 0.0 ? scaled : 0.0;
    scaled = scaled < 255.0 ? scaled : 255.0;
    return static_cast<int>(scaled);  // the floor, scaled being in [0, 255]
}

}  // namespace

int LevelImage::colour_index(float value, double low, double high) {
    return level_index(value, low, 256.0 / (high - low));
}

QImage LevelImage::paint(const SpectrogramResult& values, double low, double high, const QList<QRgb>& table) {
    if (!values.has_image() || table.size() < 256) return {};
    QImage image(values.cols, values.rows, QImage::Format_RGB32);
    if (image.isNull()) return {};
    const double scale = 256.0 / (high - low);
    const QRgb* colours = table.constData();
    for (int r = 0; r < values.rows; ++r) {
        // Matrix row 0 (the lowest frequency) is the bottom line of the image.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(values.rows - 1 - r));
        const float* src = values.image.data() + static_cast<std::size_t>(r) * values.cols;
        for (int c = 0; c < values.cols; ++c) line[c] = colours[level_index(src[c], low, scale)];
    }
    return image;
}

void LevelImage::set_image(const SpectrogramResult& values, double low, double high, QRectF rect) {
    adopt_image(paint(values, low, high, table_), low, high, rect);
}

void LevelImage::adopt_image(QImage image, double low, double high, QRectF rect) {
    low_ = low;
    high_ = high;
    rect_ = rect;
    image_ = std::move(image);
}

void LevelImage::clear_image() { image_ = QImage(); }

QCPRange LevelImage::getKeyRange(bool& found, QCP::SignDomain) const {
    found = has_image();
    return {rect_.left(), rect_.right()};
}

QCPRange LevelImage::getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const {
    found = has_image();
    return {rect_.top(), rect_.bottom()};
}

void LevelImage::draw(QCPPainter* painter) {
    if (image_.isNull() || !mKeyAxis || !mValueAxis) return;
    const double x0 = mKeyAxis->coordToPixel(rect_.left());
    const double x1 = mKeyAxis->coordToPixel(rect_.right());
    const double y_top = mValueAxis->coordToPixel(rect_.bottom());
    const double y_bottom = mValueAxis->coordToPixel(rect_.top());
    const QRectF target = QRectF(QPointF(x0, y_top), QPointF(x1, y_bottom)).normalized();
    const QRectF visible = target.intersected(QRectF(clipRect()));
    if (visible.isEmpty() || target.width() <= 0 || target.height() <= 0) return;
    // Only the part of the image inside the lane is scaled and drawn.
    const double sx = image_.width() / target.width();
    const double sy = image_.height() / target.height();
    const QRectF source((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
    painter->drawImage(visible, image_, source);
}

// ---- ExplicitTicker ----------------------------------------------------------------------------------------

void ExplicitTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                              QVector<double>* sub_ticks, QVector<QString>* tick_labels) {
    ticks.clear();
    if (tick_labels) tick_labels->clear();
    if (sub_ticks) sub_ticks->clear();
    for (const AxisTick& tick : levels_.major) {
        if (!range.contains(tick.position)) continue;
        ticks.append(tick.position);
        if (tick_labels) tick_labels->append(tick.label);
    }
    if (!sub_ticks) return;
    for (const AxisTick& tick : levels_.minor) {
        if (range.contains(tick.position)) sub_ticks->append(tick.position);
    }
}

// ---- VerticalLine ------------------------------------------------------------------------------------------

VerticalLine::VerticalLine(QCPAxis* key_axis, QCPAxis* value_axis, const QPen& pen) : PlotItem(key_axis, value_axis) {
    setPen(pen);
}

void VerticalLine::draw(QCPPainter* painter) {
    if (!mKeyAxis || !mValueAxis) return;
    const QRect lane = mKeyAxis->axisRect()->rect();
    const double px = mKeyAxis->coordToPixel(x_);
    if (!std::isfinite(px) || px < lane.left() - 2 || px > lane.right() + 2) return;
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->drawLine(QLineF(px, lane.top(), px, lane.bottom()));
}

// ---- CornerText --------------------------------------------------------------------------------------------

CornerText::CornerText(QCPAxis* key_axis, QCPAxis* value_axis, QString text, const QFont& font, const QColor& colour,
                       QPoint offset)
    : PlotItem(key_axis, value_axis), text_(std::move(text)), font_(font), colour_(colour), offset_(offset) {}

void CornerText::set_text(QString text) { text_ = std::move(text); }

void CornerText::draw(QCPPainter* painter) {
    if (!mKeyAxis) return;
    const QRect lane = mKeyAxis->axisRect()->rect();
    painter->setFont(font_);
    painter->setPen(colour_);
    const QRect box(lane.topLeft() + offset_, lane.bottomRight());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, text_);
}

}  // namespace kvr::views
