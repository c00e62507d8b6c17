#include <gtest/gtest.h>

#include <QtMath>

#include "ambisonics/window/look_view_internal.h"

namespace kvr::ambisonics_window {
namespace {

void expect_vec(const QVector3D& got, const QVector3D& want, const char* what) {
    EXPECT_NEAR(got.x(), want.x(), 1e-5) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-5) << what;
    EXPECT_NEAR(got.z(), want.z(), 1e-5) << what;
}

void expect_angles(const LookState& s, double pan, double tilt, double roll) {
    const std::array<double, 3> a = s.angles();
    EXPECT_NEAR(a[0], pan, 1e-3) << "pan";
    EXPECT_NEAR(a[1], tilt, 1e-3) << "tilt";
    EXPECT_NEAR(a[2], roll, 1e-3) << "roll";
}

struct Counted {
    int changes = 0;
    LookState state{[this] { ++changes; }};
};

TEST(LookState, AtRest) {
    Counted c;
    const auto [front, left, up] = c.state.axes();
    expect_vec(front, {0, 0, -1}, "front");
    expect_vec(left, {-1, 0, 0}, "left");
    expect_vec(up, {0, 1, 0}, "up");
    expect_angles(c.state, 0, 0, 0);
    EXPECT_EQ(c.state.fov, 70.0);
    EXPECT_EQ(c.changes, 0);
}

TEST(LookState, TurnsAboutTheRightAxes) {
    const double q = qDegreesToRadians(90.0);
    {
        Counted c;
        c.state.turn(q);
        const auto [front, left, up] = c.state.axes();
        expect_vec(front, {-1, 0, 0}, "pan 90: front");
        expect_vec(left, {0, 0, 1}, "pan 90: left");
        expect_vec(up, {0, 1, 0}, "pan 90: up");
        expect_angles(c.state, 90, 0, 0);
        EXPECT_EQ(c.changes, 1);
    }
    {
        Counted c;
        c.state.turn(0.0, q);
        expect_vec(c.state.axes()[0], {0, 1, 0}, "tilt 90: front");
    }
    {
        Counted c;
        c.state.turn(0.0, 0.0, q);
        expect_vec(c.state.axes()[2], {1, 0, 0}, "roll 90: up");
        expect_vec(c.state.axes()[0], {0, 0, -1}, "roll 90: front");
        expect_angles(c.state, 0, 0, 90);
        c.state.turn(q);  // still about the room's vertical
        expect_vec(c.state.axes()[0], {-1, 0, 0}, "roll then pan: front");
        expect_vec(c.state.axes()[2], {0, 0, -1}, "roll then pan: up");
        EXPECT_EQ(c.changes, 2);
    }
    {
        Counted c;
        c.state.turn(0.0, qDegreesToRadians(100.0));  // past straight up
        const std::array<double, 3> a = c.state.angles();
        EXPECT_NEAR(a[1], 80.0, 1e-3);
        EXPECT_NEAR(std::abs(a[0]), 180.0, 1e-3);
        EXPECT_NEAR(std::abs(a[2]), 180.0, 1e-3);
        c.state.turn(0.0, qDegreesToRadians(10.0));  // keeps turning the same way: over the top
        EXPECT_NEAR(c.state.angles()[1], 70.0, 1e-3);
    }
    {
        Counted c;
        c.state.turn(qDegreesToRadians(30), qDegreesToRadians(20));
        c.state.turn(qDegreesToRadians(-50), qDegreesToRadians(-5));
        c.state.turn(0.0, 0.0, qDegreesToRadians(15));
        expect_angles(c.state, -20, 15, 15);
        c.state.turn();  // all zero: normalises and still calls back
        EXPECT_EQ(c.changes, 4);
        EXPECT_NEAR(c.state.orientation.length(), 1.0, 1e-6);
    }
}

TEST(LookState, Drags) {
    struct Case {
        const char* what;
        Qt::MouseButton button;
        QPointF to;
        double pan, tilt, roll;
    };
    for (const Case& k : {Case{"left right 100", Qt::LeftButton, {200, 100}, 25, 0, 0},
                          Case{"left down 40", Qt::LeftButton, {100, 140}, 0, 10, 0},
                          Case{"right right 100, down 40", Qt::RightButton, {200, 140}, 0, 0, -25}}) {
        Counted c;
        EXPECT_EQ(c.state.press(k.button, {100, 100}), LookState::Cursor::closed_hand) << k.what;
        EXPECT_EQ(c.changes, 0) << k.what;
        c.state.move(k.to);
        expect_angles(c.state, k.pan, k.tilt, k.roll);
        EXPECT_EQ(c.changes, 1) << k.what;
        c.state.move(k.to);  // a zero move still turns (by nothing) and calls back
        EXPECT_EQ(c.changes, 2) << k.what;
        EXPECT_EQ(c.state.release(k.button), LookState::Cursor::restore);
        EXPECT_FALSE(c.state.drag_);
    }
    Counted c;
    EXPECT_EQ(c.state.press(Qt::MiddleButton, {0, 0}), LookState::Cursor::keep);
    c.state.move({50, 50});
    EXPECT_EQ(c.changes, 0);  // no drag, no turn
    // Left drag, then a right press: a roll from the right press's position; releasing left changes nothing.
    c.state.press(Qt::LeftButton, {0, 0});
    c.state.move({40, 0});
    c.state.press(Qt::RightButton, {100, 100});
    c.state.move({140, 180});
    expect_angles(c.state, 10, 0, -10);
    EXPECT_EQ(c.state.release(Qt::LeftButton), LookState::Cursor::keep);
    EXPECT_EQ(c.state.drag_button_, Qt::RightButton);
    EXPECT_EQ(c.state.release(Qt::RightButton), LookState::Cursor::restore);
    EXPECT_FALSE(c.state.drag_button_);
    const int before = c.changes;
    c.state.double_click(Qt::RightButton);
    EXPECT_EQ(c.changes, before);
    c.state.wheel(240);
    c.state.double_click(Qt::LeftButton);
    expect_angles(c.state, 0, 0, 0);
    EXPECT_EQ(c.state.fov, 70.0);
    EXPECT_EQ(c.changes, before + 2);
}

TEST(LookState, WheelZooms) {
    struct Case {
        const char* what;
        std::vector<double> deltas;
        double fov;
    };
    for (const Case& k :
         {Case{"one notch in", {120}, 65.0}, Case{"eight notches in", std::vector<double>(8, 120), 30.0},
          Case{"ten notches in", std::vector<double>(10, 120), 30.0},
          Case{"five notches out", std::vector<double>(5, -120), 95.0},
          Case{"seven out", std::vector<double>(7, -120), 95.0}, Case{"half a notch", {60}, 67.5},
          Case{"horizontal only", {0}, 70.0}}) {
        Counted c;
        for (double d : k.deltas) c.state.wheel(d);
        EXPECT_DOUBLE_EQ(c.state.fov, k.fov) << k.what;
        EXPECT_EQ(c.changes, static_cast<int>(k.deltas.size())) << k.what;
        expect_angles(c.state, 0, 0, 0);
    }
}

TEST(LookState, Keys) {
    struct Case {
        int key;
        double pan, tilt, roll;
    };
    for (const Case& k : {Case{Qt::Key_Left, 5, 0, 0}, Case{Qt::Key_Right, -5, 0, 0}, Case{Qt::Key_Up, 0, 5, 0},
                          Case{Qt::Key_Down, 0, -5, 0}, Case{Qt::Key_Q, 0, 0, -5}, Case{Qt::Key_E, 0, 0, 5}}) {
        Counted c;
        EXPECT_TRUE(c.state.key(k.key));
        expect_angles(c.state, k.pan, k.tilt, k.roll);
        EXPECT_EQ(c.changes, 1);
    }
    for (int key : {int(Qt::Key_Space), int(Qt::Key_Escape), int(Qt::Key_A), int(Qt::Key_Return)}) {
        Counted c;
        EXPECT_FALSE(c.state.key(key));
        EXPECT_EQ(c.changes, 0);
    }
}

}  // namespace
}  // namespace kvr::ambisonics_window
