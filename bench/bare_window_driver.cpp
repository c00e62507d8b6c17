// The start-up bench's peer: a bare Qt Widgets window (an empty QWidget of the main window's default size),
// shown the way the GUI program shows its window, with the bench's hook.
#include <QApplication>
#include <QWidget>

#include "window_shown_hook.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1500, 800);
    new kvr::bench::ShownHook(&window, {});
    window.show();
    return app.exec();
}
