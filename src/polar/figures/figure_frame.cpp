// What every polar figure shares: titles, the colour cycle, the plot frame and its Cartesian axes, centred
// reason texts, and the PNG encoding with its tight crop.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

#include "polar/figures/polar_figures_internal.h"

namespace kvr::polar_pattern::figures {

namespace {

// Margin kept around what was drawn by the tight crop, in inches.
constexpr double CROP_PAD_INCHES = 0.1;
// Sizes of the facility's defaults, in points.
constexpr double TICK_FONT_POINTS = 10.0;
constexpr double LABEL_FONT_POINTS = 10.0;
constexpr double MAJOR_TICK_POINTS = 3.5;
constexpr double MINOR_TICK_POINTS = 2.0;
constexpr double SPINE_POINTS = 0.8;

// A figure's plot that draws itself straight into an image: one pass over the layers, with QCustomPlot's fast
// polyline path (its own export through toPainter turns that path off; a widget grab draws twice).
class FigurePlot : public QCustomPlot {
public:
    QImage render_image() {
        QImage image = blank_image();
        QCPPainter painter(&image);
        prepare(painter);
        draw(&painter);
        return image;
    }

    // What render_image does before drawing, and the first steps of draw(): the layout (draw lays out once
    // more) and the background.
    QImage blank_image() const {
        QImage image(viewport().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }
    void prepare(QCPPainter& painter) {
        painter.setRenderHint(QPainter::TextAntialiasing);
        updateLayout();
    }
    void begin_parts(QCPPainter& painter) {
        prepare(painter);
        updateLayout();
        drawBackground(&painter);
    }
};

// The steps QCPLayer::draw takes for each of its elements, reached through the element's protected interface.
struct LayerablePart : QCPLayerable {
    static void draw_one(QCPLayerable& part, QCPPainter& painter) {
        painter.save();
        painter.setClipRect((part.*(&LayerablePart::clipRect))().translated(0, -1));
        (part.*(&LayerablePart::applyDefaultAntialiasingHint))(&painter);
        (part.*(&LayerablePart::draw))(&painter);
        painter.restore();
    }
};

QCPLayoutGrid* column_grid(QCustomPlot& plot, int column) {
    return qobject_cast<QCPLayoutGrid*>(plot.plotLayout()->element(0, column));
}

void style_axis(QCPAxis* axis, const FigureContext& ctx) {
    const int tick = static_cast<int>(std::lround(ctx.px(MAJOR_TICK_POINTS)));
    const int minor = static_cast<int>(std::lround(ctx.px(MINOR_TICK_POINTS)));
    const QPen pen(Qt::black, ctx.px(SPINE_POINTS));
    axis->setBasePen(pen);
    axis->setTickPen(pen);
    axis->setSubTickPen(pen);
    axis->setTickLength(0, tick);
    axis->setSubTickLength(0, minor);
    axis->setTickLabelFont(ctx.font(TICK_FONT_POINTS));
    axis->setLabelFont(ctx.font(LABEL_FONT_POINTS));
    axis->setTickLabelPadding(static_cast<int>(std::lround(ctx.px(3.5))));
    axis->setLabelPadding(static_cast<int>(std::lround(ctx.px(4.0))));
}

// The bounding box of every pixel that is not the white background.
QRect drawn_box(const QImage& image) {
    const QRgb white = qRgb(255, 255, 255);
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] | 0xff000000u) != white) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) return image.rect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

QFont FigureContext::font(double points) const {
    QFont f = QApplication::font();
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(px(points)))));
    return f;
}

FigureContext make_context(const PolarResult& result, int dpi) {
    std::string stimulus_name;
    if (result.stimulus == "sweep") {
        stimulus_name = "Sweep";
    } else if (result.stimulus == "speech") {
        stimulus_name = "Speech";
    } else {
        throw FigureError("unknown stimulus '" + result.stimulus + "': no figures are drawn for it");
    }
    if (dpi <= 0) throw FigureError("the figure resolution must be positive, not " + std::to_string(dpi) + " dpi");
    std::string base = result.title.empty() ? stimulus_name : result.title + " | " + stimulus_name;
    if (result.measurement_id) base += " | ID " + std::to_string(*result.measurement_id);
    return FigureContext{result, dpi, static_cast<int>(result.output_names.size()), std::move(base)};
}

std::string sub_title(const FigureContext& ctx, std::string_view kind, int o) {
    std::string text = std::string(kind) + " | " + ctx.base_title;
    const auto& names = ctx.result.output_names;
    if (ctx.n_out > 1 && o >= 0 && o < static_cast<int>(names.size()) && !names[static_cast<std::size_t>(o)].empty())
        text += "\n" + names[static_cast<std::size_t>(o)];
    return text;
}

