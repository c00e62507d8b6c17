// The live feed of DoaWindow: subscribing to the input broker, the audio callback, opening and closing the
// estimator, and the estimator worker.
#include <QCoreApplication>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/failure_hooks.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "pipeline/streaming_errors.h"
#include "views/doa_sphere/doa_sphere_widget.h"
#include "views/doa_sphere/doa_window.h"

namespace kvr::views {

namespace {

constexpr float INT_SAMPLE_SCALE = 4.656612873077393e-10f;  // 2^-31
constexpr std::size_t SUBBATCH_MAX = 1;
constexpr auto QUEUE_WAIT = std::chrono::milliseconds(50);

void show_status(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(true);
}

// The failure being handled, as (type name, message).
FeedError current_failure() {
    try {
        throw;
    } catch (const std::exception& e) {
        return {exception_type_name(e), e.what(), std::current_exception()};
    } catch (...) {
        return {"unknown", "", std::current_exception()};
    }
}

// The trace printed after a worker failure's line: where it happened, the failure and every failure nested in
// it, outermost first.
std::string failure_trace(const std::exception_ptr& error) {
    std::string out = "[doa-window:worker] trace: in the estimator call of the DoA worker";
    std::exception_ptr current = error;
    while (current) {
        std::exception_ptr next;
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            out += "\n  " + exception_type_name(e) + ": " + e.what();
            try {
                std::rethrow_if_nested(e);
            } catch (...) {
                next = std::current_exception();
            }
        } catch (...) {
            out += "\n  unknown failure";
        }
        current = next;
    }
    return out;
}

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Stores the failure and prints it (with its trace) unless the last printed failure had the same message.
}  // namespace

QString feed_failure_text(const FeedError& failure) {
    try {
        if (failure.error) std::rethrow_exception(failure.error);
    } catch (const streaming::AlgoInputError&) {
        return QCoreApplication::translate("kvr::views::DoaWindow",
                                           "the audio does not fit the DoA estimator (the log has the details)");
    } catch (...) {}
    return failure_reason::clause(failure.error);
}

namespace {

void report_worker_failure(FeedShared& shared) {
    const std::exception_ptr error = std::current_exception();
    FeedError failure = current_failure();
    bool print = false;
    {
        std::lock_guard lock(shared.last_error_lock);
        if (shared.last_error != failure.message) {
            shared.last_error = failure.message;
            print = true;
        }
    }
    if (print) {
        diagnostic("[doa-window:worker] " + failure.type_name + ": " + failure.message);
        diagnostic(failure_trace(error));
    }
    failure.logged = true;
    shared.cb_err.store(std::move(failure));
}

struct DiagCounters {
    double t0 = 0.0;
    std::size_t qsum = 0, qcnt = 0, emits = 0;
    double chunk_ms = 0.0;
};

void print_diag_line(DiagCounters& d) {
    const double now = seconds_now();
    const double secs = now - d.t0;
    if (secs < 1.0) return;
    const auto fixed1 = [](double v) { return text_forms::format_fixed(v, 1); };
    diagnostic("[doa-diag] q_avg=" +
               fixed1(static_cast<double>(d.qsum) / static_cast<double>(std::max<std::size_t>(d.qcnt, 1))) +
               " drains/s=" + fixed1(static_cast<double>(d.qcnt) / secs) + " chunk_ms/s=" + fixed1(d.chunk_ms / secs) +
               " emits/s=" + fixed1(static_cast<double>(d.emits) / secs));
    d = DiagCounters{now};
}

// Runs the chunks of one drain through the estimator, one call per chunk, publishing every reading; stops at
// the first failure or when the estimator has gone (a switch under way).
void process_drain(FeedRun& run, const std::vector<CapsuleChunk>& pending, std::size_t n, DiagCounters& diag) {
    for (std::size_t i = 0; i < n; i += SUBBATCH_MAX) {
        const CapsuleChunk& chunk = pending[i];  // SUBBATCH_MAX is 1: a group is one chunk
        doa_estimator::PellavineReading reading;
        try {
            const double t = run.diagnostics ? seconds_now() : 0.0;
            {
                std::lock_guard lock(run.stream->lock);
                if (!run.stream->stream) return;
                const auto col = [&](std::size_t c) {
                    return dsp::AudioView::mono(std::span<const float>(chunk.columns[c].data(), chunk.frames));
                };
                reading = run.stream->stream->chunk(col(0), col(1), col(2), col(3));
            }
            if (run.diagnostics) diag.chunk_ms += (seconds_now() - t) * 1000.0;
        } catch (...) {
            report_worker_failure(*run.shared);
            return;
        }
        {
            std::lock_guard lock(run.reading->lock);
            run.reading->latest = reading;
        }
        if (run.diagnostics) ++diag.emits;
    }
}

void worker_loop(FeedRun& run) {
    const std::stop_token stop = run.stop.get_token();
    DiagCounters diag{seconds_now()};
    std::vector<CapsuleChunk> pending(std::max<std::size_t>(run.queue->capacity(), 1));
    while (!stop.stop_requested()) {
        if (!run.queue->take(pending[0], QUEUE_WAIT, stop)) continue;
        std::size_t n = 1;
        while (n < pending.size() && run.queue->try_take(pending[n])) ++n;
        if (run.diagnostics) {
            diag.qsum += n;
            diag.qcnt += 1;
        }
        process_drain(run, pending, n, diag);
        if (run.diagnostics) print_diag_line(diag);
    }
}

}  // namespace

