// Transcription runs of the Transcription window on the GUI thread: Update (which cancels while a run is in
// flight), cancel, the drain of the run queue with stale runs' messages dropped, the progress line, closing.
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <exception>
#include <system_error>

#include "common/diagnostics.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/qstr.h"

#include "common/qt_text/placeholders.h"
#include "transcription/definitions.h"
#include "transcription/speech_engine.h"
#include "views/transcription_window/transcript_row_internal.h"
#include "views/transcription_window/transcription_window.h"
#include "views/transcription_window/window_support_internal.h"

namespace kvr::views {

namespace {

namespace tx = kvr::transcription;
namespace msg = run_message;
using transcription_window_support::fixed;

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

// What the window says of a run whose model could not be loaded, by the failure's kind: a build without the speech
// engine, a models folder that could not be made, a model the engine could not load; the failure's words go to
// the log.
QString load_failure_text(const std::exception_ptr& error, const std::string& model) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const tx::TranscriptionError& e) {
        try {
            std::rethrow_if_nested(e);
        } catch (const tx::EngineMissingError&) {
            return Text::tr(
                "Transcription needs the speech engine (CTranslate2 with Whisper models), which this "
                "build does not include.");
        } catch (const std::system_error& cause) {
            return placeholders::fill(Text::tr("The speech models folder could not be made: {error}."),
                                      {{"error", failure_reason::clause(cause)}});
        } catch (...) {}
        return placeholders::fill(Text::tr("Could not load the {model} speech model (the log has the details)."),
                                  {{"model", qstr(model)}});
    } catch (...) {  // any other kind: its clause below
    }
    return placeholders::fill(Text::tr("The speech model could not be loaded: {error}."),
                              {{"error", failure_reason::clause(error)}});
}

// What a track's row says when it could not be transcribed, by the failure's kind.
QString track_failure_text(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const tx::TranscriptionError&) {
        return Text::tr("transcription failed (the log has the details)");
    } catch (...) {}
    return placeholders::fill(Text::tr("transcription failed: {error}"), {{"error", failure_reason::clause(error)}});
}

}  // namespace

void TranscriptionWindow::on_update() {
    if (run_) {
        cancel_run();
        return;
    }
    clear_failure();
    refresh_carried_reference();
    std::vector<tx::TrackAudio> tracks = safe_tracks();
    sync_rows(tracks);
    if (tracks.empty()) {
        progress_label_->clear();
        fail(Text::tr("This recording has no tracks to transcribe."));
        return;
    }
    std::vector<int> todo = pending_indices(tracks);
    if (todo.empty()) {
        progress_label_->clear();
        return;
    }
    ++run_seq_;
    run_ = std::make_shared<TranscriptionRun>(run_seq_, model_, effective_language());
    progress_prefix_ = Text::tr("starting\u2026");
    progress_detail_.clear();
    run_started_ = monotonic_();
    last_elapsed_ = -1;
    update_btn_->setText(Text::tr("Cancel"));
    model_combo_->setEnabled(false);
    language_combo_->setEnabled(false);
    // The worker gets its own shares of the run, the track snapshot and the queue, never the window.
    auto snapshot = std::make_shared<const std::vector<tx::TrackAudio>>(std::move(tracks));
    std::optional<WorkerHandle> previous = worker_;
    worker_ = transcription_workers::start(
        [run = run_] { run->cancel.store(true); },
        [run = run_, snapshot, todo = std::move(todo), previous, queue = queue_]() mutable {
            _run_worker(std::move(run), std::move(snapshot), std::move(todo), std::move(previous), std::move(queue));
        });
}

void TranscriptionWindow::cancel_run() {
    if (!run_) return;
    run_->cancel.store(true);
    run_.reset();
    end_run_ui();
    for (int idx : has_audio_)
        if (rows_.count(idx) && !transcript_of(idx)) show_known_or_pending(idx);
}

