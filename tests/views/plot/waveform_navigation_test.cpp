// The track plot's navigation and pointer input, driven by synthesized events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "plot_access.h"

namespace kvr::views {
namespace {

void send_wheel(QWidget* target, QPointF pos, QPoint angle, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(target, &event);
}

// A double click as Qt delivers it to a widget: press, release, press, double click, release.
void double_click(QWidget* target, Qt::MouseButton button, QPoint pos) {
    const QPointF global = target->mapToGlobal(QPointF(pos));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(pos), global, button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        plot.resize(800, 200);
        plot.show();
        QApplication::processEvents();
        buffer = samples(48000 * 10, 0.0f);
        plot.set_audio(PlotAudio::mono(buffer), 48000);
        plot.set_x_limits(0.0, 10.0);
        plot.set_x_range(0.0, 10.0);
        plot.replot();
    }
    QPointF at_time(double t) const { return {a.main()->axis(QCPAxis::atBottom)->coordToPixel(t), 80.0}; }

    WaveformPlot plot;
    WaveformPlotAccess a{plot};
    std::shared_ptr<std::vector<float>> buffer;
};

TEST_F(NavigationTest, CtrlWheelZoomsAboutTheCursorWithinLimits) {
    send_wheel(&plot, at_time(5.0), {0, 120}, Qt::ControlModifier);
    EXPECT_NEAR(plot.x_range().lower, 0.565, 1e-3);
    EXPECT_NEAR(plot.x_range().upper, 9.435, 1e-3);
    send_wheel(&plot, at_time(5.0), {0, -120}, Qt::ControlModifier);
    EXPECT_NEAR(plot.x_range().lower, 0.0, 1e-9);
    EXPECT_NEAR(plot.x_range().upper, 10.0, 1e-9);
    send_wheel(&plot, at_time(5.0), {0, -120}, Qt::ControlModifier);  // stopped by the limits
    EXPECT_NEAR(plot.x_range().lower, 0.0, 1e-9);
    EXPECT_NEAR(plot.x_range().upper, 10.0, 1e-9);
    // A horizontal-only wheel with Ctrl does nothing.
    plot.set_x_range(2.0, 4.0);
    send_wheel(&plot, at_time(3.0), {120, 0}, Qt::ControlModifier);
    EXPECT_EQ(plot.x_range().lower, 2.0);
    EXPECT_EQ(plot.x_range().upper, 4.0);
    // A fine wheel: delta 15 narrows to 0.98512 of the span.
    send_wheel(&plot, at_time(3.0), {0, 15}, Qt::ControlModifier);
    EXPECT_NEAR(plot.x_range().size(), 2.0 * 0.98512, 1e-4);
}

TEST(Navigation, PlainWheelScrollsTheTrackList) {
    QScrollArea area;
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    std::vector<WaveformPlot*> plots;
    for (int i = 0; i < 6; ++i) {
        plots.push_back(new WaveformPlot);
        plots.back()->setMinimumHeight(150);
        layout->addWidget(plots.back());
    }
    area.setWidget(inner);
    area.resize(600, 300);
    area.show();
    QApplication::processEvents();
    const QCPRange before = plots[0]->x_range();
    send_wheel(plots[0], {100, 50}, {0, -120}, Qt::NoModifier);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(plots[0]->x_range().lower, before.lower);
    EXPECT_EQ(plots[0]->x_range().upper, before.upper);
    // Without a parent the wheel does nothing and is still consumed.
    WaveformPlot lonely;
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(QApplication::sendEvent(&lonely, &event));
}

TEST_F(NavigationTest, ClicksOnLanesEmitTimesAndTheRestNothing) {
    auto two = std::make_shared<std::vector<float>>(480000 * 2, 0.0f);
    plot.set_audio(PlotAudio::of({two->data(), 480000, 2, false}, two), 48000);
    plot.replot();
    QSignalSpy clicked(&plot, &WaveformPlot::clicked_at);
    QSignalSpy right(&plot, &WaveformPlot::right_clicked);
    QSignalSpy doubled(&plot, &WaveformPlot::double_clicked_at);
    const QRect top = a.main()->rect();
    const QRect bottom = a.right()->rect();
    const int x = static_cast<int>(a.main()->axis(QCPAxis::atBottom)->coordToPixel(2.5));
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(x, top.center().y()));
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(x, bottom.center().y()));
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_NEAR(clicked[0][0].toDouble(), 2.5, 0.02);
    EXPECT_DOUBLE_EQ(clicked[0][0].toDouble(), clicked[1][0].toDouble());
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(x, top.bottom() + 6));      // the gap
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(x, bottom.bottom() + 10));  // the time axis
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(10, top.center().y()));     // the left axis
    QTest::mouseClick(&plot, Qt::MiddleButton, {}, QPoint(x, top.center().y()));
    EXPECT_EQ(clicked.count(), 2);
    QTest::mouseClick(&plot, Qt::RightButton, {}, QPoint(x, top.center().y()));
    EXPECT_EQ(right.count(), 1);
    EXPECT_EQ(doubled.count(), 0);
}

