#include "views/plot/frame_pacer.h"

#include <QCoreApplication>

#include <algorithm>

#include "common/failure_hooks.h"

namespace kvr::views {

FramePacer& FramePacer::instance() {
    static QPointer<FramePacer> pacer;  // GUI thread only; goes with the application
    if (!pacer) pacer = new FramePacer(QCoreApplication::instance());
    return *pacer;
}

FramePacer::FramePacer(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { _frame(); });
}

void FramePacer::request(QObject* plot, std::function<void()> redraw) {
    if (plot == nullptr || waiting(plot)) return;
    waiting_.push_back({plot, std::move(redraw)});
    _schedule();
}

bool FramePacer::waiting(const QObject* plot) const {
    return std::any_of(waiting_.begin(), waiting_.end(), [plot](const Waiting& w) { return w.plot == plot; });
}

void FramePacer::_schedule() {
    if (timer_.isActive() || waiting_.empty()) return;
    const qint64 frame_ms = FRAME.count();
    const qint64 since = since_frame_.isValid() ? since_frame_.elapsed() : frame_ms;
    timer_.start(static_cast<int>(std::max<qint64>(0, frame_ms - since)));
}

void FramePacer::_frame() {
    since_frame_.start();
    std::vector<Waiting> due;
    due.swap(waiting_);  // a plot that asks again while redrawn waits for the next frame
    std::size_t next = 0;
    while (next < due.size()) {
        Waiting& w = due[next++];
        if (!w.plot) continue;
        try {
            w.redraw();
        } catch (...) {
            failure_hooks::report_unraisable("Exception in a plot's redraw", "FramePacer::_frame");
        }
        if (since_frame_.elapsed() >= FRAME_BUDGET.count()) break;
    }
    // What the budget left waits first; a plot that asked again meanwhile keeps its one place.
    std::vector<Waiting> later(std::make_move_iterator(due.begin() + static_cast<std::ptrdiff_t>(next)),
                               std::make_move_iterator(due.end()));
    for (Waiting& w : waiting_)
        if (std::none_of(later.begin(), later.end(), [&](const Waiting& l) { return l.plot == w.plot; }))
            later.push_back(std::move(w));
    std::erase_if(later, [](const Waiting& w) { return !w.plot; });
    waiting_ = std::move(later);
    _schedule();
}

}  // namespace kvr::views
