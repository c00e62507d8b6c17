// The DoA camera window's sessions: show, hide and close, the start and teardown of the audio path, the camera
// overlay poll, the stall recovery and the watchdog.
#include "doa/doa_engine.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include "common/diagnostics.h"
#include "common/failure_hooks.h"
#include "common/failure_name.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "views/doa_camera/doa_camera_live.h"
#include "views/doa_camera/doa_camera_window.h"

namespace kvr::views {

void report_slot_failure(const char* where) noexcept {
    failure_hooks::report_unraisable("Exception in a DoA camera window handler", where);
}

DoaCameraWindow::~DoaCameraWindow() {
    try {
        _showing = false;
        if (_broker_handle && _input_broker) _input_broker->unsubscribe(_broker_handle);
        _broker_handle.reset();
        _worker_thread.reset();  // stop requested and joined
        _stale_workers.clear();
        _close_doa();
        _summary_threads.clear();  // joined
    } catch (...) {
        report_slot_failure("DoaCameraWindow.~DoaCameraWindow");
    }
}

int DoaCameraWindow::_timer_ms(double ms) const { return static_cast<int>(ms * _seams.timer_scale); }

void DoaCameraWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    try {
        if (_showing) {
            canvas->start_paint_only();
            return;
        }
        _show_t0 = _now();
        _first_chunk_logged = false;
        _first_track_logged = false;
        _live->show_t0.store(_show_t0);
        _live->first_chunk_logged.store(false);
        _live->first_track_logged.store(false);
        canvas->reset_first_frame_probe();
        _diag = std::make_shared<DoaSessionDiag>();
        _live->set_diag(_diag);
        _summary_logged = false;
        _reheal_count = 0;
        diagnostic("[doa-cam] showEvent: starting");
        _showing = true;
        QTimer::singleShot(_timer_ms(static_cast<int>(WATCHDOG_S * 1000)), this, [this] { _doa_watchdog(); });
        QTimer::singleShot(_timer_ms(1000), this, [this] { _doa_selfheal_check(); });
        canvas->set_error_text(std::nullopt);
        _fault_timer->start();
        canvas->start_paint_only();
        if (!qEnvironmentVariable("KVR_DOA_NO_CAMERA").trimmed().isEmpty()) {
            diagnostic("[doa-cam] KVR_DOA_NO_CAMERA set -- skipping camera (black canvas + dot only)");
            if (!_record_start(_start())) canvas->stop();
            return;
        }
        prewarm_camera_cache(_camera_vid_pid);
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
    const DoaTrackerFactory factory = _seams.tracker_factory ? _seams.tracker_factory : ferrant_tracker_factory();
    try {
        _engine = factory(_vad, _effective_spec());
        _live->set_engine(_engine);
    } catch (const std::exception& e) {
        _status_label->setText(
            placeholders::fill(tr("DoA engine init failed: {err}"), {{"err", QString::fromStdString(e.what())}}));
        _status_label->show();
        _engine.reset();
        _live->set_engine(nullptr);
        return false;
    }
    if (!_input_broker) {
        _status_label->setText(tr("Kelvarinth Raw not detected."));
        _status_label->show();
        _close_doa();
        return false;
    }
    std::optional<QString> last_err;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool retry = false;
        try {
            std::optional<int> index;
            try {
                index = _device_provider ? _device_provider().first : std::nullopt;
            } catch (const std::exception& e) {  // a throwing provider is a failed attempt with its error
                throw std::runtime_error(e.what());
            }
            if (!index) {
                last_err = tr("Kelvarinth Raw not detected.");
                retry = true;
            } else {
                if (_broker_handle) {
                    diagnostic("[doa-cam] releasing a still-open broker subscription before re-subscribing");
                    try {
                        _input_broker->unsubscribe(_broker_handle);
                    } catch (...) {}
                    _broker_handle.reset();
                }
                std::shared_ptr<DoaLiveState> live = _live;
                _broker_handle = _input_broker->subscribe(
                    audio::make_subscriber([live](const audio::CaptureBlock& b, std::string_view dtype) {
                        on_broker_chunk(*live, b, dtype);
                    }),
                    *index, _input_channels, SAMPLE_RATE);
                last_err.reset();
                break;
            }
        } catch (const std::exception& e) {
            last_err = QString::fromStdString(e.what());
            retry = true;
        }
        if (!retry || attempt == 1 || !_rescan_callback) break;
        try {
            _rescan_callback();
        } catch (...) {}
    }
    if (last_err) {
        _status_label->setText(placeholders::fill(tr("Mic stream failed: {err}"), {{"err", *last_err}}));
        _status_label->show();
        _close_doa();
        return false;
    }
    _worker_thread = std::make_unique<DoaWorkerThread>(_live);
    diagnostic(std::string("[doa-cam] worker thread started (alive=") + text_forms::bool_text(_worker_thread->alive()) +
               ")");
    return true;
}

