// The five figures of synthetic results: the map and its PNGs, sizes at two resolutions, titles, curves left
// out or floored, legends, the sensitivity/front-response variants, noise floors and the centred reasons.
#include <gtest/gtest.h>

#include <chrono>

#include <QCoreApplication>
#include <QImage>
#include <QSet>
#include <QThread>

#include <cmath>
#include <future>
#include <limits>
#include <numbers>

#include "polar/figures/polar_figures.h"
#include "polar/figures/polar_figures_internal.h"

namespace kvr::polar_pattern {
namespace {

using namespace figures;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> geometric(double lo, double hi, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / (n - 1)));
    return out;
}

NdArray<double> per_output(int n_out, const std::vector<double>& freqs, double level) {
    NdArray<double> a{{static_cast<std::size_t>(n_out), freqs.size()}, {}};
    for (int o = 0; o < n_out; ++o)
        for (double f : freqs) a.data.push_back(level - 3.0 * o - std::log10(f));
    return a;
}

// A cardioid-like result of n_out outputs, 15-degree steps, every optional field present.
PolarResult result(int n_out) {
    PolarResult r;
    r.stimulus = "sweep";
    r.title = "Beam A";
    r.measurement_id = 12;
    r.out_sr = 48000;
    for (int a = -180; a <= 180; a += 15) r.angles.push_back(a);
    r.output_names = n_out == 2 ? std::vector<std::string>{"Left", "Right"} : std::vector<std::string>(n_out, "Out");
    r.polar_freqs = {200, 1000, 4000};
    const std::size_t A = r.angles.size(), O = static_cast<std::size_t>(n_out);
    r.polar_db = {{A, O, 3}, {}};
    for (double angle : r.angles)
        for (std::size_t o = 0; o < O; ++o)
            for (int k = 0; k < 3; ++k) {
                const double g = 0.5 + 0.5 * std::cos((angle - 90.0 * o) * std::numbers::pi / 180.0) + 1e-3;
                r.polar_db.data.push_back(20.0 * std::log10(g) * (k + 1) / 3.0);
            }
    r.spectra_freqs = geometric(100, 13000, 50);
    r.spectra_db = {{A, O, r.spectra_freqs.size()}, {}};
    for (double angle : r.angles)
        for (std::size_t o = 0; o < O; ++o)
            for (double f : r.spectra_freqs) r.spectra_db.data.push_back(-std::abs(angle) / 6.0 * std::log10(f) / 4.0);
    r.front_freqs = geometric(100, 20000, 40);
    r.front_db = per_output(n_out, r.front_freqs, -40.0);
    r.sensitivity_db = r.front_db;
    r.noise_freqs = geometric(100, 20000, 30);
    r.noise_db = per_output(n_out, *r.noise_freqs, -120.0);
    r.snr_freqs = r.noise_freqs;
    r.input_noise_db = per_output(n_out, *r.noise_freqs, -80.0);
    r.snr_a_db = std::vector<double>{61.25, 58.0};
    r.snr_a_db->resize(O, 60.0);
    return r;
}

std::string title(QCustomPlot& plot, int column = 0) { return title_of(plot, column)->text().toStdString(); }

QCPPolarAxisAngular* polar_axes(QCustomPlot& plot, int column) {
    auto* grid = qobject_cast<QCPLayoutGrid*>(plot.plotLayout()->element(0, column));
    return qobject_cast<QCPPolarAxisAngular*>(grid->element(1, 0));
}

// The curves of one polar axes, in drawing order.
QList<QCPPolarGraph*> polar_graphs(QCustomPlot& plot, int column) {
    QList<QCPPolarGraph*> out;
    for (QCPPolarGraph* graph : plot.findChildren<QCPPolarGraph*>())
        if (graph->keyAxis() == polar_axes(plot, column)) out << graph;
    return out;
}

