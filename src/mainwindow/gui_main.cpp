// KelvarinthVantrelInterface: main() of the GUI program. The shell's entry function checks for a display, sets
// up the main-window module, runs the GUI and ends the process with its exit status (1 without a display, and
// 1 after a crash report when a failure escapes).
#include "mainwindow/gui_module.h"
#include "mainwindow/run.h"
#include "shell/display_check.h"
#include "shell/entry.h"

int main(int argc, char** argv) {
    return kvr::shell::program_main({
        .set_up_module = [] { kvr::gui::set_up_module(); },
        .run = [&] { return kvr::gui::run(argc, argv); },
        .report = {},
        .check_display = kvr::display_check::display_problem,
    });
}
