#pragma once
// The GUI program's application object: a QApplication whose event delivery reports a failure that escapes a
// slot or an event handler as "unhandled exception" (a crash report) and lets the program go on, and starts
// each delivery with the AVX upper state cleared (common/cpu_state.h).
// Made once by `run` on the GUI thread.
#include <QApplication>

namespace kvr::shell {

class GuardedApplication final : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kvr::shell