// Every legend placed in the figure's layout (inset layouts included).
QList<QCPLegend*> legends(QCustomPlot& plot) {
    QList<QCPLegend*> out;
    for (QCPLayoutElement* element : plot.plotLayout()->elements(true))
        if (auto* legend = qobject_cast<QCPLegend*>(element)) out << legend;
    return out;
}

QStringList centred_texts(QCustomPlot& plot) {
    QStringList out;
    for (int i = 0; i < plot.itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(plot.item(i))) out << t->text();
    return out;
}

TEST(PolarFigures, FiveDecodablePngsInOrderAlsoWithoutOptionalData) {
    PolarResult bare = result(1);
    bare.noise_db.reset();
    bare.noise_freqs.reset();
    bare.sensitivity_db.reset();
    bare.input_noise_db.reset();
    bare.snr_freqs.reset();
    bare.snr_a_db.reset();
    for (const PolarResult& r : {result(2), bare}) {
        const FigureMap map = render_figures(r);
        ASSERT_EQ(map.size(), 5u);
        for (std::size_t i = 0; i < map.size(); ++i) {
            EXPECT_EQ(map[i].first, FIGURE_KINDS[i]);
            QImage image;
            ASSERT_TRUE(image.loadFromData(map[i].second, "PNG")) << map[i].first;
            EXPECT_GT(image.width(), 100);
            EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 150.0, 0.5) << map[i].first;
        }
    }
}

TEST(PolarFigures, PixelSizesBeforeTheCropFollowInchesAndDpi) {
    struct Case {
        int n_out, dpi;
    };
    for (Case c : {Case{1, 150}, Case{2, 150}, Case{2, 300}}) {
        const PolarResult r = result(c.n_out);
        const FigureContext ctx = make_context(r, c.dpi);
        const double s = c.dpi / 150.0;
        EXPECT_EQ(polar_figure(ctx)->viewport().size(), QSize(900 * c.n_out, 900) * s);
        EXPECT_EQ(heatmap_figure(ctx)->viewport().size(), QSize(1350 * c.n_out, 750) * s);
        for (auto build : {sensitivity_figure, noise_figure, snr_figure})
            EXPECT_EQ(build(ctx)->viewport().size(), QSize(1350, 750) * s);
    }
    // The crop keeps what was drawn: a 300 dpi figure is about twice as wide as the same at 150 dpi.
    const auto at150 = render_figures(result(2), 150), at300 = render_figures(result(2), 300);
    QImage a, b;
    ASSERT_TRUE(a.loadFromData(at150[0].second) && b.loadFromData(at300[0].second));
    EXPECT_NEAR(static_cast<double>(b.width()) / a.width(), 2.0, 0.1);
}

TEST(PolarFigures, TitlesOfTheWorkedExample) {
    PolarResult r = result(2);
    FigureContext ctx = make_context(r, 150);
    EXPECT_EQ(ctx.base_title, "Beam A | Sweep | ID 12");
    auto polar = polar_figure(ctx);
    EXPECT_EQ(title(*polar, 1), "Polar Plot | Beam A | Sweep | ID 12\nRight");
    EXPECT_EQ(title(*snr_figure(ctx)), "SNR | Beam A | Sweep | ID 12\nLeft: SNR = 61.2 dB · Right: SNR = 58.0 dB");

    PolarResult speech = result(1);
    speech.title.clear();
    speech.measurement_id.reset();
    speech.stimulus = "speech";
    speech.snr_a_db = std::vector<double>{61.34};
    FigureContext one = make_context(speech, 150);
    EXPECT_EQ(title(*heatmap_figure(one)), "Heatmap | Speech");
    EXPECT_EQ(title(*polar_figure(one)), "Polar Plot | Speech");
    EXPECT_EQ(title(*snr_figure(one)), "SNR | Speech\nSNR = 61.3 dB");
    EXPECT_EQ(title(*sensitivity_figure(one)), "Sensitivity | Speech  (front angle 0 deg)");
    EXPECT_EQ(title(*noise_figure(one)), "Noise PSD | Speech");

    speech.stimulus = "noise";
    EXPECT_THROW(render_figures(speech), FigureError);
}