bool DoaWindow::has_doa_stream() const { return run_ && run_->stream->stream != nullptr; }

bool DoaWindow::subscribe_to_broker() {
    if (!input_broker_) {
        show_status(status_label_,
                    tr("DoA window built without an InputBroker — this is a wiring bug; please file an issue."));
        return false;
    }
    std::optional<int> device_idx;
    std::string device_name;
    try {
        std::tie(device_idx, device_name) = device_provider_();
    } catch (...) {
        const FeedError error = current_failure();
        diagnostic("[doa] device lookup failed: " + error.type_name + ": " + error.message);
        show_status(status_label_,
                    placeholders::fill(tr("Device lookup failed: {error}"), {{"error", feed_failure_text(error)}}));
        return false;
    }
    if (!device_idx) {
        show_status(status_label_, tr("No Kelvarinth Raw mic detected — plug one in."));
        sphere->set_doa(std::nullopt, std::nullopt);
        return false;
    }
    try {
        const std::shared_ptr<FeedRun> run = run_;
        broker_handle_ = input_broker_->subscribe(
            audio::make_subscriber([run](const audio::CaptureBlock& indata, std::string_view dtype_name) {
                on_broker_chunk(*run, indata, dtype_name);
            }),
            *device_idx, INPUT_CHANNELS, SAMPLE_RATE);
    } catch (const std::runtime_error& e) {
        broker_handle_.reset();
        diagnostic(std::string("[doa] subscribing to the broker failed: ") + exception_type_name(e) + ": " + e.what());
        show_status(status_label_, tr("The mic is in use with other settings: close what records from it, then "
                                      "try again."));
        return false;
    }
    diagnostic("[doa] subscribed to broker device=" + text_forms::quoted(device_name) +
               " idx=" + std::to_string(*device_idx));
    return true;
}

void DoaWindow::unsubscribe_from_broker() {
    if (broker_handle_ && input_broker_) {
        try {
            input_broker_->unsubscribe(broker_handle_);
        } catch (...) {}
        broker_handle_.reset();
    }
    if (run_) run_->queue->clear();
}

void DoaWindow::on_broker_chunk(FeedRun& run, const audio::CaptureBlock& indata, std::string_view dtype_name) noexcept {
    const std::array<int, 4>& ch = run.channels;
    const int max_ch = std::max(std::max(ch[0], ch[1]), std::max(ch[2], ch[3]));
    try {
        if (!run.shared->first_cb_logged.load()) {
            diagnostic("[doa] first broker chunk: shape=(" + std::to_string(indata.frames) + ", " +
                       std::to_string(indata.channels) + ") dtype=" + std::string(dtype_name));
            run.shared->first_cb_logged.store(true);
        }
        if (static_cast<long long>(indata.channels) <= max_ch) return;
        for (int c : ch)
            if (c < 0) return;  // no such column
        CapsuleChunk* slot = run.queue->begin_put(indata.frames);
        if (!slot) return;  // full: dropped without a word
        const std::size_t stride = indata.channels;
        if (dtype_name == "int32") {
            const std::int32_t* in = static_cast<const std::int32_t*>(indata.data);
            for (std::size_t k = 0; k < 4; ++k)
                for (std::size_t f = 0; f < indata.frames; ++f)
                    slot->columns[k][f] =
                        static_cast<float>(in[f * stride + static_cast<std::size_t>(ch[k])]) * INT_SAMPLE_SCALE;
        } else {
            const float* in = static_cast<const float*>(indata.data);
            for (std::size_t k = 0; k < 4; ++k)
                for (std::size_t f = 0; f < indata.frames; ++f)
                    slot->columns[k][f] = in[f * stride + static_cast<std::size_t>(ch[k])];
        }
        run.queue->commit_put();
    } catch (...) {
        try {
            run.shared->cb_err.store(current_failure());
        } catch (...) {}
    }
}

bool DoaWindow::open_doa_stream() {
    try {
        std::unique_ptr<doa_estimator::DoaEstimatorStream> stream = stream_factory_(algorithm_, three_d_mode_);
        if (!stream) throw std::runtime_error("the estimator factory gave no stream");
        std::lock_guard lock(run_->stream->lock);
        run_->stream->stream = std::move(stream);
        return true;
    } catch (...) {
        const FeedError error = current_failure();
        diagnostic("[doa] the DoA stream did not start: " + error.type_name + ": " + error.message);
        show_status(status_label_, placeholders::fill(tr("Failed to start DoA stream: {error}"),
                                                      {{"error", feed_failure_text(error)}}));
        return false;
    }
}

void DoaWindow::close_doa_stream() {
    if (!run_) return;
    std::unique_ptr<doa_estimator::DoaEstimatorStream> taken;
    {
        std::lock_guard lock(run_->stream->lock);
        taken = std::move(run_->stream->stream);
    }
    if (taken) {
        try {
            taken->close();
        } catch (...) {}
    }
}

void DoaWindow::doa_worker(const std::shared_ptr<FeedRun>& run) noexcept {
    failure_hooks::run_guarded("doa-window-worker", [&run] { worker_loop(*run); });
    run->mark_done();
}

}  // namespace kvr::views
