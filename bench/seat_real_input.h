#pragma once
// The seat driver's pointer as a user's mouse: moves, button 1 presses and releases and wheel notches made by the
// X server itself (the XTest extension) on a display connection of the driver's own, so that the program reads
// them from the server through its platform plugin as it reads a mouse's. Kept apart from the Qt code, since
// Xlib's headers define names Qt uses (Expose, None, Bool). GUI thread only; the connection closes with the object.
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kvr::seat {

class RealInput {
public:
    // The display $DISPLAY names, with XTest; null and `why` set when it cannot be opened or lacks XTest.
    static std::unique_ptr<RealInput> open(std::string* why);
    ~RealInput();
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    // The pointer to (x, y) of the root window, in pixels.
    void move(int x, int y);
    // Button 1 pressed and released where the pointer is.
    void click();
    // One notch of the wheel, away from the user (up) or towards them.
    void wheel(bool up);
    // The top-left of the X window `window` on the root window; empty when the server does not know it.
    std::optional<std::pair<int, int>> root_position(unsigned long window);

private:
    struct Connection;  // the Xlib display connection, known only where Xlib's headers are
    explicit RealInput(std::unique_ptr<Connection> connection);
    void button(unsigned int number);
    // Until the server has made every event asked for.
    void sync();

    std::unique_ptr<Connection> connection_;
};

}  // namespace kvr::seat