QColor cycle_colour(int index) {
    // Ten well-separated hues of our own, repeated.
    static const char* const k_cycle[] = {"#2166ac", "#e66101", "#1b7837", "#c51b2a", "#6a3d9a",
                                          "#8c510a", "#d6408f", "#525252", "#a6a21e", "#0f8b9c"};
    return QColor(k_cycle[static_cast<std::size_t>(index) % std::size(k_cycle)]);
}

std::unique_ptr<QCustomPlot> new_figure(const FigureContext& ctx, double width_in, double height_in) {
    std::unique_ptr<QCustomPlot> plot = std::make_unique<FigurePlot>();
    const int w = static_cast<int>(std::lround(width_in * ctx.dpi));
    const int h = static_cast<int>(std::lround(height_in * ctx.dpi));
    plot->resize(w, h);
    plot->setViewport(QRect(0, 0, w, h));
    plot->setBackground(Qt::white);
    plot->setAutoAddPlottableToLegend(false);
    plot->setPlottingHint(QCP::phFastPolylines, true);
    plot->setAntialiasedElements(QCP::aeAll);
    plot->plotLayout()->clear();
    const int margin = static_cast<int>(std::lround(ctx.px(6.0)));
    plot->plotLayout()->setMargins(QMargins(margin, margin, margin, margin));
    plot->plotLayout()->setColumnSpacing(static_cast<int>(std::lround(ctx.px(24.0))));
    return plot;
}

QCPAxisRect* add_titled_axes(QCustomPlot& plot, const FigureContext& ctx, int column, const std::string& title,
                             double title_gap_points) {
    auto* grid = new QCPLayoutGrid;
    plot.plotLayout()->addElement(0, column, grid);
    grid->setRowSpacing(0);
    auto* text = new QCPTextElement(&plot, QString::fromStdString(title), ctx.font(9.0));
    text->setTextColor(Qt::black);
    text->setMargins(QMargins(0, 0, 0, static_cast<int>(std::lround(ctx.px(title_gap_points)))));
    grid->addElement(0, 0, text);
    auto* axes = new QCPAxisRect(&plot, true);
    axes->setBackground(Qt::white);
    grid->addElement(1, 0, axes);
    grid->setRowStretchFactor(0, 0.001);
    for (auto type : {QCPAxis::atBottom, QCPAxis::atLeft, QCPAxis::atTop, QCPAxis::atRight}) {
        QCPAxis* axis = axes->axis(type);
        style_axis(axis, ctx);
        axis->grid()->setVisible(false);
        axis->grid()->setZeroLinePen(Qt::NoPen);
        if (type == QCPAxis::atTop || type == QCPAxis::atRight) {
            axis->setVisible(true);
            axis->setTicks(false);
            axis->setTickLabels(false);
        }
    }
    // The frame's top and right edges follow the data axes.
    QObject::connect(axes->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged),
                     axes->axis(QCPAxis::atTop), qOverload<const QCPRange&>(&QCPAxis::setRange));
    QObject::connect(axes->axis(QCPAxis::atLeft), qOverload<const QCPRange&>(&QCPAxis::rangeChanged),
                     axes->axis(QCPAxis::atRight), qOverload<const QCPRange&>(&QCPAxis::setRange));
    return axes;
}

QCPTextElement* title_of(QCustomPlot& plot, int column) {
    QCPLayoutGrid* grid = column_grid(plot, column);
    return grid ? qobject_cast<QCPTextElement*>(grid->element(0, 0)) : nullptr;
}

void use_log_frequency_axis(QCPAxisRect& axes) {
    for (QCPAxis* log_axis : {axes.axis(QCPAxis::atBottom), axes.axis(QCPAxis::atTop)}) {
        log_axis->setScaleType(QCPAxis::stLogarithmic);
        auto ticker = QSharedPointer<QCPAxisTickerLog>::create();
        ticker->setSubTickCount(8);
        log_axis->setTicker(ticker);
    }
    axes.axis(QCPAxis::atBottom)->setNumberFormat("eb");
    axes.axis(QCPAxis::atBottom)->setNumberPrecision(0);
}

void style_legend(QCPLegend& legend, const FigureContext& ctx) {
    legend.setFont(ctx.font(8.0));
    legend.setTextColor(Qt::black);
    legend.setBrush(QColor(255, 255, 255, 204));
    legend.setBorderPen(QPen(QColor(0xcc, 0xcc, 0xcc), ctx.px(0.8)));
    legend.setIconSize(static_cast<int>(std::lround(ctx.px(20.0))), static_cast<int>(std::lround(ctx.px(7.0))));
    legend.setLayer("legend");
}

