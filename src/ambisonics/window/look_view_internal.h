#pragma once
// The look view of the Ambisonics window: a 3-D window that stands at one point and only turns (pan about the
// room's vertical, tilt about its own horizontal, roll about its line of sight) and zooms. Its turning state
// lives in LookState, a plain class the tests drive without GL; LookView feeds it the window's events, through
// an event filter on a Qt 3D window of its own (a class of ours derived from Qt 3D's would refer to Qt 3D's data,
// its type information, which the GUI program, linking Qt 3D on first use, must not).
// Signs: pan left, tilt up and roll right are positive; turn amounts are radians, read-outs degrees.
// GUI thread only. The callbacks are called synchronously, after the new state is stored.
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuaternion>
#include <QVector3D>

#include <Qt3DExtras/Qt3DWindow>

#include <array>
#include <functional>
#include <optional>

class QEvent;
class QKeyEvent;

namespace kvr::ambisonics_window {

inline constexpr double FOV_DEFAULT = 70.0;
inline constexpr std::array<double, 2> FOV_RANGE{30.0, 95.0};
inline const double DRAG_RAD_PER_PX = 0.25 * M_PI / 180.0;

class LookState {
public:
    inline static const QVector3D UP_AXIS{0, 1, 0};
    inline static const QVector3D RIGHT_AXIS{1, 0, 0};
    inline static const QVector3D SIGHT_AXIS{0, 0, -1};

    explicit LookState(std::function<void()> on_change);

    // Turns by the amounts (radians), normalises and calls the change callback once.
    void turn(double pan = 0.0, double tilt = 0.0, double roll = 0.0);
    // Back to rest (identity, FOV_DEFAULT); one change callback; the drag is left alone.
    void reset();
    // (front, left, up) of the view in scene coordinates.
    std::array<QVector3D, 3> axes() const;
    // (pan, tilt, roll) in degrees.
    std::array<double, 3> angles() const;

    // What the window does with its cursor after an event.
    enum class Cursor { keep, closed_hand, restore };
    Cursor press(Qt::MouseButton button, QPointF position);
    void move(QPointF position);
    Cursor release(Qt::MouseButton button);
    void double_click(Qt::MouseButton button);
    // `angle_delta_y`: the vertical component of the wheel's angle delta.
    void wheel(double angle_delta_y);
    // Turns for the six view keys and returns true; false for any other key (the owner's key callback's).
    bool key(int key);

    QQuaternion orientation;
    double fov = FOV_DEFAULT;
    std::optional<QPointF> drag_;
    std::optional<Qt::MouseButton> drag_button_;

private:
    std::function<void()> on_change_;
};

class LookView : public QObject {
public:
    // Makes the 3-D window, a child of it: a container widget may take the window over (createWindowContainer),
    // and the view goes with it; a view destroyed first destroys its window.
    LookView(std::function<void()> on_change, std::function<void(QKeyEvent*)> on_key);
    ~LookView() override;
    LookView(const LookView&) = delete;
    LookView& operator=(const LookView&) = delete;

    Qt3DExtras::Qt3DWindow* window() const { return window_; }

    void turn(double pan = 0.0, double tilt = 0.0, double roll = 0.0) { state.turn(pan, tilt, roll); }
    void reset() { state.reset(); }
    std::array<QVector3D, 3> axes() const { return state.axes(); }
    std::array<double, 3> angles() const { return state.angles(); }
    double fov() const { return state.fov; }
    const QQuaternion& orientation() const { return state.orientation; }

    LookState state;

protected:
    // The window's mouse, wheel and key events: each taken here, none handed on to the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply_cursor(LookState::Cursor cursor);
    QPointer<Qt3DExtras::Qt3DWindow> window_;
    std::function<void(QKeyEvent*)> on_key_;
};

}  // namespace kvr::ambisonics_window
