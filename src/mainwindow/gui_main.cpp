// KelvarinthVantrelInterface: main() of the GUI program. --help and --version are answered first (exit status 0,
// no window); then the shell's entry function checks for a display, sets up the main-window module, runs the GUI
// and ends the process with its exit status (1 without a display, and 1 after a crash report when a failure
// escapes).
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/gui_module.h"
#include "mainwindow/run.h"
#include "shell/display_check.h"
#include "shell/entry.h"

int main(int argc, char** argv) {
    // Answered before anything else: they need no display, no log and no kits.
    if (const std::optional<int> status = kvr::gui::answer_information_options(
            std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), std::cout))
        return *status;
    return kvr::shell::program_main({
        .set_up_module = [] { kvr::gui::set_up_module(); },
        .run = [&] { return kvr::gui::run(argc, argv); },
        .report = {},
        .check_display = kvr::display_check::display_problem,
    });
}
