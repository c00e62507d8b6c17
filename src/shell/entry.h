#pragma once
// The GUI program's entry as a function, so the executable and the test driver share it: the child-process
// hook, the display check, the main-window module's set-up, `run`, and the failure handling that turns an escaping
// error into a crash report and exit status 1. Runs once, on the process's first thread.
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kvr::shell {

struct EntrySteps {
    // Step 2: the main-window module's one-time set-up (it loads the kit registry).
    std::function<void()> set_up_module;
    // Step 3: the GUI start; its result is the exit status.
    std::function<int()> run;
    // The crash report of an escaping failure (logging_setup::report_crash when empty).
    std::function<std::optional<std::filesystem::path>(const std::string& what, std::exception_ptr, bool fatal)> report;
    // Before step 2: the line that says no display can be had, or no value (display_check::display_problem).
    // With a line, it goes to standard error and the exit status is 1: no module set-up, no log, no crash
    // report. Empty: no check.
    std::function<std::optional<std::string>()> check_display;
};

// Step 1: the process-spawning facility's child check. The program starts no copies of itself, so there is
// nothing to recognise: it returns at once.
void child_process_hook();

// Fixes the malloc thresholds (allocator_tuning), runs steps 1 to 3 (with the display check between 1 and 2) and
// returns run's result. An error escaping any step is reported as "unhandled exception
// in main()" and gives 1; when the report itself fails, both tracebacks go to standard error.
int program_main(const EntrySteps& steps) noexcept;

}  // namespace kvr::shell
