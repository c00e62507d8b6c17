// The DoA camera window's sessions: show, hide and close, the start and teardown of the audio path, the camera
// overlay poll, the stall recovery and the watchdog.
#include "doa/doa_engine.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include "common/diagnostics.h"
#include "common/failure_hooks.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "views/base/audio_error_text.h"
#include "views/doa_camera/doa_camera_live.h"
#include "views/doa_camera/doa_camera_window.h"

namespace kvr::views {

void report_slot_failure(const char* where) noexcept {
    failure_hooks::report_unraisable("Exception in a DoA camera window handler", where);
}

DoaCameraWindow::~DoaCameraWindow() {
    try {
        showing_ = false;
        if (broker_handle_ && input_broker_) input_broker_->unsubscribe(broker_handle_);
        broker_handle_.reset();
        worker_thread_.reset();  // stop requested and joined
        stale_workers_.clear();
        _close_doa();
        summary_threads_.clear();  // joined
    } catch (...) {
        report_slot_failure("DoaCameraWindow.~DoaCameraWindow");
    }
}

int DoaCameraWindow::_timer_ms(double ms) const { return static_cast<int>(ms * seams_.timer_scale); }

void DoaCameraWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    try {
        if (showing_) {
            canvas->start_paint_only();
            return;
        }
        show_t0_ = _now();
        first_chunk_logged_ = false;
        first_track_logged_ = false;
        live_->show_t0.store(show_t0_);
        live_->first_chunk_logged.store(false);
        live_->first_track_logged.store(false);
        canvas->reset_first_frame_probe();
        diag_ = std::make_shared<DoaSessionDiag>();
        live_->set_diag(diag_);
        summary_logged_ = false;
        reheal_count_ = 0;
        diagnostic("[doa-cam] showEvent: starting");
        showing_ = true;
        QTimer::singleShot(_timer_ms(static_cast<int>(WATCHDOG_S * 1000)), this, [this] { _doa_watchdog(); });
        QTimer::singleShot(_timer_ms(1000), this, [this] { _doa_selfheal_check(); });
        canvas->set_error_text(std::nullopt);
        fault_timer_->start();
        canvas->start_paint_only();
        if (!qEnvironmentVariable("KVR_DOA_NO_CAMERA").trimmed().isEmpty()) {
            diagnostic("[doa-cam] KVR_DOA_NO_CAMERA set -- skipping camera (black canvas + dot only)");
            if (!_record_start(_start())) canvas->stop();
            return;
        }
        prewarm_camera_cache(camera_vid_pid_);
        _refresh_camera_list();
        if (!_record_start(_start())) {
            canvas->stop();
            return;
        }
        canvas->set_status_text(tr("Starting Camera\u2026"));
        canvas->open_camera_async();
        _clear_status_when_streaming();
    } catch (...) {
        report_slot_failure("DoaCameraWindow.showEvent");
    }
}

void DoaCameraWindow::_clear_status_when_streaming(std::optional<double> deadline) {
    try {
        const double end = deadline ? *deadline : _now() + CAMERA_OPEN_WAIT_MAX_S;
        if (canvas->first_frame_ready() || _now() >= end) {
            canvas->set_status_text(std::nullopt);
            return;
        }
        QTimer::singleShot(_timer_ms(150), this, [this, end] { _clear_status_when_streaming(end); });
    } catch (...) {
        report_slot_failure("DoaCameraWindow._clear_status_when_streaming");
    }
}

bool DoaCameraWindow::_start() {
    const DoaTrackerFactory factory = seams_.tracker_factory ? seams_.tracker_factory : ferrant_tracker_factory();
    try {
        engine_ = factory(vad_, effective_spec());
        live_->set_engine(engine_);
    } catch (const std::exception& e) {
        diagnostic("[doa-cam] DoA engine init failed: " + failure_text(e));
        status_label_->setText(
            placeholders::fill(tr("DoA engine init failed: {err}"), {{"err", failure_reason::clause(e)}}));
        status_label_->show();
        engine_.reset();
        live_->set_engine(nullptr);
        return false;
    }
    if (!input_broker_) {
        status_label_->setText(tr("Kelvarinth Raw not detected."));
        status_label_->show();
        _close_doa();
        return false;
    }
    std::optional<QString> last_err;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool retry = false;
        try {
            std::optional<int> index;
            try {
                index = device_provider_ ? device_provider_().first : std::nullopt;
            } catch (const std::exception& e) {  // a throwing provider is a failed attempt with its error
                throw std::runtime_error(e.what());
            }
            if (!index) {
                last_err = tr("Kelvarinth Raw not detected.");
                retry = true;
            } else {
                if (broker_handle_) {
                    diagnostic("[doa-cam] releasing a still-open broker subscription before re-subscribing");
                    try {
                        input_broker_->unsubscribe(broker_handle_);
                    } catch (...) {}
                    broker_handle_.reset();
                }
                std::shared_ptr<DoaLiveState> live = live_;
                broker_handle_ = input_broker_->subscribe(
                    audio::make_subscriber([live](const audio::CaptureBlock& b, std::string_view dtype) {
                        on_broker_chunk(*live, b, dtype);
                    }),
                    *index, input_channels_, SAMPLE_RATE);
                last_err.reset();
                break;
            }
        } catch (const std::exception& e) {
            // The stream's own words go to the log; the window says what the audio layer's kind of failure means.
            const std::string failure = failure_text(e);
            diagnostic("[doa-cam] mic stream failed: " + failure);
            last_err =
                views::audio_error_code(failure) ? views::audio_error_sentence(failure) : failure_reason::clause(e);
            retry = true;
        }
        if (!retry || attempt == 1 || !rescan_callback_) break;
        try {
            rescan_callback_();
        } catch (...) {}
    }
    if (last_err) {
        status_label_->setText(placeholders::fill(tr("Mic stream failed: {err}"), {{"err", *last_err}}));
        status_label_->show();
        _close_doa();
        return false;
    }
    worker_thread_ = std::make_unique<DoaWorkerThread>(live_);
    diagnostic(std::string("[doa-cam] worker thread started (alive=") + text_forms::bool_text(worker_thread_->alive()) +
               ")");
    return true;
}