void DoaCameraWindow::_teardown_audio_path() {
    if (_worker_thread) _worker_thread->request_stop();
    if (_broker_handle && _input_broker) {
        try {
            _input_broker->unsubscribe(_broker_handle);
        } catch (...) {}
        _broker_handle.reset();
    }
    if (_worker_thread) {
        if (!_worker_thread->wait_ended(1.0)) _stale_workers.push_back(std::move(_worker_thread));
        _worker_thread.reset();
    }
    _close_doa();
    _live->queue.clear();
}

void DoaCameraWindow::_stop() {
    _showing = false;
    _fault_timer->stop();
    _check_faults();  // the record gets the camera's failure and the worker's end before the summary
    _teardown_audio_path();
    if (_summary_logged || !_diag) return;
    _summary_logged = true;
    // The summary thread holds the record and copies of what it reads, never the window.
    std::shared_ptr<DoaSessionDiag> diag = _diag;
    const std::string vid_pid = _camera_vid_pid;
    const std::optional<double> first_frame = canvas->first_frame_dt_ms();
    _summary_threads.emplace_back([diag, vid_pid, first_frame] {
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
    if (!_engine) return;
    _engine->close();
    _engine.reset();
    _live->set_engine(nullptr);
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
        if (!_showing) return;
        const DoaSessionRecord d = _diag ? _diag->snapshot() : DoaSessionRecord{};
        const bool locked = d.max_e_ever > 0.0;
        const long long hops = d.hops;
        const std::optional<double> stalled =
            _input_broker ? _input_broker->seconds_since_last_callback() : std::nullopt;
        std::string reason;
        if (stalled && *stalled > STALL_S)
            reason = "mic stopped delivering for " + text_forms::format_fixed(*stalled, 1) + "s";
        else if (!locked && hops >= SELFHEAL_HOPS)
            reason = "audio flowing (" + std::to_string(hops) + " hops) but engine never locked";
        if (!reason.empty() && _reheal_count < SELFHEAL_MAX) {
            ++_reheal_count;
            diagnostic("[doa-cam] self-heal: " + reason + " -- re-opening mic stream + engine (attempt " +
                       std::to_string(_reheal_count) + "/" + std::to_string(SELFHEAL_MAX) + ")");
            _reinit_doa_audio();
        }
        if (_showing && _reheal_count < SELFHEAL_MAX)
            QTimer::singleShot(_timer_ms(1000), this, [this] { _doa_selfheal_check(); });
    } catch (...) {
        report_slot_failure("DoaCameraWindow._doa_selfheal_check");
    }
}

void DoaCameraWindow::_reinit_doa_audio() {
    _teardown_audio_path();
    if (_diag)
        _diag->update([](DoaSessionRecord& r) {
            r.hops = 0;
            r.max_e_ever = 0.0;
        });
    _record_start(_start());
}

void DoaCameraWindow::_check_faults() {
    try {
        const std::optional<std::string> failure = _worker_thread ? _worker_thread->failure() : std::nullopt;
        canvas->set_error_text(failure
                                   ? std::optional<QString>(placeholders::fill(
                                         tr("DoA tracker stopped: {err}"), {{"err", QString::fromStdString(*failure)}}))
                                   : std::nullopt);
        if (const std::optional<std::string> problem = canvas->camera_problem(); problem && _diag)
            _diag->update([&](DoaSessionRecord& r) { r.camera_problem = problem; });
    } catch (...) {
        report_slot_failure("DoaCameraWindow._check_faults");
    }
}

void DoaCameraWindow::_doa_watchdog() {
    try {
        if (!_showing || _live->first_track_logged.load()) return;
        std::string entry = "[doa-cam] WATCHDOG: no dot after " + text_forms::format_fixed(WATCHDOG_S, 0) + "s";
        for (const std::string& l : _diag_lines()) entry += "\n" + l;
        entry += "\n  provisional verdict: " + _doa_verdict();
        diagnostic(entry);
    } catch (...) {
        report_slot_failure("DoaCameraWindow._doa_watchdog");
    }
}

}  // namespace kvr::views