void TranscriptionWindow::end_run_ui() {
    progress_prefix_.clear();
    progress_detail_.clear();
    progress_label_->clear();
    update_btn_->setText(Text::tr("Update"));
    update_btn_->setEnabled(true);
    model_combo_->setEnabled(true);
    sync_language_combo();
}

void TranscriptionWindow::drain() {
    adopt_scores();
    while (std::optional<RunMessage> message = queue_->try_pop()) {
        if (!run_ || run_id_of(*message) != run_->id) continue;  // a cancelled or replaced run
        const std::shared_ptr<TranscriptionRun> run = run_;
        const auto row_of = [this](int idx) -> TranscriptRow* {
            const auto it = rows_.find(idx);
            return it == rows_.end() ? nullptr : it->second;
        };
        std::visit(
            Overloaded{
                [&](const msg::Loading&) {
                    progress_prefix_ = Text::tr("loading the speech model\u2026");
                    progress_label_->setText(progress_prefix_);
                },
                [&](const msg::Progress& m) {
                    progress_detail_.clear();
                    progress_prefix_ = placeholders::fill(
                        Text::tr("transcribing {idx}/{total}: {name}"),
                        {{"idx", QString::number(m.n)}, {"total", QString::number(m.total)}, {"name", qstr(m.label)}});
                    progress_label_->setText(progress_prefix_);
                    if (TranscriptRow* row = row_of(m.idx)) row->set_muted(Text::tr("transcribing\u2026"));
                },
                [&](const msg::Within& m) {
                    progress_detail_ =
                        placeholders::fill(Text::tr("{done:.0f} s of {total:.0f} s"),
                                           {{"done:.0f", fixed(m.done, 0)}, {"total:.0f", fixed(m.total, 0)}});
                },
                [&](const msg::Fail& m) { fail(load_failure_text(m.error, run->model), m.message); },
                [&](const msg::Text& m) {
                    TranscriptRow* row = row_of(m.idx);
                    if (!row) return;
                    if (!m.text.empty()) {
                        set_transcript_entry(m.idx, m.text);
                        row->set_transcript(qstr(m.text));
                        if (m.identity) by_identity_[identity_key(run->model, run->language, *m.identity)] = m.text;
                    } else {
                        row->set_muted(Text::tr("(no speech recognised)"));
                    }
                    rescore();
                },
                [&](const msg::Note& m) {
                    diagnostic("[transcribe] track " + std::to_string(m.idx) + " not transcribed: " + m.note);
                    if (TranscriptRow* row = row_of(m.idx)) row->set_muted(track_failure_text(m.error));
                },
                [&](const msg::Done&) {
                    run_.reset();
                    end_run_ui();
                    refresh_model_icons();
                },
            },
            *message);
    }
    tick_progress();
}

void TranscriptionWindow::tick_progress() {
    if (!run_) return;
    const long long elapsed = static_cast<long long>(std::floor(std::max(0.0, monotonic_() - run_started_)));
    if (elapsed == last_elapsed_) return;
    last_elapsed_ = elapsed;
    QStringList parts;
    if (!progress_prefix_.isEmpty()) parts << progress_prefix_;
    if (!progress_detail_.isEmpty()) parts << progress_detail_;
    parts << placeholders::fill(Text::tr("{sec} s elapsed"), {{"sec", QString::number(elapsed)}});
    progress_label_->setText(parts.join(QStringLiteral("   ")));
}

void TranscriptionWindow::close_programmatically() {
    transcription_window_support::guarded("close_programmatically", [this] {
        cancel_run();
        if (worker_ && worker_->alive()) worker_->wait_for(std::chrono::duration<double>(CLOSE_WAIT_S));
    });
    close();
}

void TranscriptionWindow::closeEvent(QCloseEvent* event) {
    transcription_window_support::guarded("closeEvent", [this] {
        cancel_run();
        timer_->stop();
        rescore_timer_->stop();
    });
    QDialog::closeEvent(event);
}

}  // namespace kvr::views
