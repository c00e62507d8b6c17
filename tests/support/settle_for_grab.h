#pragma once
// Settling the GUI thread before a screenshot or a check of what it shows: its events delivered until a pass
// finds nothing left (posted layouts, resizes and repaints, due timers, queued calls), and, before a grab, the
// widget's window exposed. A condition, not a fixed sleep: it ends as soon as the thread is idle. What workers
// will post later (renders, captured blocks) is a condition of its own: wait for it first (test::pump_until).
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <chrono>

namespace kvr::test {

// True when a pass over the calling thread's events delivered nothing before `timeout`.
inline bool pump_until_idle(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents)) return true;
    }
    return false;
}

// True when `widget`'s window is exposed and the thread idle before `timeout`; then a grab of it shows what a
// user sees.
inline bool settle_for_grab(QWidget& widget, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    QDeadlineTimer deadline(timeout);
    QWidget* window = widget.window();
    if (!QTest::qWaitForWindowExposed(window, static_cast<int>(deadline.remainingTime()))) return false;
    return pump_until_idle(std::chrono::milliseconds(deadline.remainingTime()));
}

}  // namespace kvr::test
