#include "ambisonics/window/look_view_internal.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>

namespace kvr::ambisonics_window {

namespace {
QQuaternion rotation(const QVector3D& axis, double radians) {
    return QQuaternion::fromAxisAndAngle(axis, static_cast<float>(qRadiansToDegrees(radians)));
}
}  // namespace

LookState::LookState(std::function<void()> on_change) : on_change_(std::move(on_change)) {}

void LookState::turn(double pan, double tilt, double roll) {
    QQuaternion o = orientation;
    if (pan != 0.0) o = rotation(UP_AXIS, pan) * o;
    if (tilt != 0.0) o = o * rotation(RIGHT_AXIS, tilt);
    if (roll != 0.0) o = o * rotation(SIGHT_AXIS, roll);
    orientation = o.normalized();
    if (on_change_) on_change_();
}

void LookState::reset() {
    orientation = QQuaternion();
    fov = FOV_DEFAULT;
    if (on_change_) on_change_();
}

std::array<QVector3D, 3> LookState::axes() const {
    return {orientation.rotatedVector(QVector3D(0, 0, -1)), orientation.rotatedVector(QVector3D(-1, 0, 0)),
            orientation.rotatedVector(UP_AXIS)};
}

std::array<double, 3> LookState::angles() const {
    const QVector3D e = orientation.toEulerAngles();
    return {e.y(), e.x(), -e.z()};
}

LookState::Cursor LookState::press(Qt::MouseButton button, QPointF position) {
    if (button != Qt::LeftButton && button != Qt::RightButton) return Cursor::keep;
    drag_ = position;
    drag_button_ = button;
    return Cursor::closed_hand;
}

void LookState::move(QPointF position) {
    if (!drag_) return;
    const QPointF d = position - *drag_;
    drag_ = position;
    if (drag_button_ == Qt::RightButton)
        turn(0.0, 0.0, -d.x() * DRAG_RAD_PER_PX);
    else
        turn(d.x() * DRAG_RAD_PER_PX, d.y() * DRAG_RAD_PER_PX);
}

LookState::Cursor LookState::release(Qt::MouseButton button) {
    if (!drag_button_ || button != *drag_button_) return Cursor::keep;
    drag_.reset();
    drag_button_.reset();
    return Cursor::restore;
}

void LookState::double_click(Qt::MouseButton button) {
    if (button == Qt::LeftButton) reset();
}

void LookState::wheel(double angle_delta_y) {
    const double steps = angle_delta_y / 120.0;
    fov = std::max(FOV_RANGE[0], std::min(FOV_RANGE[1], fov - 5.0 * steps));
    if (on_change_) on_change_();
}

bool LookState::key(int key) {
    const double step = qDegreesToRadians(5.0);
    switch (key) {
        case Qt::Key_Left: turn(step); return true;
        case Qt::Key_Right: turn(-step); return true;
        case Qt::Key_Up: turn(0.0, step); return true;
        case Qt::Key_Down: turn(0.0, -step); return true;
        case Qt::Key_Q: turn(0.0, 0.0, -step); return true;
        case Qt::Key_E: turn(0.0, 0.0, step); return true;
        default: return false;
    }
}

LookView::LookView(std::function<void()> on_change, std::function<void(QKeyEvent*)> on_key)
    : state(std::move(on_change)), window_(new Qt3DExtras::Qt3DWindow()), on_key_(std::move(on_key)) {
    setParent(window_);
    window_->installEventFilter(this);
}

LookView::~LookView() {
    // A window being destroyed has already cleared window_; it destroys its children, this view among them.
    if (window_) {
        setParent(nullptr);
        delete window_.data();
    }
}

void LookView::apply_cursor(LookState::Cursor cursor) {
    if (cursor == LookState::Cursor::closed_hand) window_->setCursor(Qt::ClosedHandCursor);
    if (cursor == LookState::Cursor::restore) window_->unsetCursor();
}

// The handlers never hand events on to the window. A failure inside a callback is the owner's to catch.
bool LookView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            apply_cursor(state.press(mouse->button(), mouse->position()));
            break;
        }
        case QEvent::MouseMove: state.move(static_cast<QMouseEvent*>(event)->position()); break;
        case QEvent::MouseButtonRelease: apply_cursor(state.release(static_cast<QMouseEvent*>(event)->button())); break;
        case QEvent::MouseButtonDblClick: state.double_click(static_cast<QMouseEvent*>(event)->button()); break;
        case QEvent::Wheel: state.wheel(static_cast<QWheelEvent*>(event)->angleDelta().y()); break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!state.key(key->key()) && on_key_) on_key_(key);
            break;
        }
        default: return false;
    }
    event->accept();
    return true;
}

}  // namespace kvr::ambisonics_window