TEST(PolarFigures, PolarCurvesFlooredLeftOutAndTheLegendOnTheLastAxes) {
    PolarResult r = result(2);
    const std::size_t O = 2, K = 3;
    r.polar_db.data[(3 * O + 1) * K + 1] = NaN;  // output 1, 1000 Hz: left out
    for (std::size_t a = 0; a < r.angles.size(); ++a) r.polar_db.data[(a * O + 0) * K + 0] = -50.0;  // drawn at -40
    auto plot = polar_figure(make_context(r, 150));
    const auto first = polar_graphs(*plot, 0), last = polar_graphs(*plot, 1);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0]->name(), "200 Hz");
    EXPECT_EQ(last[1]->name(), "4000 Hz");
    EXPECT_EQ(first[0]->data()->size(), 1000);
    for (const auto& point : *first[0]->data()) ASSERT_DOUBLE_EQ(point.value, POLAR_DB_FLOOR);
    EXPECT_DOUBLE_EQ(first[0]->data()->at(0)->key, -180.0);
    EXPECT_DOUBLE_EQ((first[0]->data()->constEnd() - 1)->key, 180.0);

    const auto found = legends(*plot);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->itemCount(), 2);
    EXPECT_EQ(found[0]->layout(), polar_axes(*plot, 1)->insetLayout());
    QCPPolarAxisRadial* radial = polar_axes(*plot, 0)->radialAxis();
    EXPECT_EQ(radial->range(), QCPRange(POLAR_RLIM[0], POLAR_RLIM[1]));
    EXPECT_DOUBLE_EQ(radial->angle(), -22.5);

    // One output: no name in the title, the legend on its only axes. No curve at all: no legend.
    PolarResult one = result(1);
    auto single = polar_figure(make_context(one, 150));
    EXPECT_EQ(title(*single), "Polar Plot | Beam A | Sweep | ID 12");
    EXPECT_EQ(legends(*single).size(), 1u);
    for (double& v : one.polar_db.data) v = NaN;
    EXPECT_TRUE(legends(*polar_figure(make_context(one, 150))).empty());
}

