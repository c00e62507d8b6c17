#pragma once
// Pumps the GUI thread's events until a condition holds or a generous deadline passes; never a fixed sleep.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <chrono>

namespace kvr::test {

// True when `condition` held before `timeout`.
template <class Condition>
bool pump_until(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::yieldCurrentThread();
    }
    return true;
}

}  // namespace kvr::test