void DoaCameraWindow::_teardown_audio_path() {
    if (worker_thread_) worker_thread_->request_stop();
    if (broker_handle_ && input_broker_) {
        try {
            input_broker_->unsubscribe(broker_handle_);
        } catch (...) {}
        broker_handle_.reset();
    }
    if (worker_thread_) {
        if (!worker_thread_->wait_ended(1.0)) stale_workers_.push_back(std::move(worker_thread_));
        worker_thread_.reset();
    }
    _close_doa();
    live_->queue.clear();
}

void DoaCameraWindow::_stop() {
    showing_ = false;
    fault_timer_->stop();
    _check_faults();  // the record gets the camera's failure and the worker's end before the summary
    _teardown_audio_path();
    if (summary_logged_ || !diag_) return;
    summary_logged_ = true;
    // The summary thread holds the record and copies of what it reads, never the window.
    std::shared_ptr<DoaSessionDiag> diag = diag_;
    const std::string vid_pid = camera_vid_pid_;
    const std::optional<double> first_frame = canvas->first_frame_dt_ms();
    summary_threads_.emplace_back([diag, vid_pid, first_frame] {
        failure_hooks::run_guarded("DoaSessionSummary", [&] {
            try {
                diagnostic(session_summary_block(diag->snapshot(), first_frame, vid_pid,
                                                 [&] { return DoaCameraWidget::vid_pid_present(vid_pid); }));
            } catch (const std::exception& e) {
                diagnostic("[doa-cam] session summary failed: " + failure_text(e));
            }
        });
    });
}

void DoaCameraWindow::_close_doa() {
    if (!engine_) return;
    engine_->close();
    engine_.reset();
    live_->set_engine(nullptr);
}

void DoaCameraWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    try {
        if (isMinimized()) return;
        canvas->stop();
        _stop();
    } catch (...) {
        report_slot_failure("DoaCameraWindow.hideEvent");
    }
}

void DoaCameraWindow::closeEvent(QCloseEvent* event) {
    try {
        canvas->stop();
        _stop();
    } catch (...) {
        report_slot_failure("DoaCameraWindow.closeEvent");
    }
    QDialog::closeEvent(event);
}

void DoaCameraWindow::close_programmatically() {
    close();
    // The owner relies on the camera being free when this returns.
    canvas->wait_for_pending_releases(std::chrono::seconds(2));
}

void DoaCameraWindow::_doa_selfheal_check() {
    try {
        if (!showing_) return;
        const DoaSessionRecord d = diag_ ? diag_->snapshot() : DoaSessionRecord{};
        const bool locked = d.max_e_ever > 0.0;
        const long long hops = d.hops;
        const std::optional<double> stalled =
            input_broker_ ? input_broker_->seconds_since_last_callback() : std::nullopt;
        std::string reason;
        if (stalled && *stalled > STALL_S)
            reason = "mic stopped delivering for " + text_forms::format_fixed(*stalled, 1) + "s";
        else if (!locked && hops >= SELFHEAL_HOPS)
            reason = "audio flowing (" + std::to_string(hops) + " hops) but engine never locked";
        if (!reason.empty() && reheal_count_ < SELFHEAL_MAX) {
            ++reheal_count_;
            diagnostic("[doa-cam] self-heal: " + reason + " -- re-opening mic stream + engine (attempt " +
                       std::to_string(reheal_count_) + "/" + std::to_string(SELFHEAL_MAX) + ")");
            _reinit_doa_audio();
        }
        if (showing_ && reheal_count_ < SELFHEAL_MAX)
            QTimer::singleShot(_timer_ms(1000), this, [this] { _doa_selfheal_check(); });
    } catch (...) {
        report_slot_failure("DoaCameraWindow._doa_selfheal_check");
    }
}

void DoaCameraWindow::_reinit_doa_audio() {
    _teardown_audio_path();
    if (diag_)
        diag_->update([](DoaSessionRecord& r) {
            r.hops = 0;
            r.max_e_ever = 0.0;
        });
    _record_start(_start());
}

void DoaCameraWindow::_check_faults() {
    try {
        const std::optional<std::string> failure = worker_thread_ ? worker_thread_->failure() : std::nullopt;
        canvas->set_error_text(
            failure ? std::optional<QString>(placeholders::fill(
                          tr("DoA tracker stopped: {err}"),
                          {{"err", QCoreApplication::translate("FailureReason",
                                                               "an unexpected error (the log has the details)")}}))
                    : std::nullopt);
        if (const std::optional<std::string> problem = canvas->camera_problem(); problem && diag_)
            diag_->update([&](DoaSessionRecord& r) { r.camera_problem = problem; });
    } catch (...) {
        report_slot_failure("DoaCameraWindow._check_faults");
    }
}

void DoaCameraWindow::_doa_watchdog() {
    try {
        if (!showing_ || live_->first_track_logged.load()) return;
        std::string entry = "[doa-cam] WATCHDOG: no dot after " + text_forms::format_fixed(WATCHDOG_S, 0) + "s";
        for (const std::string& l : _diag_lines()) entry += "\n" + l;
        entry += "\n  provisional verdict: " + _doa_verdict();
        diagnostic(entry);
    } catch (...) {
        report_slot_failure("DoaCameraWindow._doa_watchdog");
    }
}

}  // namespace kvr::views
