// Transcription runs of the Transcription window on the GUI thread: Update (which cancels while a run is in
// flight), cancel, the drain of the run queue with stale runs' messages dropped, the progress line, closing.
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>

#include "common/qt_text/placeholders.h"
#include "views/transcription_window/transcript_row_internal.h"
#include "views/transcription_window/transcription_window.h"
#include "views/transcription_window/window_support_internal.h"

namespace kvr::views {

namespace {

namespace tx = kvr::transcription;
namespace msg = run_message;
using transcription_window_support::fixed;
using transcription_window_support::qs;

struct Text {
    Q_DECLARE_TR_FUNCTIONS(TranscriptionWindow)
};

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// How long close_programmatically waits for a worker still decoding.
constexpr double CLOSE_WAIT_S = 2.0;

}  // namespace

void TranscriptionWindow::_on_update() {
    if (_run) {
        _cancel_run();
        return;
    }
    _clear_failure();
    _refresh_carried_reference();
    std::vector<tx::TrackAudio> tracks = _safe_tracks();
    _sync_rows(tracks);
    if (tracks.empty()) {
        _progress_label->clear();
        _fail(Text::tr("This recording has no tracks to transcribe."));
        return;
    }
    std::vector<int> todo = _pending_indices(tracks);
    if (todo.empty()) {
        _progress_label->clear();
        return;
    }
    ++_run_seq;
    _run = std::make_shared<TranscriptionRun>(_run_seq, _model, _effective_language());
    _progress_prefix = Text::tr("starting\u2026");
    _progress_detail.clear();
    _run_started = _monotonic();
    _last_elapsed = -1;
    _update_btn->setText(Text::tr("Cancel"));
    _model_combo->setEnabled(false);
    _language_combo->setEnabled(false);
    // The worker gets its own shares of the run, the track snapshot and the queue, never the window.
    auto snapshot = std::make_shared<const std::vector<tx::TrackAudio>>(std::move(tracks));
    std::optional<WorkerHandle> previous = _worker;
    _worker = transcription_workers::start(
        [run = _run] { run->cancel.store(true); },
        [run = _run, snapshot, todo = std::move(todo), previous, queue = _queue]() mutable {
            _run_worker(std::move(run), std::move(snapshot), std::move(todo), std::move(previous), std::move(queue));
        });
}

void TranscriptionWindow::_cancel_run() {
    if (!_run) return;
    _run->cancel.store(true);
    _run.reset();
    _end_run_ui();
    for (int idx : _has_audio)
        if (_rows.count(idx) && !_transcript_of(idx)) _show_known_or_pending(idx);
}

void TranscriptionWindow::_end_run_ui() {
    _progress_prefix.clear();
    _progress_detail.clear();
    _progress_label->clear();
    _update_btn->setText(Text::tr("Update"));
    _update_btn->setEnabled(true);
    _model_combo->setEnabled(true);
    _sync_language_combo();
}

void TranscriptionWindow::_drain() {
    _adopt_scores();
    while (std::optional<RunMessage> message = _queue->try_pop()) {
        if (!_run || run_id_of(*message) != _run->id) continue;  // a cancelled or replaced run
        const std::shared_ptr<TranscriptionRun> run = _run;
        const auto row_of = [this](int idx) -> TranscriptRow* {
            const auto it = _rows.find(idx);
            return it == _rows.end() ? nullptr : it->second;
        };
        std::visit(
            Overloaded{
                [&](const msg::Loading&) {
                    _progress_prefix = Text::tr("loading the speech model\u2026");
                    _progress_label->setText(_progress_prefix);
                },
                [&](const msg::Progress& m) {
                    _progress_detail.clear();
                    _progress_prefix = placeholders::fill(
                        Text::tr("transcribing {idx}/{total}: {name}"),
                        {{"idx", QString::number(m.n)}, {"total", QString::number(m.total)}, {"name", qs(m.label)}});
                    _progress_label->setText(_progress_prefix);
                    if (TranscriptRow* row = row_of(m.idx)) row->set_muted(Text::tr("transcribing\u2026"));
                },
                [&](const msg::Within& m) {
                    _progress_detail =
                        placeholders::fill(Text::tr("{done:.0f} s of {total:.0f} s"),
                                           {{"done:.0f", fixed(m.done, 0)}, {"total:.0f", fixed(m.total, 0)}});
                },
                [&](const msg::Fail& m) { _fail(qs(m.message)); },
                [&](const msg::Text& m) {
                    TranscriptRow* row = row_of(m.idx);
                    if (!row) return;
                    if (!m.text.empty()) {
                        _set_transcript_entry(m.idx, m.text);
                        row->set_transcript(qs(m.text));
                        if (m.identity) _by_identity[_identity_key(run->model, run->language, *m.identity)] = m.text;
                    } else {
                        row->set_muted(Text::tr("(no speech recognised)"));
                    }
                    _rescore();
                },
                [&](const msg::Note& m) {
                    if (TranscriptRow* row = row_of(m.idx)) row->set_muted(qs(m.note));
                },
                [&](const msg::Done&) {
                    _run.reset();
                    _end_run_ui();
                    _refresh_model_icons();
                },
            },
            *message);
    }
    _tick_progress();
}

void TranscriptionWindow::_tick_progress() {
    if (!_run) return;
    const long long elapsed = static_cast<long long>(std::floor(std::max(0.0, _monotonic() - _run_started)));
    if (elapsed == _last_elapsed) return;
    _last_elapsed = elapsed;
    QStringList parts;
    if (!_progress_prefix.isEmpty()) parts << _progress_prefix;
    if (!_progress_detail.isEmpty()) parts << _progress_detail;
    parts << placeholders::fill(Text::tr("{sec} s elapsed"), {{"sec", QString::number(elapsed)}});
    _progress_label->setText(parts.join(QStringLiteral("   ")));
}

void TranscriptionWindow::close_programmatically() {
    transcription_window_support::guarded("close_programmatically", [this] {
        _cancel_run();
        if (_worker && _worker->alive()) _worker->wait_for(std::chrono::duration<double>(CLOSE_WAIT_S));
    });
    close();
}

void TranscriptionWindow::closeEvent(QCloseEvent* event) {
    transcription_window_support::guarded("closeEvent", [this] {
        _cancel_run();
        _timer->stop();
        _rescore_timer->stop();
    });
    QDialog::closeEvent(event);
}

}  // namespace kvr::views
