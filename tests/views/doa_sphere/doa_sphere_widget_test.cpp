// The sphere widget: the worked example's layout and projection, set_doa's conversions, the viz_config
// values, and grabbed pixels: solid and dashed lines, opacity from the intensity, the placeholder, the legend,
// and the scaled picture rebuilt once per size.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <cmath>

#include "views/doa_sphere/doa_sphere_widget.h"

namespace kvr::views {
namespace {

using Json = nlohmann::ordered_json;

const QColor GREY(0x5a, 0x5f, 0x6b);

// A widget of the worked example: 546 x 416, no picture (aspect 0.5).
struct Sphere {
    explicit Sphere(const Json& viz = nullptr) : w(nullptr, viz) {
        w.pix_full_ = QPixmap();
        w.resize(546, 416);
    }
    QImage grab() { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    DoaSphereWidget w;
};

bool near(QColor a, QColor b, int tol = 3) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}
QColor blend(QColor top, QColor under, double alpha) {
    const auto mix = [&](int t, int u) { return static_cast<int>(std::lround(alpha * t + (1.0 - alpha) * u)); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}
// Pixels of row y over [x0, x1) that are near `colour`.
int count_in_row(const QImage& img, int y, int x0, int x1, QColor colour) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += near(img.pixelColor(x, y), colour) ? 1 : 0;
    return n;
}

TEST(SphereWidget, WorkedExampleLayoutAndProjection) {
    Sphere s;
    EXPECT_EQ(s.w.sizeHint(), QSize(546, 416));
    EXPECT_EQ(s.w.minimumSize(), QSize(494, 390));
    const auto lay = s.w.sphere_layout();
    EXPECT_NEAR(lay.device_rect.x(), 114.66, 0.01);
    EXPECT_NEAR(lay.device_rect.y(), 128.83, 0.01);
    EXPECT_NEAR(lay.device_rect.width(), 316.68, 0.01);
    EXPECT_NEAR(lay.device_rect.height(), 158.34, 0.01);
    EXPECT_NEAR(lay.ellipse_rect.width(), 274.56, 0.01);
    EXPECT_NEAR(lay.ellipse_rect.height(), 39.22, 0.01);
    EXPECT_NEAR(lay.centre_xy.x(), 273.0, 0.01);
    EXPECT_NEAR(lay.centre_xy.y(), 200.08, 0.01);
    EXPECT_NEAR(lay.ellipse_radius_xy.x(), 137.28, 0.01);
    EXPECT_NEAR(lay.ellipse_radius_xy.y(), 19.61, 0.01);
    const struct {
        double az, el, x, y;
    } points[] = {{0, 0, 273.0, 219.69},
                  {90, 0, 135.72, 200.08},
                  {0, 90, 273.0, 90.26},
                  {180, 0, 273.0, 180.47},
                  {270, 0, 410.28, 200.08}};
    const double cx = lay.centre_xy.x(), cy = lay.centre_xy.y();
    const double ex = lay.ellipse_radius_xy.x(), ey = lay.ellipse_radius_xy.y();
    for (const auto& p : points) {
        const QPointF at = DoaSphereWidget::project(p.az, p.el, cx, cy, ex, ey);
        EXPECT_NEAR(at.x(), p.x, 0.01) << p.az << " " << p.el;
        EXPECT_NEAR(at.y(), p.y, 0.01) << p.az << " " << p.el;
    }
}

TEST(SphereWidget, SetDoaTable) {
    const struct {
        double offset;
        std::optional<double> az, el;
        double intensity;
        std::optional<double> az_out, el_out;
        double intensity_out;
    } cases[] = {
        {0, 450.0, 0.0, 1.0, 90.0, 0.0, 1.0},
        {0, -30.0, 0.0, 1.0, 330.0, 0.0, 1.0},
        {30, 350.0, 0.0, 1.0, 20.0, 0.0, 1.0},
        {20, 350.0, 10.0, 1.0, 10.0, 10.0, 1.0},
        {0, -100.0, 0.0, 1.0, 260.0, 0.0, 1.0},
        {0, 30.0, 120.0, 1.5, 30.0, 90.0, 1.0},
        {0, 30.0, -120.0, -0.2, 30.0, -90.0, 0.0},
        {0, 30.0, 0.0, 1.7, 30.0, 0.0, 1.0},
        {0, std::nullopt, 10.0, 0.4, std::nullopt, std::nullopt, 0.4},
        {0, 10.0, std::nullopt, 0.6, std::nullopt, std::nullopt, 0.6},
    };
    for (const auto& c : cases) {
        DoaSphereWidget w(nullptr, Json{{"azimuth_offset_deg", c.offset}});
        w.set_doa(20.0, 5.0);  // a direction that a missing angle must clear
        w.set_doa(c.az, c.el, c.intensity);
        EXPECT_EQ(w.azim_deg_, c.az_out);
        EXPECT_EQ(w.elev_deg_, c.el_out);
        EXPECT_EQ(w.intensity_, c.intensity_out);
    }
    EXPECT_FALSE(DoaSphereWidget::is_behind(90.0));
    EXPECT_FALSE(DoaSphereWidget::is_behind(270.0));
    EXPECT_TRUE(DoaSphereWidget::is_behind(90.5));
    EXPECT_TRUE(DoaSphereWidget::is_behind(180.0));
    EXPECT_TRUE(DoaSphereWidget::is_behind(-100.0));
    EXPECT_FALSE(DoaSphereWidget::is_behind(-90.0));
}

TEST(SphereWidget, VizConfigValuesThatAreNoNumberKeepTheirDefaults) {
    const struct {
        Json value;
        double expected;
    } cases[] = {{"abc", 1.0}, {nullptr, 1.0}, {Json::array({2}), 1.0}, {" 2.5 ", 2.5}, {true, 1.0},
                 {false, 0.0}, {3, 3.0},       {"1e-1", 0.1},           {"", 1.0}};
    for (const auto& c : cases) {
        DoaSphereWidget w(nullptr, Json{{"device_scale", c.value}, {"ellipse_scale", c.value}});
        EXPECT_EQ(w.device_scale_, c.expected) << c.value.dump();
        EXPECT_EQ(w.ellipse_scale_, c.expected) << c.value.dump();
    }
    DoaSphereWidget none(nullptr, Json::array());
    EXPECT_EQ(none.image_rotation_deg_, 0.0);
    EXPECT_EQ(none.azimuth_offset_deg_, 0.0);
}

TEST(SphereWidget, SmallDeviceScaleKeepsEightyPixelsAndAShortWidgetClipsBelow) {
    DoaSphereWidget w(nullptr, Json{{"device_scale", 0.1}});
    w.resize(494, 390);
    EXPECT_EQ(w.sphere_layout().device_rect.width(), 80.0);
    DoaSphereWidget big(nullptr, Json{{"device_scale", 3.0}});
    big.pix_full_ = QPixmap();
    big.resize(494, 390);
    EXPECT_EQ(big.sphere_layout().device_rect.y(), 24.0);
}

TEST(SphereWidget, FrontLinesAreSolidAndBehindDashedAtSevenTenthsOfTheIntensity) {
    Sphere s;
    const QColor line = DoaSphereWidget::LINE_COLOUR;
    s.w.set_doa(90.0, 0.0, 1.0);
    const QImage left = s.grab();
    EXPECT_EQ(count_in_row(left, 200, 160, 250, line), 90) << "solid to the left end";
    s.w.set_doa(270.0, 0.0, 1.0);
    EXPECT_EQ(count_in_row(s.grab(), 200, 296, 386, line), 90) << "solid to the right end";

    s.w.set_doa(90.5, 0.0, 1.0);
    const QImage dashed = s.grab();
    const int dash = count_in_row(dashed, 200, 160, 250, blend(line, GREY, 0.7));
    const int gap = count_in_row(dashed, 200, 160, 250, GREY);
    EXPECT_GT(dash, 25);
    EXPECT_GT(gap, 25);
    EXPECT_EQ(count_in_row(dashed, 200, 160, 250, line), 0);

    s.w.set_doa(90.5, 0.0, 0.5);
    EXPECT_GT(count_in_row(s.grab(), 200, 160, 250, blend(line, GREY, 0.35)), 25) << "0.5 behind: opacity 0.35";
}

TEST(SphereWidget, IntensityZeroDrawsNothingAndTheModeLiftsTheDotWithoutANewReading) {
    Sphere s;
    const QImage empty = s.grab();
    s.w.set_doa(90.0, 0.0, 0.0);
    EXPECT_EQ(s.grab(), empty);

    s.w.set_three_d_mode(false);
    s.w.set_doa(0.0, 40.0, 1.0);
    const QImage flat = s.grab();
    EXPECT_TRUE(near(flat.pixelColor(273, 219), DoaSphereWidget::DOT_FILL_COLOUR, 12)) << "dot on the ellipse";
    s.w.set_three_d_mode(true);
    const QImage lifted = s.grab();
    const QPointF up = DoaSphereWidget::project(0.0, 40.0, 273.0, 200.08, 137.28, 19.61);
    EXPECT_TRUE(near(lifted.pixelColor(qRound(up.x()), qRound(up.y())), DoaSphereWidget::DOT_FILL_COLOUR, 12));
    EXPECT_FALSE(near(lifted.pixelColor(273, 219), DoaSphereWidget::DOT_FILL_COLOUR, 12));
}

TEST(SphereWidget, PlaceholderIsAGreyRoundedRectangleAndTheLegendIsDrawn) {
    Sphere s;
    const QImage img = s.grab();
    EXPECT_EQ(img.pixelColor(273, 150), GREY);
    EXPECT_EQ(img.pixelColor(116, 130), DoaSphereWidget::BG_COLOUR) << "rounded corner";
    EXPECT_EQ(img.pixelColor(5, 400), DoaSphereWidget::BG_COLOUR);
    EXPECT_TRUE(near(img.pixelColor(18, 18), DoaSphereWidget::DOT_FILL_COLOUR));
}

TEST(SphereWidget, ScaledPictureIsRebuiltOncePerSize) {
    DoaSphereWidget w;
    ASSERT_FALSE(w.pix_full_.isNull()) << "the shipped picture";
    w.resize(546, 416);
    w.grab();
    w.grab();
    EXPECT_EQ(w.rescale_count_, 1);
    const auto lay = w.sphere_layout();
    EXPECT_EQ(w.scaled_pix_cache_->size(),
              QSize(static_cast<int>(lay.device_rect.width()), static_cast<int>(lay.device_rect.height())));
    w.resize(700, 500);
    w.grab();
    w.grab();
    EXPECT_EQ(w.rescale_count_, 2);
    w.resize(700, 520);  // the device width depends on the width only: the same integer size
    w.grab();
    EXPECT_EQ(w.rescale_count_, 2);
}

}  // namespace
}  // namespace kvr::views
