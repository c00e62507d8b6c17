// The main window's menu bar and the actions that show information or hand a file to the desktop.
// Not built yet: the menu bar issue fills these in place.
#include "mainwindow/main_window.h"

namespace kvr::gui {

void MainWindow::_build_menubar() {}
void MainWindow::_retranslate_menubar() {}
void MainWindow::_on_view_settings_clicked() {}

}  // namespace kvr::gui
