// Transcription runs of the Transcription window: Update, cancel, the drain of the run queue and the progress
// line, closing.
#include <QCloseEvent>
#include <QTimer>

#include "views/transcription_window/transcription_window.h"

namespace kvr::views {

// Not built yet: runs come with the transcription runs of this window.
void TranscriptionWindow::_on_update() {}
void TranscriptionWindow::_cancel_run() {}
void TranscriptionWindow::_end_run_ui() {}
void TranscriptionWindow::_drain() {}
void TranscriptionWindow::_tick_progress() {}
void TranscriptionWindow::close_programmatically() { close(); }
void TranscriptionWindow::closeEvent(QCloseEvent* event) {
    _cancel_run();
    _timer->stop();
    _rescore_timer->stop();
    QDialog::closeEvent(event);
}

int run_id_of(const RunMessage& message) {
    return std::visit([](const auto& m) { return m.run_id; }, message);
}
void RunQueue::push(RunMessage message) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(message));
}
std::optional<RunMessage> RunQueue::try_pop() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    RunMessage message = std::move(items_.front());
    items_.pop_front();
    return message;
}
bool _WorkerHandle::alive() const { return false; }
bool _WorkerHandle::wait_for(std::chrono::duration<double>) const { return true; }
void _WorkerHandle::wait() const {}
namespace transcription_workers {
std::size_t shutdown(std::chrono::duration<double>) { return 0; }
std::size_t registered() { return 0; }
}  // namespace transcription_workers

}  // namespace kvr::views
