// KelvarinthVantrelInterface: main() of the GUI program. The shell's entry function sets up the main-window
// module, runs the GUI and ends the process with its exit status (1 after a crash report when a failure
// escapes).
#include "mainwindow/gui_module.h"
#include "mainwindow/run.h"
#include "shell/entry.h"

int main(int argc, char** argv) {
    return kvr::shell::program_main({
        .set_up_module = [] { kvr::gui::set_up_module(); },
        .run = [&] { return kvr::gui::run(argc, argv); },
        .report = {},
    });
}