TEST(PolarFigures, HeatmapCellsClippedOnALogAxisWithItsColourBar) {
    PolarResult r = result(1);
    r.spectra_db.data[0] = -45.0;
    r.spectra_db.data[1] = 3.0;
    auto plot = heatmap_figure(make_context(r, 150));
    auto maps = plot->findChildren<QCPColorMap*>();
    ASSERT_EQ(maps.size(), 1);
    QCPColorMap* map = maps[0];
    EXPECT_EQ(map->data()->keySize(), 50);
    EXPECT_EQ(map->data()->valueSize(), static_cast<int>(r.angles.size()));
    EXPECT_DOUBLE_EQ(map->data()->cell(0, 0), HEATMAP_DB[0]);
    EXPECT_DOUBLE_EQ(map->data()->cell(1, 0), HEATMAP_DB[1]);
    EXPECT_EQ(map->dataRange(), QCPRange(-30.0, 0.0));
    EXPECT_EQ(map->keyAxis()->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(map->keyAxis()->label(), "Frequency (Hz)");
    EXPECT_EQ(map->valueAxis()->label(), "Angle (deg)");
    ASSERT_TRUE(map->colorScale());
    EXPECT_EQ(map->colorScale()->axis()->label(), "dB rel max angle");
    // Cells centred on their coordinates: the first frequency sits half a (log) cell inside the range.
    const QCPRange keys = map->data()->keyRange();
    EXPECT_NEAR(std::log(r.spectra_freqs[0] / keys.lower), std::log(r.spectra_freqs[1] / r.spectra_freqs[0]) / 2.0,
                1e-9);
}

TEST(PolarFigures, SensitivityAndFrontResponse) {
    PolarResult r = result(2);
    std::fill(r.sensitivity_db->data.begin(), r.sensitivity_db->data.begin() + 40, SILENT_DB);  // Left silent
    auto plot = sensitivity_figure(make_context(r, 150));
    EXPECT_EQ(title(*plot), "Sensitivity | Beam A | Sweep | ID 12  (front angle 0 deg)");
    ASSERT_EQ(plot->graphCount(), 1);
    EXPECT_EQ(plot->graph(0)->name(), "Right");
    EXPECT_EQ(plot->graph(0)->valueAxis()->label(), "Sensitivity (dBFS/Pa)");
    ASSERT_EQ(legends(*plot).size(), 1u);

    PolarResult front = result(1);
    front.sensitivity_db.reset();
    for (double& v : front.front_db.data) v = SILENT_DB;
    auto empty = sensitivity_figure(make_context(front, 150));
    EXPECT_EQ(title(*empty), "Front Response | Beam A | Sweep | ID 12  (0 deg, over the capsule input)");
    EXPECT_EQ(empty->graphCount(), 0);
    EXPECT_TRUE(legends(*empty).empty());
    auto* axes = qobject_cast<QCPLayoutGrid*>(empty->plotLayout()->element(0, 0))->element(1, 0);
    EXPECT_EQ(qobject_cast<QCPAxisRect*>(axes)->axis(QCPAxis::atLeft)->label(), "Output over the capsule input (dB)");
}

// The value axis's tick labels of a figure as drawn.
QStringList value_tick_labels(QCustomPlot& plot) {
    plot.replot();
    auto* axes =
        qobject_cast<QCPAxisRect*>(qobject_cast<QCPLayoutGrid*>(plot.plotLayout()->element(0, 0))->element(1, 0));
    QStringList labels;
    for (const QString& label : axes->axis(QCPAxis::atLeft)->tickVectorLabels()) labels << label;
    return labels;
}

TEST(PolarFigures, AFlatCurveReadsFlatWithDistinctTicks) {
    // A response flat to a few 1e-5 dB (a fixed beam under speech) and one that varies by 30 dB.
    struct Case {
        const char* name;
        double ripple;
        double level;
    };
    for (const Case c : {Case{"flat", 4e-5, -44.0206}, Case{"flat at zero", 1e-9, 0.0}, Case{"varying", 30.0, -60.0}}) {
        SCOPED_TRACE(c.name);
        PolarResult r = result(1);
        auto curve = [&](std::vector<double>& data, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) data[i] = c.level + c.ripple * std::sin(0.7 * static_cast<double>(i));
        };
        curve(r.sensitivity_db->data, r.front_freqs.size());
        curve(r.input_noise_db->data, r.snr_freqs->size());
        const FigureContext ctx = make_context(r, 150);
        for (auto build : {sensitivity_figure, snr_figure}) {
            auto plot = build(ctx);
            const QStringList labels = value_tick_labels(*plot);
            ASSERT_GE(labels.size(), 3);
            EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
                << labels.join(" ").toStdString();
            // Each label writes its tick exactly.
            const QVector<double> ticks = plot->graph(0)->valueAxis()->tickVector();
            ASSERT_EQ(ticks.size(), labels.size());
            for (qsizetype i = 0; i < ticks.size(); ++i)
                EXPECT_NEAR(labels[i].toDouble(), ticks[i], 1e-9) << labels[i].toStdString();
            const QCPRange range = plot->graph(0)->valueAxis()->range();
            EXPECT_GE(range.size(), std::max(2.0, 2.0 * c.ripple));
            EXPECT_LE(range.lower, c.level - c.ripple);
            EXPECT_GE(range.upper, c.level + c.ripple);
            if (c.ripple < 1.0) {
                EXPECT_LE(range.size(), 3.0);
            }
        }
    }
}

