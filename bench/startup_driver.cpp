// The start-up bench's GUI program: the program's own entry (the same targets linked, as the program links
// them) with the bench's hook on the main window.
#include "mainwindow/gui_module.h"
#include "mainwindow/main_window.h"
#include "mainwindow/run.h"
#include "shell/display_check.h"
#include "shell/entry.h"
#include "video/video_stack.h"
#include "window_shown_hook.h"

int main(int argc, char** argv) {
    return kvr::shell::program_main({
        .set_up_module = [] { kvr::gui::set_up_module(); },
        .run =
            [&] {
                kvr::gui::RunServices services = kvr::gui::default_run_services();
                services.make_main_window = [](kvr::gui::MainWindowContext context) {
                    auto window = std::make_unique<kvr::gui::MainWindow>(std::move(context));
                    new kvr::bench::ShownHook(window.get(), [] { return kvr::video::is_loaded() ? 1 : 0; });
                    return window;
                };
                return kvr::gui::run(argc, argv, services);
            },
        .report = {},
        .check_display = kvr::display_check::display_problem,
    });
}
