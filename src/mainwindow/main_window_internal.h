#pragma once
// Tests' view of the window's own state: the settings it reads once at its start, set as a test needs them.
// GUI thread only.
#include "mainwindow/main_window.h"

namespace kvr::gui {

class MainWindowInternals {
public:
    static void set_dev_channel(MainWindow& window, bool on) { window.dev_channel_ = on; }
    static void set_auto_normalize(MainWindow& window, bool on) { window.auto_normalize_ = on; }
};

}  // namespace kvr::gui
