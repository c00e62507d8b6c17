#pragma once
// The small layer the track plots add to QCustomPlot: a lane (an axis rect with x/y limits and a largest x
// span, panning and x zoom by mouse drags along x only, and a signal for range changes made by the user apart
// from the program's), a curve drawn as a line through all points or as "pairs" (one vertical stroke per two
// points) with x values computed when drawn, an image of levels through a 256-entry colour table placed in a
// rectangle, and an axis ticker with explicit two-level ticks.
// GUI thread only. Items are owned by their QCustomPlot, as QCustomPlot's own items are.
#include <qcustomplot.h>

#include <array>
#include <optional>
#include <vector>

#include "views/plot/spectrogram.h"

namespace kvr::views {

// Bounds of one axis of a lane: lowest and highest coordinate shown and largest span.
struct AxisLimits {
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> max_span;
};

// The view box of one lane: its axes, limits and mouse navigation along x.
class PlotLane : public QCPAxisRect {
    Q_OBJECT
public:
    explicit PlotLane(QCustomPlot* plot);

    void set_x_limits(const AxisLimits& limits);
    void set_y_limits(const AxisLimits& limits);
    const AxisLimits& x_limits() const { return x_limits_; }
    const AxisLimits& y_limits() const { return y_limits_; }
    // Sets the x (or y) range as the program does (no user signal), brought inside the limits.
    void set_x_range(const QCPRange& range);
    void set_y_range(const QCPRange& range);
    // Scales the x range by `factor` about `anchor` (factor < 1 narrows), as the program does.
    void scale_x(double factor, double anchor);
    // Data coordinates of a widget pixel position.
    QPointF pixel_to_data(const QPointF& pixel) const;
    // Height of one pixel in y data units (0 when the lane has no height).
    double pixel_height() const;

Q_SIGNALS:
    // The user moved or zoomed the x range by dragging.
    void user_range_changed();

protected:
    void mousePressEvent(QMouseEvent* event, const QVariant& details) override;
    void mouseMoveEvent(QMouseEvent* event, const QPointF& start_pos) override;
    void mouseReleaseEvent(QMouseEvent* event, const QPointF& start_pos) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void enforce(QCPAxis* axis, const AxisLimits& limits);

    AxisLimits x_limits_;
    AxisLimits y_limits_;
    bool enforcing_ = false;
    Qt::MouseButton drag_button_ = Qt::NoButton;
    bool dragging_ = false;
    QCPRange drag_start_range_;
};

// The base of our plottables: not selectable, no data range of its own, no legend icon. Subclasses draw.
class PlotItem : public QCPAbstractPlottable {
    Q_OBJECT
public:
    PlotItem(QCPAxis* key_axis, QCPAxis* value_axis);

    double selectTest(const QPointF& pos, bool only_selectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& found, QCP::SignDomain domain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& found, QCP::SignDomain domain = QCP::sdBoth,
                           const QCPRange& key_range = QCPRange()) const override;

protected:
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;
};

// The pixel coordinate of a value on a linear axis, as QCPAxis::coordToPixel computes it (the same operations in
// the same order, so the same double), from the axis's range and rectangle read once: a curve converts all its
// points with it in one pass instead of one call per point. None for a logarithmic axis or one without a rect.
class LinearAxisPixels {
public:
    static std::optional<LinearAxisPixels> of(const QCPAxis& axis);
    double operator()(double value) const {
        const double offset = reversed_ ? upper_ - value : value - lower_;
        return vertical_ ? origin_ - offset / size_ * extent_ : offset / size_ * extent_ + origin_;
    }
    // out[k] = the pixel of values[k], brought within +-limit, for k < n.
    void convert(const float* values, double* out, std::size_t n, double limit) const;
    // out[k] = the pixel of x = ((first + k) * step + offset) / rate, brought within +-limit, for k < n.
    void convert_indices(std::size_t first, double step, double offset, double rate, double* out, std::size_t n,
                         double limit) const;

private:
    double lower_ = 0.0;
    double upper_ = 1.0;
    double size_ = 1.0;
    double extent_ = 0.0;  // the rect's width (horizontal) or height (vertical), in pixels
    double origin_ = 0.0;  // its left (horizontal) or bottom (vertical) edge
    bool vertical_ = false;
    bool reversed_ = false;
};

// A curve whose x values follow from the sample index: x(i) = (i * step + offset) / rate, each value used
// once (line through all points) or twice (pairs: points 2i and 2i+1 share x(i) and form one stroke).
class SampleCurve : public PlotItem {
    Q_OBJECT
public:
    enum class Connect { all, pairs };