void style_spectrum_axes(QCPAxisRect& axes, const FigureContext& ctx, const QString& x_label, const QString& y_label) {
    QCPAxis* x = axes.axis(QCPAxis::atBottom);
    QCPAxis* y = axes.axis(QCPAxis::atLeft);
    use_log_frequency_axis(axes);
    x->setLabel(x_label);
    y->setLabel(y_label);
    const QPen grid_pen(QColor(0xb0, 0xb0, 0xb0, static_cast<int>(0.3 * 255 + 0.5)), ctx.px(0.8));
    for (QCPAxis* axis : {x, y}) {
        axis->grid()->setVisible(true);
        axis->grid()->setSubGridVisible(true);
        axis->grid()->setPen(grid_pen);
        axis->grid()->setSubGridPen(grid_pen);
    }
    axes.axis(QCPAxis::atLeft)->setSubTicks(true);
}

QCPItemText* add_centred_text(QCustomPlot& plot, QCPAxisRect& axes, const FigureContext& ctx, const QString& text) {
    auto* item = new QCPItemText(&plot);
    item->setClipAxisRect(&axes);
    item->setClipToAxisRect(false);
    item->position->setAxisRect(&axes);
    item->position->setType(QCPItemPosition::ptAxisRectRatio);
    item->position->setCoords(0.5, 0.5);
    item->setPositionAlignment(Qt::AlignCenter);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFont(ctx.font(10.0));
    item->setColor(Qt::black);
    item->setText(text);
    return item;
}

QImage draw(QCustomPlot& plot) {
    auto* figure = dynamic_cast<FigurePlot*>(&plot);
    if (figure == nullptr) throw FigureError("the figure was not made by new_figure");
    return figure->render_image();
}

QByteArray finish(QCustomPlot& plot, int dpi) { return encode_figure(draw(plot), dpi); }

PartedDrawing::PartedDrawing(QCustomPlot& plot) : plot_(plot) {
    if (dynamic_cast<FigurePlot*>(&plot) == nullptr) throw FigureError("the figure was not made by new_figure");
    drop_queued_replot();
}

void PartedDrawing::drop_queued_replot() {
    // Building a plot queues a replot of its widget's own buffers (a whole drawing, which no one shows) for the
    // next turn; a plot drawn across turns would meet it.
    QCoreApplication::removePostedEvents(&plot_, QEvent::MetaCall);
}

QImage PartedDrawing::blank_image() const { return static_cast<const FigurePlot&>(plot_).blank_image(); }

bool PartedDrawing::draw_parts(QPaintDevice& device, std::chrono::milliseconds budget) {
    auto& figure = static_cast<FigurePlot&>(plot_);
    const auto deadline = std::chrono::steady_clock::now() + budget;
    QCPPainter painter(&device);
    if (!begun_) {
        figure.begin_parts(painter);
        begun_ = true;
    } else {
        painter.setRenderHint(QPainter::TextAntialiasing);
    }
    bool drawn = false;  // a part in this call
    for (; layer_ < figure.layerCount(); ++layer_, child_ = 0) {
        const QList<QCPLayerable*> children = figure.layer(layer_)->children();
        for (; child_ < children.size(); ++child_) {
            if (drawn && std::chrono::steady_clock::now() >= deadline) {
                drop_queued_replot();
                return false;
            }
            QCPLayerable* part = children[child_];
            if (!part->realVisibility()) continue;
            LayerablePart::draw_one(*part, painter);
            drawn = true;
        }
    }
    return true;
}

}  // namespace kvr::polar_pattern::figures

namespace kvr::polar_pattern {

QImage crop_figure(QImage drawn, int dpi) {
    using figures::CROP_PAD_INCHES;
    if (drawn.isNull()) throw FigureError("there is no drawn figure to encode");
    const QImage image = std::move(drawn).convertToFormat(QImage::Format_ARGB32);  // in place when not shared
    const int pad = static_cast<int>(std::lround(CROP_PAD_INCHES * dpi));
    const QRect crop = figures::drawn_box(image).adjusted(-pad, -pad, pad, pad).intersected(image.rect());
    QImage cropped = image.copy(crop).convertToFormat(QImage::Format_RGB32);
    const int dots_per_metre = static_cast<int>(std::lround(dpi / 0.0254));
    cropped.setDotsPerMeterX(dots_per_metre);
    cropped.setDotsPerMeterY(dots_per_metre);
    return cropped;
}

QByteArray encode_png(const QImage& cropped) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(22);  // zlib level 2 on Qt's 0-100 scale: a little larger, several times quicker
    if (!writer.write(cropped)) throw FigureError("PNG encoding failed: " + writer.errorString().toStdString());
    return bytes;
}

QByteArray encode_figure(QImage drawn, int dpi) { return encode_png(crop_figure(std::move(drawn), dpi)); }

}  // namespace kvr::polar_pattern