TEST_F(NavigationTest, DoubleClicks) {
    QSignalSpy clicked(&plot, &WaveformPlot::clicked_at);
    QSignalSpy doubled(&plot, &WaveformPlot::double_clicked_at);
    QSignalSpy right(&plot, &WaveformPlot::right_clicked);
    const QPoint on_lane = at_time(4.0).toPoint();
    double_click(&plot, Qt::LeftButton, on_lane);
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_NEAR(doubled[0][0].toDouble(), 4.0, 0.02);
    double_click(&plot, Qt::RightButton, on_lane);
    EXPECT_EQ(right.count(), 2);
    double_click(&plot, Qt::LeftButton, QPoint(on_lane.x(), 195));  // on the time axis
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(doubled.count(), 1);
}

TEST_F(NavigationTest, LiveFollow) {
    auto take = samples(48000 * 60, 0.0f);
    plot.set_x_limits(0.0, 60.0);
    plot.set_x_range(0.0, 10.0);
    plot.set_live_follow(true);
    plot.set_audio(PlotAudio::mono(take), 48000, 48000 * 8);  // inside the view: unchanged
    EXPECT_EQ(plot.x_range().upper, 10.0);
    plot.set_audio(PlotAudio::mono(take), 48000, 48000 * 12);
    EXPECT_EQ(plot.x_range().lower, 0.0);
    EXPECT_EQ(plot.x_range().upper, 12.0);
    // Ctrl+wheel keeps following.
    send_wheel(&plot, at_time(6.0), {0, 120}, Qt::ControlModifier);
    EXPECT_FALSE(a.live_user_panned());
    const double left = plot.x_range().lower;
    plot.set_audio(PlotAudio::mono(take), 48000, 48000 * 14);
    EXPECT_EQ(plot.x_range().lower, left);
    EXPECT_EQ(plot.x_range().upper, 14.0);
    // A drag suspends it.
    const QPoint from = at_time(8.0).toPoint();
    QTest::mousePress(&plot, Qt::LeftButton, {}, from);
    QTest::mouseMove(&plot, from + QPoint(60, 0));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, from + QPoint(60, 0));
    EXPECT_TRUE(a.live_user_panned());
    const QCPRange panned = plot.x_range();
    EXPECT_LT(panned.upper, 14.0);
    plot.set_audio(PlotAudio::mono(take), 48000, 48000 * 20);
    EXPECT_EQ(plot.x_range().upper, panned.upper);
    plot.set_live_follow(false);
    EXPECT_FALSE(a.live_user_panned());
    EXPECT_FALSE(a.live_follow());
    plot.set_audio(PlotAudio::mono(take), 48000, 48000 * 30);
    EXPECT_EQ(plot.x_range().upper, panned.upper);
}

TEST_F(NavigationTest, DragWithoutLiveFollowChangesNothingButTheRange) {
    QSignalSpy clicked(&plot, &WaveformPlot::clicked_at);
    plot.set_x_range(2.0, 4.0);
    const QPoint from = at_time(3.0).toPoint();
    QTest::mousePress(&plot, Qt::LeftButton, {}, from);
    QTest::mouseMove(&plot, from - QPoint(100, 0));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, from - QPoint(100, 0));
    EXPECT_GT(plot.x_range().lower, 2.0);
    EXPECT_NEAR(plot.x_range().size(), 2.0, 1e-9);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(a.live_user_panned());
}

TEST_F(NavigationTest, MarkersMoveInPairs) {
    plot.set_playhead(3.0);
    EXPECT_FALSE(a.playhead()->visible());
    EXPECT_EQ(a.playhead_r()->x(), 3.0);
    plot.set_playhead_visible(true);
    EXPECT_TRUE(a.playhead_r()->visible());
    plot.set_lock_line(0.0);
    EXPECT_TRUE(a.lock_line()->visible());
    EXPECT_TRUE(a.lock_line_r()->visible());
    EXPECT_EQ(a.lock_line()->x(), 0.0);
    plot.set_lock_line(std::nullopt);
    EXPECT_FALSE(a.lock_line()->visible());
    EXPECT_FALSE(a.lock_line_r()->visible());
}

TEST_F(NavigationTest, XLinksFollowBothWaysAndUnlink) {
    WaveformPlot other;
    other.resize(800, 200);
    other.set_x_limits(0.0, 10.0);
    plot.link_x_to(&plot);
    EXPECT_EQ(plot.x_link(), nullptr);
    other.link_x_to(&plot);
    plot.set_x_range(1.0, 3.0);
    EXPECT_EQ(other.x_range().lower, 1.0);
    EXPECT_EQ(other.x_range().upper, 3.0);
    other.set_x_range(2.0, 5.0);
    EXPECT_EQ(plot.x_range().lower, 2.0);
    other.link_x_to(nullptr);
    plot.set_x_range(6.0, 7.0);
    EXPECT_EQ(other.x_range().lower, 2.0);
}

}  // namespace
}  // namespace kvr::views
