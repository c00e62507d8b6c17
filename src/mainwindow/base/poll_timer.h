#pragma once
// How a part schedules its short polls (a take's arming waits for its first audio block): a single-shot Qt timer
// on the window, or, in tests, a hand that runs each poll when the test says. GUI thread only.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace kvr::gui {

// Runs `poll` once after `delay_ms` on `context`'s thread (the caller's without one); not at all once a given
// `context` is gone.
using PollScheduler = std::function<void(int delay_ms, QObject* context, std::function<void()> poll)>;

// The scheduler of `seam`, or a single-shot Qt timer when it is empty.
inline void schedule_poll(const PollScheduler& seam, int delay_ms, QObject* context, std::function<void()> poll) {
    if (seam) {
        seam(delay_ms, context,
             [guard = QPointer<QObject>(context), bound = context != nullptr, poll = std::move(poll)] {
                 if (!bound || guard) poll();
             });
        return;
    }
    QTimer::singleShot(delay_ms, context, std::move(poll));
}

}  // namespace kvr::gui
