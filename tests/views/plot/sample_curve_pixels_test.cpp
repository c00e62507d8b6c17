// A curve's points in pixels: the block conversion gives QCustomPlot's own coordinates bit for bit, and a curve
// draws the very pixels a point-by-point drawing through QCPAxis::coordToPixel draws.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "views/plot/plot_items.h"

namespace kvr::views {
namespace {

constexpr double kLimit = 1e6;

double clamped(double p) { return std::clamp(p, -kLimit, kLimit); }

// The drawing a curve made before its points were converted in blocks: one coordToPixel call per coordinate.
class PointByPointCurve : public PlotItem {
public:
    PointByPointCurve(QCPAxis* x, QCPAxis* y, std::vector<float> ys, SampleCurve::Connect connect, double rate,
                      double step, double offset)
        : PlotItem(x, y), y_(std::move(ys)), connect_(connect), rate_(rate), step_(step), offset_(offset) {}

protected:
    void draw(QCPPainter* painter) override {
        const bool pairs = connect_ == SampleCurve::Connect::pairs;
        const std::size_t n_x = y_.size() / (pairs ? 2 : 1);
        const QCPRange view = mKeyAxis->range();
        const double first = std::floor((view.lower * rate_ - offset_) / step_) - 1;
        const double last = std::ceil((view.upper * rate_ - offset_) / step_) + 1;
        if (last < 0 || first >= static_cast<double>(n_x)) return;
        const std::size_t begin = first < 0 ? 0 : static_cast<std::size_t>(first);
        const std::size_t end = std::min(n_x, static_cast<std::size_t>(last) + 1);
        applyDefaultAntialiasingHint(painter);
        painter->setPen(mPen);
        painter->setBrush(Qt::NoBrush);
        auto pixel = [&](std::size_t point) {
            const std::size_t i = pairs ? point / 2 : point;
            const double x = (static_cast<double>(i) * step_ + offset_) / rate_;
            return QPointF(clamped(mKeyAxis->coordToPixel(x)), clamped(mValueAxis->coordToPixel(y_[point])));
        };
        if (pairs) {
            int column = std::numeric_limits<int>::min();
            int top = 0;
            int bottom = -1;
            auto flush = [&] {
                if (bottom >= top) painter->fillRect(QRect(column, top, 1, bottom - top + 1), mPen.color());
            };
            for (std::size_t i = begin; i < end; ++i) {
                if (std::isnan(y_[2 * i]) || std::isnan(y_[2 * i + 1])) continue;
                const QPointF a = pixel(2 * i);
                const QPointF b = pixel(2 * i + 1);
                const auto x = static_cast<int>(std::floor(a.x()));
                const auto y0 = static_cast<int>(std::floor(std::min(a.y(), b.y())));
                const auto y1 = static_cast<int>(std::floor(std::max(a.y(), b.y())));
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
            flush();
            return;
        }
        QVector<QPointF> run;
        for (std::size_t i = begin; i <= end; ++i) {
            if (i == end || std::isnan(y_[i])) {
                if (run.size() > 1) painter->drawPolyline(run.constData(), static_cast<int>(run.size()));
                run.clear();
                continue;
            }
            run.append(pixel(i));
        }
    }

private:
    std::vector<float> y_;
    SampleCurve::Connect connect_;
    double rate_, step_, offset_;
};

// A bare plot of one axis rect with the given ranges and size.
struct Canvas {
    QCustomPlot plot;
    Canvas(QSize size, QCPRange x, QCPRange y, bool reversed) {
        plot.resize(size);
        plot.xAxis->setRange(x);
        plot.yAxis->setRange(y);
        plot.yAxis->setRangeReversed(reversed);
        plot.replot();  // lays out the axis rect
    }
    QImage drawn() {
        plot.replot();
        return plot.toPixmap().toImage();
    }
};

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(SampleCurvePixels, TheBlockConversionIsQCustomPlotsOwnCoordinateBitForBit) {
    struct Case {
        const char* name;
        QSize size;
        QCPRange x, y;
        bool reversed;
    };
    const Case cases[] = {
        {"track lane", {1200, 110}, {0.0, 600.0}, {-1.0, 1.0}, false},
        {"zoomed, odd size", {997, 83}, {12.345678, 12.3457}, {-0.013, 0.7}, false},
        {"reversed value axis", {640, 480}, {-3.0, 1e-3}, {1e-9, 2.5e-9}, true},
        {"tiny plot", {3, 2}, {0.0, 1.0}, {-1e30, 1e30}, false},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-3.0f, 3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(c.size, c.x, c.y, c.reversed);
        for (QCPAxis* axis : {canvas.plot.xAxis, canvas.plot.yAxis}) {
            const auto pixels = LinearAxisPixels::of(*axis);
            ASSERT_TRUE(pixels.has_value());
            std::vector<float> values{0.0f,
                                      -0.0f,
                                      1.0f,
                                      -1.0f,
                                      1e-30f,
                                      3e38f,
                                      -3e38f,
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      static_cast<float>(axis->range().lower),
                                      static_cast<float>(axis->range().upper)};
            for (int i = 0; i < 1001; ++i) values.push_back(any(rng) * static_cast<float>(axis->range().size()));
            std::vector<double> out(values.size());
            pixels->convert(values.data(), out.data(), values.size(), kLimit);
            for (std::size_t k = 0; k < values.size(); ++k) {
                ASSERT_EQ(bits((*pixels)(values[k])), bits(axis->coordToPixel(values[k]))) << values[k];
                ASSERT_EQ(bits(out[k]), bits(clamped(axis->coordToPixel(values[k])))) << values[k];
            }
            // x = ((first + k) * step + offset) / rate, an odd count so that the last one goes alone.
            for (const auto& [first, step, offset, rate] :
                 {std::tuple{std::size_t{0}, 7200.0, 3600.0, 48000.0},
                  std::tuple{std::size_t{12345}, 1.0, 0.0, 44100.0}, std::tuple{std::size_t{3}, 0.37, -5.0, 1.0}}) {
                std::vector<double> xs(777);
                pixels->convert_indices(first, step, offset, rate, xs.data(), xs.size(), kLimit);
                for (std::size_t k = 0; k < xs.size(); ++k) {
                    const double x = (static_cast<double>(first + k) * step + offset) / rate;
                    ASSERT_EQ(bits(xs[k]), bits(clamped(axis->coordToPixel(x)))) << k;
                }
            }
        }
        canvas.plot.yAxis->setScaleType(QCPAxis::stLogarithmic);
        EXPECT_FALSE(LinearAxisPixels::of(*canvas.plot.yAxis).has_value());
    }
}

// The same curve in two identical plots, once as a SampleCurve and once point by point: the same image, drawn
// antialiased (QCustomPlot's half-pixel offset) and not (as the track plots draw), opaque and translucent.
TEST(SampleCurvePixels, ACurveDrawsThePixelsOfAPointByPointDrawing) {
    struct Case {
        const char* name;
        SampleCurve::Connect connect;
        std::size_t points;
        double step, offset;
        QCPRange x;
        bool reversed;
        bool log_values;
        // Pairs that alternate between the top and the bottom of the range, several to a pixel column, so
        // that one column holds strokes apart from each other.
        bool apart = false;
    };
    const Case cases[] = {
        {"min/max pairs of a long recording",
         SampleCurve::Connect::pairs,
         8000,
         7200.0,
         3600.0,
         {0.0, 600.0},
         false,
         false},
        {"pairs, zoomed between buckets",
         SampleCurve::Connect::pairs,
         8000,
         7200.0,
         3600.0,
         {101.3, 103.9},
         false,
         false},
        {"a line through every sample",
         SampleCurve::Connect::all,
         5000,
         1.0,
         0.0,
         {0.0, 5000.0 / 48000.0},
         false,
         false},
        {"a line on a reversed axis", SampleCurve::Connect::all, 3001, 1.0, 0.0, {0.01, 0.05}, true, false},
        {"a logarithmic value axis", SampleCurve::Connect::pairs, 4000, 720.0, 360.0, {0.0, 60.0}, false, true},
        {"pairs apart in one column",
         SampleCurve::Connect::pairs,
         16000,
         7200.0,
         3600.0,
         {0.0, 600.0},
         false,
         false,
         true},
        {"pairs on a reversed value axis",
         SampleCurve::Connect::pairs,
         8000,
         7200.0,
         3600.0,
         {0.0, 600.0},
         true,
         false},
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> any(-1.2f, 1.2f);
    struct Look {
        const char* name;
        bool antialiased;
        QColor colour;
    };
    const Look looks[] = {{"antialiased", true, QColor(0x4e, 0xa1, 0xff)},
                          {"not antialiased", false, QColor(0x4e, 0xa1, 0xff)},
                          {"not antialiased, translucent", false, QColor(0x4e, 0xa1, 0xff, 0x80)}};
    for (const auto& [c, look] : [&] {
             std::vector<std::pair<Case, Look>> all;
             for (const Case& c : cases)
                 for (const Look& look : looks) all.emplace_back(c, look);
             return all;
         }()) {
        SCOPED_TRACE(std::string(c.name) + ", " + look.name);
        std::vector<float> ys(c.points);
        for (std::size_t i = 0; i < ys.size(); ++i) ys[i] = c.log_values ? 1e-3f + std::fabs(any(rng)) : any(rng);
        if (c.apart)
            for (std::size_t i = 0; i < ys.size(); ++i) ys[i] = (i / 2) % 2 == 0 ? 0.9f + 0.05f * any(rng) : -0.9f;
        for (std::size_t i = 0; i < ys.size(); i += 97) ys[i] = std::nanf("");  // gaps
        ys[5] = std::numeric_limits<float>::infinity();
        const QCPRange y_range = c.log_values ? QCPRange(1e-3, 2.0) : QCPRange(-1.0, 1.0);
        Canvas ours({1200, 110}, c.x, y_range, c.reversed);
        Canvas reference({1200, 110}, c.x, y_range, c.reversed);
        if (c.log_values) {
            ours.plot.yAxis->setScaleType(QCPAxis::stLogarithmic);
            reference.plot.yAxis->setScaleType(QCPAxis::stLogarithmic);
        }
        auto* curve = new SampleCurve(ours.plot.xAxis, ours.plot.yAxis);
        curve->setPen(QPen(look.colour, 1));
        curve->setAntialiased(look.antialiased);
        curve->set_data(ys, c.connect, 48000.0, c.step, c.offset);
        auto* drawn =
            new PointByPointCurve(reference.plot.xAxis, reference.plot.yAxis, ys, c.connect, 48000.0, c.step, c.offset);
        drawn->setPen(QPen(look.colour, 1));
        drawn->setAntialiased(look.antialiased);
        const QImage image = ours.drawn();
        EXPECT_EQ(image, reference.drawn());
        EXPECT_NE(image, Canvas({1200, 110}, c.x, y_range, c.reversed).drawn());  // something was drawn
    }
}

// Drawn through QCustomPlot::toPainter onto images of other formats, over a translucent background: the same
// pixels as the point-by-point drawing on each.
TEST(SampleCurvePixels, ACurveOnAnImageOfAnyFormatDrawsThePixelsOfAPointByPointDrawing) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> any(-1.2f, 1.2f);
    std::vector<float> ys(8000);
    for (float& y : ys) y = any(rng);
    const QSize size(640, 110);
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_RGB32, QImage::Format_RGB16, QImage::Format_RGBA8888}) {
        SCOPED_TRACE(static_cast<int>(format));
        const auto drawn = [&](bool point_by_point) {
            Canvas canvas(size, {0.0, 600.0}, {-1.0, 1.0}, false);
            canvas.plot.setBackground(Qt::NoBrush);
            PlotItem* curve = nullptr;
            if (point_by_point) {
                curve = new PointByPointCurve(canvas.plot.xAxis, canvas.plot.yAxis, ys, SampleCurve::Connect::pairs,
                                              48000.0, 7200.0, 3600.0);
            } else {
                auto* ours = new SampleCurve(canvas.plot.xAxis, canvas.plot.yAxis);
                ours->set_data(ys, SampleCurve::Connect::pairs, 48000.0, 7200.0, 3600.0);
                curve = ours;
            }
            curve->setPen(QPen(QColor(0x4e, 0xa1, 0xff), 1));
            curve->setAntialiased(false);
            canvas.plot.replot();
            QImage image(size, format);
            image.fill(QColor(10, 200, 30, 77));
            QCPPainter painter(&image);
            canvas.plot.toPainter(&painter, size.width(), size.height());
            painter.end();
            return image;
        };
        EXPECT_EQ(drawn(false), drawn(true));
    }
}

}  // namespace
}  // namespace kvr::views
