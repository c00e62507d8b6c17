// Marking a direction with the mouse, the numeric readout, and track lists handed over from another thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "canvas_access.h"
#include "doa/doa_projection.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"

namespace {

using namespace kvr::views;
using namespace kvr::views::canvas_test;
using Access = DoaCameraWidgetAccess;

struct MarkingFixture : ::testing::Test {
    kvr::test::FakeCameraFactory cams;
    kvr::audio::ManualClock clock{10.0};
    kvr::test::DiagnosticLines log;
    kvr::test::TempDir dir;

    std::unique_ptr<DoaCameraWidget> canvas(bool calibrated = true) {
        std::optional<std::string> path;
        if (calibrated) path = dir.write("c/doa_camera_calibration.json", calibration_json("")).string();
        return std::make_unique<DoaCameraWidget>(path, 0, nullptr, DoaCanvasSeams{cams.factory(), &clock});
    }
    static void press(QWidget& w, Qt::MouseButton button, QPointF pos) {
        QMouseEvent ev(QEvent::MouseButtonPress, pos, w.mapToGlobal(pos), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &ev);
    }
};

TEST_F(MarkingFixture, ClicksMapThroughTheBarsAndTheFit) {
    auto c = canvas();
    c->resize(1000, 500);
    Access::tick(*c);
    ASSERT_EQ(c->pixmap().size(), QSize(666, 500));
    EXPECT_EQ(Access::frame_pixel_at(*c, {166, 250}), std::nullopt);
    EXPECT_EQ(Access::frame_pixel_at(*c, {167, 0}), QPointF(0.0, 0.0));
    EXPECT_EQ(Access::frame_pixel_at(*c, {500, 250}), QPointF(320.0, 240.0));
    EXPECT_EQ(Access::frame_pixel_at(*c, {167 + 666, 250}), std::nullopt);  // the first column of the right bar
    EXPECT_EQ(Access::frame_pixel_at(*c, {500, 500}), std::nullopt);

    QSignalSpy spy(c.get(), &DoaCameraWidget::markedDirectionChanged);
    press(*c, Qt::LeftButton, {100, 250});  // on the bar: nothing
    EXPECT_EQ(spy.count(), 0);
    press(*c, Qt::RightButton, {500, 250});  // no mark yet: no signal
    EXPECT_EQ(spy.count(), 0);
    press(*c, Qt::LeftButton, {500, 250});
    ASSERT_EQ(spy.count(), 1);
    const QVariantList v = spy.at(0).at(0).toList();
    ASSERT_EQ(v.size(), 3);
    const double len = std::hypot(v[0].toDouble(), v[1].toDouble(), v[2].toDouble());
    EXPECT_NEAR(len, 1.0, 1e-12);
    ASSERT_TRUE(c->marked_direction());
    press(*c, Qt::MiddleButton, {600, 250});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(c->marked_direction());
    press(*c, Qt::RightButton, {600, 250});
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).isValid());
    EXPECT_FALSE(c->marked_direction());
    c->clear_mark();
    EXPECT_EQ(spy.count(), 2);

    // Uncalibrated: a left click marks nothing; a right click still clears.
    auto bare = canvas(false);
    bare->resize(640, 480);
    Access::tick(*bare);
    QSignalSpy bare_spy(bare.get(), &DoaCameraWidget::markedDirectionChanged);
    press(*bare, Qt::LeftButton, {320, 240});
    EXPECT_EQ(bare_spy.count(), 0);
    Access::set_mark(*bare, cv::Vec3d(0, 0, 1));
    press(*bare, Qt::RightButton, {320, 240});
    EXPECT_EQ(bare_spy.count(), 1);
}

