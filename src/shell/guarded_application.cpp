#include "shell/guarded_application.h"

#include "common/cpu_state.h"
#include "shell/logging_setup.h"

namespace kvr::shell {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    cpu_state::clear_upper_vector_state();  // Qt's own code (its string hash) leaves it dirty between events
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        try {
            logging_setup::report_crash("unhandled exception", std::current_exception(), true);
        } catch (...) {}
        return false;
    }
}

}  // namespace kvr::shell