TEST(PolarFigures, NoiseFloorsSilentOutputsAndAbsentData) {
    struct Case {
        const char* name;
        int n_out;
        bool all_silent;
        double floor;
        int legend_items;
    };
    for (Case c :
         {Case{"all silent", 1, true, -160.0, 1}, Case{"live", 1, false, 0, 0}, Case{"two live", 2, false, 0, 2}}) {
        PolarResult r = result(c.n_out);
        if (c.all_silent)
            for (double& v : r.noise_db->data) v = SILENT_DB;
        double lowest_live = 1e9;
        for (double v : r.noise_db->data)
            if (v > SILENT_DB + 1) lowest_live = std::min(lowest_live, v);
        const double floor = c.all_silent ? c.floor : lowest_live - 10.0;
        auto plot = noise_figure(make_context(r, 150));
        ASSERT_EQ(plot->graphCount(), c.n_out) << c.name;
        EXPECT_DOUBLE_EQ(plot->graph(0)->valueAxis()->range().lower, floor - 5.0) << c.name;
        const auto found = legends(*plot);
        EXPECT_EQ(found.empty() ? 0 : found[0]->itemCount(), c.legend_items) << c.name;
        if (c.all_silent) {
            EXPECT_EQ(plot->graph(0)->name(), "Out (silent / 0 output)");
            for (const auto& point : *plot->graph(0)->data()) EXPECT_DOUBLE_EQ(point.value, -160.0);
        }
    }
    // A live row with silent bins drawn at the floor.
    PolarResult partly = result(1);
    partly.noise_db->data[3] = SILENT_DB;
    auto plot = noise_figure(make_context(partly, 150));
    double lowest_live = 1e9;
    for (double v : partly.noise_db->data)
        if (v > SILENT_DB + 1) lowest_live = std::min(lowest_live, v);
    EXPECT_DOUBLE_EQ(plot->graph(0)->data()->at(3)->value, lowest_live - 10.0);

    PolarResult absent = result(1);
    absent.noise_db.reset();
    absent.noise_freqs.reset();
    absent.input_noise_db.reset();
    absent.snr_freqs.reset();
    absent.snr_a_db.reset();
    const FigureContext ctx = make_context(absent, 150);
    auto noise = noise_figure(ctx);
    EXPECT_EQ(noise->graphCount(), 0);
    EXPECT_EQ(centred_texts(*noise), QStringList{"no noise spectrum in the measurement"});
    EXPECT_EQ(centred_texts(*snr_figure(ctx)), QStringList{"no noise spectrum in the measurement"});
}

TEST(PolarFigures, SnrReasonsAndEmptyNames) {
    PolarResult no_reference = result(1);
    no_reference.input_noise_db.reset();
    no_reference.snr_freqs.reset();
    no_reference.snr_a_db.reset();
    auto plot = snr_figure(make_context(no_reference, 150));
    EXPECT_EQ(centred_texts(*plot), QStringList{"no capsule reference for the sensitivity"});
    EXPECT_EQ(title(*plot), "SNR | Beam A | Sweep | ID 12");

    // Curves drawn but no finite SNR: the reason is written over them.
    PolarResult no_snr = result(2);
    no_snr.snr_a_db = std::vector<double>{NaN, NaN};
    auto over = snr_figure(make_context(no_snr, 150));
    EXPECT_EQ(over->graphCount(), 2);
    EXPECT_EQ(centred_texts(*over), QStringList{"no capsule reference for the sensitivity"});

    // An empty name is "output" in noise and SNR, and adds no second title line; a row without a finite
    // value is missing from the SNR figure.
    PolarResult unnamed = result(2);
    unnamed.output_names = {"", "Right"};
    std::fill(unnamed.input_noise_db->data.begin() + 30, unnamed.input_noise_db->data.end(), NaN);
    const FigureContext ctx = make_context(unnamed, 150);
    EXPECT_EQ(sub_title(ctx, "Polar Plot", 0), "Polar Plot | Beam A | Sweep | ID 12");
    auto snr = snr_figure(ctx);
    ASSERT_EQ(snr->graphCount(), 1);
    EXPECT_EQ(snr->graph(0)->name(), "output");
    EXPECT_EQ(title(*snr), "SNR | Beam A | Sweep | ID 12\noutput: SNR = 61.2 dB");
    EXPECT_EQ(noise_figure(ctx)->graph(0)->name(), "output");
    auto sens = sensitivity_figure(ctx);
    EXPECT_EQ(legends(*sens)[0]->itemCount(), 1);
}

