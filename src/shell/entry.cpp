#include "shell/entry.h"

#include <iostream>

#include "common/allocator_tuning.h"
#include "shell/logging_setup.h"
#include "shell/logging_setup_internal.h"

namespace kvr::shell {

void child_process_hook() {}

int program_main(const EntrySteps& steps) noexcept {
    allocator_tuning::settle_thresholds();
    try {
        child_process_hook();
        if (steps.check_display) {
            if (const std::optional<std::string> problem = steps.check_display()) {
                std::cerr << *problem << "\n" << std::flush;
                return 1;
            }
        }
        steps.set_up_module();
        return steps.run();
    } catch (...) {
        const std::exception_ptr first = std::current_exception();
        try {
            if (steps.report)
                steps.report("unhandled exception in main()", first, true);
            else
                logging_setup::report_crash("unhandled exception in main()", first, true);
        } catch (...) {
            try {
                std::cerr << logging_setup::format_traceback_(first)
                          << "\nDuring handling of the above exception, another exception occurred:\n\n"
                          << logging_setup::format_traceback_(std::current_exception()) << std::flush;
            } catch (...) {}
        }
        return 1;
    }
}

}  // namespace kvr::shell