TEST_F(MarkingFixture, WithATrimTheCrossLandsUnderTheClick) {
    auto c = canvas();
    c->resize(640, 480);
    c->set_angle_trim(3.0, -2.0);
    Access::tick(*c);
    press(*c, Qt::LeftButton, {400, 300});
    ASSERT_TRUE(c->marked_direction());
    const cv::Vec3d d = *c->marked_direction();
    EXPECT_EQ(Access::project(*c, d[0], d[1], d[2]), cv::Point(400, 300));
    Access::tick(*c);
    const QImage img = shown(*c);
    EXPECT_TRUE(is_cyan(img.pixel(400, 300)));
    EXPECT_TRUE(is_cyan(img.pixel(400 + 8, 300)));
    EXPECT_TRUE(is_cyan(img.pixel(400, 300 - 8)));
}

TEST_F(MarkingFixture, ReadoutLines) {
    auto c = canvas();
    EXPECT_EQ(c->readout_lines(), QStringList{"No tracked source"});
    Access::set_readout_tracks(*c, {{0.1, -0.05, 0.99, 0.8}});
    EXPECT_EQ(c->readout_lines(), (QStringList{"x +0.1000  y -0.0500  z +0.9900  energy 0.80000",
                                               "azimuth_deg +5.77  elevation_deg -2.88"}));
    Access::set_readout_tracks(*c, {{0.0, 1.0, 0.0, 0.2}, {-0.00003, 0.0, 1.0, 1.0}, {0.0, 0.0, 1.0, 0.5}});
    const QStringList three = c->readout_lines();
    ASSERT_EQ(three.size(), 9);
    EXPECT_EQ(three[0], "track 0");
    EXPECT_EQ(three[2], "azimuth_deg +0.00  elevation_deg +90.00");
    EXPECT_EQ(three[3], "track 1");
    EXPECT_EQ(three[4], "x -0.0000  y +0.0000  z +1.0000  energy 1.00000");
    EXPECT_EQ(three[6], "track 2");
    // A trim prints the trimmed direction; the energy stays the tracker's.
    c->set_angle_trim(10.0, 0.0);
    Access::set_readout_tracks(*c, {{0.0, 0.0, 1.0, 0.7}});
    const QStringList trimmed = c->readout_lines();
    ASSERT_EQ(trimmed.size(), 2);
    EXPECT_TRUE(trimmed[0].endsWith("energy 0.70000"));
    // The dot moves right on the mirrored picture: toward the array's -x.
    EXPECT_EQ(trimmed[1].toStdString(),
              "azimuth_deg -10.00  elevation_deg -0.00");  // the negated zero y keeps its sign

    // Painted on the fitted picture: a dark box top left, white text in it.
    c->set_angle_trim(0, 0);
    c->resize(640, 480);
    c->set_show_grid(true);
    c->set_doa({{0.1, -0.05, 0.99, 0.8}});
    Access::tick(*c);
    const QImage img = shown(*c);
    int white = 0;
    for (int y = 4; y < 60; ++y)
        for (int x = 4; x < 320; ++x) white += qRed(img.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(white, 50);
    EXPECT_EQ(img.pixel(400, 20), qRgb(0, 0, 0));
}

TEST_F(MarkingFixture, TrackListsFromAnotherThreadWhileTicking) {
    auto c = canvas();
    c->resize(320, 240);
    c->set_show_grid(true);
    c->start_paint_only();
    std::atomic<bool> done = false;
    std::thread producer([&] {
        // 375 hand-overs a second, as the worker does at 48 kHz with 128-sample hops.
        for (int i = 0; !done.load(); ++i) {
            const double e = (i % 10) / 10.0;
            c->set_doa({{0.1 * e, 0.0, e, e}, {0.0, 0.0, 0.0, 0.0}, {-0.2, 0.1, 0.5, e / 2}});
            std::this_thread::sleep_for(std::chrono::microseconds(2667));
        }
    });
    const long long before = Access::read_misses(*c);
    EXPECT_TRUE(kvr::test::pump_until([&] { return Access::read_misses(*c) >= before + 20; }));
    done = true;
    producer.join();
    c->stop();
}

}  // namespace