TEST(PolarFigures, ArraysWithTooFewRowsAndOtherThreadsAreRefused) {
    PolarResult r = result(2);
    r.sensitivity_db->shape[0] = 1;
    r.sensitivity_db->data.resize(r.front_freqs.size());
    EXPECT_THROW(render_figures(r), FigureError);
    PolarResult ok = result(1);
    auto outcome = std::async(std::launch::async, [&] {
        try {
            render_figures(ok);
            return std::string("drawn");
        } catch (const FigureError& e) {
            return std::string(e.what());
        }
    });
    EXPECT_EQ(outcome.get(), "the polar figures are drawn on the GUI thread only");
}

}  // namespace
}  // namespace kvr::polar_pattern

namespace kvr::polar_pattern {
namespace {

// Drawn on the GUI thread and encoded on another, each figure is the same PNG file as render_figures makes.
TEST(PolarFigures, FiguresDrawnHereAndEncodedOnAWorkerEqualTheWholeRender) {
    const PolarResult r = result(2);
    const FigureMap whole = render_figures(r);
    ASSERT_EQ(whole.size(), FIGURE_KINDS.size());
    std::vector<QImage> drawn;
    for (const auto kind : FIGURE_KINDS) drawn.push_back(draw_figure(r, kind));
    auto encoded = std::async(std::launch::async, [&] {
        std::vector<QByteArray> out;
        for (const QImage& image : drawn) out.push_back(encode_figure(image));
        return out;
    });
    const std::vector<QByteArray> bytes = encoded.get();
    for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(bytes[i], whole[i].second) << whole[i].first;
    EXPECT_THROW(draw_figure(r, "waterfall"), FigureError);
    EXPECT_THROW(encode_figure(QImage()), FigureError);
}

// What a window shows without decoding: the cropped picture of each figure is pixel for pixel (and dot for dot)
// what its PNG file decodes to, and its file the bytes encode_figure writes; cropping happens on a worker.
TEST(PolarFigures, TheCroppedPictureIsWhatItsPngFileHolds) {
    for (const int n_out : {1, 2}) {
        const PolarResult r = result(n_out);
        for (const auto kind : FIGURE_KINDS) {
            SCOPED_TRACE(std::string(kind) + " of " + std::to_string(n_out));
            const QImage drawn = draw_figure(r, kind);
            const QImage picture = std::async(std::launch::async, [&] { return crop_figure(drawn); }).get();
            const QByteArray png = encode_png(picture);
            EXPECT_EQ(png, encode_figure(drawn));
            QImage decoded;
            ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
            EXPECT_EQ(picture.format(), QImage::Format_RGB32);
            EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), picture);
            EXPECT_EQ(decoded.dotsPerMeterX(), picture.dotsPerMeterX());
            EXPECT_EQ(decoded.dotsPerMeterY(), picture.dotsPerMeterY());
            EXPECT_LT(picture.width(), drawn.width());  // cropped
        }
    }
    EXPECT_THROW(crop_figure(QImage()), FigureError);
}

