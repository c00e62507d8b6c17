#pragma once
// Whether the GUI program can have a display, found out before the Qt application object exists: with no
// display the program says so in one translated line and exits 1 instead of letting Qt abort (a missing
// display is the machine's state, not a crash). Runs on the process's first thread, before anything else of
// the GUI; the translation reads the stored interface language from the settings file without an application.
#include <functional>
#include <optional>
#include <string>

namespace kvr::display_check {

// The environment the check reads; empty means unset.
struct DisplayEnvironment {
    std::string display;          // DISPLAY
    std::string wayland_display;  // WAYLAND_DISPLAY
    std::string qpa_platform;     // QT_QPA_PLATFORM
    std::string session_type;     // XDG_SESSION_TYPE
};

DisplayEnvironment environment();

// The stored interface language's text for `source` under `context`, read without an application object (the
// settings file's language, else the system's, and its catalogue), or `source` itself (English, or no
// catalogue). Never throws.
std::string stored_language_text(const char* context, const char* source);

enum class Problem { none, unset, cannot_connect };

// What stands in the way of a display: `unset` when DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are all
// empty (on systems whose displays are X11 or Wayland); `cannot_connect` when Qt would take the X11 platform
// (QT_QPA_PLATFORM empty or "xcb", and no Wayland session) and `x11_connects(display)` says the X server does
// not take a connection. Any other platform is left to Qt.
Problem find_problem(const DisplayEnvironment& env, const std::function<bool(const std::string&)>& x11_connects);

// Whether an X server takes a connection at `display` (through the X client library, loaded at run time; true
// when that library cannot be loaded, so Qt decides). The first connection taken stays open for the process's
// life, so that a server which resets when its last client leaves is not resetting when Qt connects.
bool x11_connects(const std::string& display);

// The one line (without its line end) for a problem, translated into the stored interface language:
// `unset` names the three variables, `cannot_connect` the display `name`; both name xvfb-run.
std::string message(Problem problem, const std::string& name);

// The entry's check: the line for this process's problem, or no value when a display may be had.
std::optional<std::string> display_problem();

}  // namespace kvr::display_check