    SampleCurve(QCPAxis* key_axis, QCPAxis* value_axis);

    // y values and the x rule; a line gets one y per x, pairs two.
    void set_data(std::vector<float> y, Connect connect, double rate, double step, double offset);
    void clear_data() { set_data({}, Connect::all, 1.0, 1.0, 0.0); }
    Connect connect_mode() const { return connect_; }
    std::size_t point_count() const { return y_.size(); }
    double x_at(std::size_t point) const;
    float y_at(std::size_t point) const { return y_[point]; }

    QCPRange getKeyRange(bool& found, QCP::SignDomain domain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& found, QCP::SignDomain domain = QCP::sdBoth,
                           const QCPRange& key_range = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;

private:
    std::vector<float> y_;
    Connect connect_ = Connect::all;
    double rate_ = 1.0;
    double step_ = 1.0;
    double offset_ = 0.0;
};

// An image of values (rows x cols, row 0 at the bottom) mapped through a 256-entry colour table with fixed
// levels (at or below `low` the first entry, at or above `high` the last) and placed in a data rectangle.
class LevelImage : public PlotItem {
    Q_OBJECT
public:
    LevelImage(QCPAxis* key_axis, QCPAxis* value_axis);

    void set_colour_table(const std::array<QRgb, 256>& table);
    // The matrix (row-major, rows x cols), its levels and its rectangle [x, x + width] x [y, y + height].
    void set_image(const SpectrogramResult& values, double low, double high, QRectF rect);
    // An image made beforehand with paint() (on any thread), adopted in one step.
    void adopt_image(QImage image, double low, double high, QRectF rect);
    void clear_image();
    const QList<QRgb>& colour_table() const { return table_; }
    // The image of a matrix under levels [low, high] and a 256-entry colour table, row 0 of the matrix at the
    // bottom. Any thread; a matrix without values gives the null image.
    static QImage paint(const SpectrogramResult& values, double low, double high, const QList<QRgb>& table);
    bool has_image() const { return !image_.isNull(); }
    double level_low() const { return low_; }
    double level_high() const { return high_; }
    QRectF placement() const { return rect_; }
    // Index into the colour table of one value under the current levels.
    int colour_index(float value) const { return colour_index(value, low_, high_); }
    static int colour_index(float value, double low, double high);
    const QImage& image() const { return image_; }

    QCPRange getKeyRange(bool& found, QCP::SignDomain domain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& found, QCP::SignDomain domain = QCP::sdBoth,
                           const QCPRange& key_range = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;

private:
    QList<QRgb> table_;
    QImage image_;
    double low_ = 0.0;
    double high_ = 0.0;
    QRectF rect_;
};

// Explicit ticks: labelled major ticks and unlabelled minor ticks at fixed positions.
class ExplicitTicker : public QCPAxisTicker {
public:
    explicit ExplicitTicker(AxisTickLevels levels) : levels_(std::move(levels)) {}
    const AxisTickLevels& levels() const { return levels_; }

    void generate(const QCPRange& range, const QLocale& locale, QChar format_char, int precision,
                  QVector<double>& ticks, QVector<double>* sub_ticks, QVector<QString>* tick_labels) override;

private:
    AxisTickLevels levels_;
};

// A vertical line across its lane's whole height at one x.
class VerticalLine : public PlotItem {
    Q_OBJECT
public:
    VerticalLine(QCPAxis* key_axis, QCPAxis* value_axis, const QPen& pen);
    void set_x(double x) { x_ = x; }
    double x() const { return x_; }

protected:
    void draw(QCPPainter* painter) override;

private:
    double x_ = 0.0;
};

// A text pinned to its lane's top-left corner at a pixel offset, whatever the data range.
class CornerText : public PlotItem {
    Q_OBJECT
public:
    CornerText(QCPAxis* key_axis, QCPAxis* value_axis, QString text, const QFont& font, const QColor& colour,
               QPoint offset);
    const QString& text() const { return text_; }
    void set_text(QString text);  // drawn at the next replot

protected:
    void draw(QCPPainter* painter) override;

private:
    QString text_;
    QFont font_;
    QColor colour_;
    QPoint offset_;
};

}  // namespace kvr::views