// The share of pixels of `a` and `b` (of one size) whose colours differ by more than `tolerance` in a channel.
double share_differing(const QImage& a, const QImage& b, int tolerance) {
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                         std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

// Recorded here in slices and played on a worker, each figure, of one output and of two, is the whole drawing
// but for antialiased edges: the same size, and under one pixel in a hundred apart by more than a quarter of
// full scale (a figure with a curve, a label or the colour map missing or moved differs in far more). Nothing
// plays before the recording is whole; an unknown kind is refused when the figure is made.
TEST(PolarFigures, FiguresRecordedInSlicesAndPlayedOnAWorkerLookAsTheWholeDrawing) {
    for (const int outputs : {1, 2}) {
        const PolarResult r = result(outputs);
        for (const auto kind : FIGURE_KINDS) {
            SCOPED_TRACE(std::string(kind) + ", " + std::to_string(outputs) + " output(s)");
            const QImage whole = draw_figure(r, kind);
            RecordedFigure recorded(r, kind);
            int slices = 1;
            while (!recorded.record(std::chrono::milliseconds(0))) {
                if (slices == 1) {
                    EXPECT_TRUE(recorded.play().isNull());
                }
                ++slices;
            }
            EXPECT_GT(slices, 5);
            EXPECT_TRUE(recorded.record(std::chrono::milliseconds(0)));  // whole: nothing more to write down
            const QImage played = std::async(std::launch::async, [&] { return recorded.play(); }).get();
            ASSERT_EQ(played.size(), whole.size());
            EXPECT_LT(share_differing(played, whole, 64), 0.01);
            QImage blank(whole.size(), whole.format());
            blank.fill(Qt::white);
            EXPECT_GT(share_differing(played, blank, 64), 0.01);  // the yardstick: what the figure drew
        }
    }
    EXPECT_THROW(RecordedFigure(result(1), "waterfall"), FigureError);
    EXPECT_THROW(std::async(std::launch::async, [] { return RecordedFigure(result(1), "polar"); }).get(), FigureError);
}

// A plot drawn across turns of the event loop draws nothing of its own between them: the replot that building
// it queues for its widget (a whole drawing on the GUI thread) is dropped when the parted drawing is made, and
// none follows a slice.
TEST(PolarFigures, APlotDrawnInPartsRunsNoReplotOfItsOwnBetweenTheTurns) {
    const PolarResult r = result(2);
    const FigureContext ctx = make_context(r, 150);
    for (const auto kind : FIGURE_KINDS) {
        SCOPED_TRACE(std::string(kind));
        int replots = 0;
        std::unique_ptr<QCustomPlot> unparted = build(ctx, kind);
        QObject::connect(unparted.get(), &QCustomPlot::beforeReplot, [&] { ++replots; });
        QCoreApplication::processEvents();
        EXPECT_EQ(replots, 1);  // what a plot left to itself does

        replots = 0;
        std::unique_ptr<QCustomPlot> plot = build(ctx, kind);
        QObject::connect(plot.get(), &QCustomPlot::beforeReplot, [&] { ++replots; });
        PartedDrawing parts(*plot);
        QImage image = parts.blank_image();
        for (bool done = false; !done;) {
            QCoreApplication::processEvents();
            done = parts.draw_parts(image, std::chrono::milliseconds(0));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(replots, 0);
    }
}

// Drawn in slices (the shortest ones: a part per step, and a budget that takes a few parts), each figure has the
// pixels of the whole drawing, with one output and with two; an unknown kind is refused when the drawing is made.
TEST(PolarFigures, FiguresDrawnInSlicesHaveThePixelsOfTheWholeDrawing) {
    for (const int outputs : {1, 2}) {
        const PolarResult r = result(outputs);
        for (const auto kind : FIGURE_KINDS) {
            const QImage whole = draw_figure(r, kind);
            for (const auto budget : {std::chrono::milliseconds(0), std::chrono::milliseconds(3)}) {
                SCOPED_TRACE(std::string(kind) + ", " + std::to_string(outputs) + " output(s), budget " +
                             std::to_string(budget.count()) + " ms");
                FigureDrawing drawing(r, kind);
                EXPECT_TRUE(drawing.image().isNull());
                int steps = 1;
                while (!drawing.step(budget)) ++steps;
                if (budget.count() == 0) {
                    EXPECT_GT(steps, 5);
                }
                const QImage sliced = drawing.image();
                ASSERT_EQ(sliced.size(), whole.size());
                EXPECT_TRUE(sliced == whole);
                EXPECT_EQ(encode_figure(sliced), encode_figure(whole));
            }
        }
    }
    EXPECT_THROW(FigureDrawing(result(1), "waterfall"), FigureError);
}

}  // namespace
}  // namespace kvr::polar_pattern
