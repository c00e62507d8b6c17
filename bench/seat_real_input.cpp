#include "seat_real_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kvr::seat {

namespace {
constexpr unsigned int LEFT_BUTTON = 1;
constexpr unsigned int WHEEL_UP_BUTTON = 4;
constexpr unsigned int WHEEL_DOWN_BUTTON = 5;
}  // namespace

struct RealInput::Connection {
    Display* display;
};

std::unique_ptr<RealInput> RealInput::open(std::string* why) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        *why = "cannot open the X display for real input";
        return nullptr;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display);
        *why = "the X server has no XTest extension for real input";
        return nullptr;
    }
    return std::unique_ptr<RealInput>(new RealInput(std::make_unique<Connection>(Connection{display})));
}

RealInput::RealInput(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

RealInput::~RealInput() { XCloseDisplay(connection_->display); }

void RealInput::move(int x, int y) {
    XTestFakeMotionEvent(connection_->display, DefaultScreen(connection_->display), x, y, CurrentTime);
    sync();
}

void RealInput::click() { button(LEFT_BUTTON); }

void RealInput::wheel(bool up) { button(up ? WHEEL_UP_BUTTON : WHEEL_DOWN_BUTTON); }

void RealInput::button(unsigned int number) {
    XTestFakeButtonEvent(connection_->display, number, True, CurrentTime);
    XTestFakeButtonEvent(connection_->display, number, False, CurrentTime);
    sync();
}

void RealInput::sync() {
    XFlush(connection_->display);
    XSync(connection_->display, False);
}

std::optional<std::pair<int, int>> RealInput::root_position(unsigned long window) {
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(connection_->display, window, DefaultRootWindow(connection_->display), 0, 0, &x, &y,
                               &child))
        return {};
    return std::pair{x, y};
}

}  // namespace kvr::seat
