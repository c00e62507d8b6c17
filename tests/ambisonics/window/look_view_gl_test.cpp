#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "ambisonics/window/look_view_internal.h"
#include "support/pump_events.h"

namespace kvr::ambisonics_window {
namespace {

void expect_angles(const LookView& v, double pan, double tilt, double roll, const char* what) {
    const std::array<double, 3> a = v.angles();
    EXPECT_NEAR(a[0], pan, 1e-3) << what;
    EXPECT_NEAR(a[1], tilt, 1e-3) << what;
    EXPECT_NEAR(a[2], roll, 1e-3) << what;
}

class LookViewGl : public ::testing::Test {
protected:
    LookViewGl() {
        view.window()->resize(640, 400);
        view.window()->show();
        EXPECT_TRUE(test::pump_until([&] { return view.window()->isExposed(); }));
    }
    void wheel(QPoint delta) {
        const QPointF at(320, 200);
        QWheelEvent e(at, view.window()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(view.window(), &e);
    }

    int changes = 0;
    std::vector<int> keys;
    LookView view{[this] { ++changes; }, [this](QKeyEvent* e) { keys.push_back(e->key()); }};
};

TEST_F(LookViewGl, DragsTurnTheView) {
    EXPECT_EQ(changes, 0);
    QTest::mousePress(view.window(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(view.window()->cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(changes, 0);
    QTest::mouseMove(view.window(), QPoint(200, 100));
    expect_angles(view, 25, 0, 0, "left drag right 100 px");
    QTest::mouseMove(view.window(), QPoint(200, 140));
    expect_angles(view, 25, 10, 0, "then down 40 px");
    QTest::mouseRelease(view.window(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 140));
    EXPECT_EQ(view.window()->cursor().shape(), Qt::ArrowCursor);
    const int after_left = changes;
    EXPECT_EQ(after_left, 2);
    QTest::mouseMove(view.window(), QPoint(300, 300));  // no drag: nothing
    EXPECT_EQ(changes, after_left);
    QTest::mouseDClick(view.window(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 140));
    expect_angles(view, 0, 0, 0, "double-click resets");
    EXPECT_GT(changes, after_left);
    view.state.release(Qt::LeftButton);  // the double-click's own press may have begun a drag
    QTest::mousePress(view.window(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(view.window(), QPoint(200, 180));
    expect_angles(view, 0, 0, -25, "right drag right 100 px, down 80 ignored");
    QTest::mouseRelease(view.window(), Qt::RightButton, Qt::NoModifier, QPoint(200, 180));
    EXPECT_FALSE(view.state.drag_);
}

TEST_F(LookViewGl, WheelAndKeys) {
    wheel({0, 120});
    EXPECT_DOUBLE_EQ(view.fov(), 65.0);
    wheel({120, 0});  // horizontal: no zoom, still a call back
    EXPECT_DOUBLE_EQ(view.fov(), 65.0);
    EXPECT_EQ(changes, 2);
    QTest::keyClick(view.window(), Qt::Key_Left);
    expect_angles(view, 5, 0, 0, "Left");
    QTest::keyClick(view.window(), Qt::Key_Up, Qt::ShiftModifier);
    expect_angles(view, 5, 5, 0, "Shift+Up");
    QTest::keyClick(view.window(), Qt::Key_E);
    expect_angles(view, 5, 5, 5, "E");
    EXPECT_EQ(changes, 5);
    QTest::keyClick(view.window(), Qt::Key_Space);
    QTest::keyClick(view.window(), Qt::Key_Escape);
    QTest::keyClick(view.window(), Qt::Key_A);
    // QTest presses Shift itself before Shift+Up: a key the view does not use, so the owner's.
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Shift, Qt::Key_Space, Qt::Key_Escape, Qt::Key_A}));
    EXPECT_EQ(changes, 5);
    view.reset();
    EXPECT_DOUBLE_EQ(view.fov(), 70.0);
    expect_angles(view, 0, 0, 0, "reset");
}

}  // namespace
}  // namespace kvr::ambisonics_window
