#include "mainwindow/records/live_take.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "audio/audio_backend.h"
#include "audio/audio_broker_internal.h"
#include "common/cpu_state.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "mainwindow/records/live_take_internal.h"

namespace kvr::gui {

namespace {

// 2^-31: the most negative int32 sample becomes -1.0 (exact in float32).
constexpr float INT32_SCALE = 4.656612873077393e-10f;

// Leaves the callback count on every path out of the callback.
struct CallbackScope {
    explicit CallbackScope(std::atomic<int>& count) noexcept : count_(count) { count_.fetch_add(1); }
    ~CallbackScope() { count_.fetch_sub(1); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
    std::atomic<int>& count_;
};

void write_rows(TakeState& take, const audio::CaptureBlock& indata, std::size_t first_frame, std::int64_t pos,
                std::int64_t n_take, bool int32) {
    const auto out_ch = static_cast<std::size_t>(take.n_channels);
    float* dst = take.buffer->data() + static_cast<std::size_t>(pos) * out_ch;
    const std::size_t in_ch = indata.channels;
    for (std::int64_t f = 0; f < n_take; ++f) {
        const std::size_t row = (first_frame + static_cast<std::size_t>(f)) * in_ch;
        float* out = dst + static_cast<std::size_t>(f) * out_ch;
        if (int32) {
            const auto* in = static_cast<const std::int32_t*>(indata.data) + row;
            for (std::size_t c = 0; c < out_ch; ++c) out[c] = static_cast<float>(in[c]) * INT32_SCALE;
        } else {
            const auto* in = static_cast<const float*>(indata.data) + row;
            std::copy(in, in + out_ch, out);
        }
    }
}

}  // namespace

bool OneShotError::set(std::exception_ptr error) noexcept {
    if (claimed_.exchange(true)) return false;
    error_ = std::move(error);
    ready_.store(true, std::memory_order_release);
    return true;
}

std::exception_ptr OneShotError::get() const noexcept {
    return ready_.load(std::memory_order_acquire) ? error_ : nullptr;
}

void _on_chunk(TakeState& take, const audio::CaptureBlock& indata, std::string_view dtype_name) noexcept {
    // Counted before the closed flag is read: the capture thread sets the flag, then waits for the count.
    const CallbackScope scope(take.in_callback);
    if (take.closed.load()) return;
    try {
        LoadedFile& lf = *take.lf;
        if (lf.echo_cal_trim) lf.apply_echo_cal_trim();
        std::size_t first = 0;
        std::size_t frames = indata.frames;
        if (lf.echo_cal_skip > 0) {
            const auto skip =
                static_cast<std::size_t>(std::min<std::int64_t>(lf.echo_cal_skip, static_cast<std::int64_t>(frames)));
            lf.echo_cal_skip -= static_cast<std::int64_t>(skip);
            first = skip;
            frames -= skip;
            if (frames == 0) return;
        }
        const std::int64_t pos = lf.loaded_samples.load(std::memory_order_relaxed);  // this thread writes it
        if (pos >= take.n_total) return;
        if (indata.channels < static_cast<std::size_t>(take.n_channels)) {
            take.cb_err.set(take.too_narrow);
            return;
        }
        if (!lf.capture_t0 && take.broker) lf.capture_t0 = take.broker->chunk_capture_time();
        const std::int64_t n_take = std::min<std::int64_t>(static_cast<std::int64_t>(frames), take.n_total - pos);
        write_rows(take, indata, first, pos, n_take, dtype_name == "int32");
        lf.publish_loaded(pos + n_take);
    } catch (...) {
        take.cb_err.set(std::current_exception());
    }
}

QString take_fault_text(TakeFault fault) {
    switch (fault) {
        case TakeFault::NoAudioDelivered:
            return placeholders::fill(
                QCoreApplication::translate(
                    "MainWindow",
                    "The input device opened but delivered no audio within {seconds} s \u2014 it may be suspended, "
                    "muted or in use by another program. Nothing was recorded: check the device, then try again."),
                {{"seconds", placeholders::number(audio::broker_internal::FIRST_CALLBACK_TIMEOUT_S, 1)}});
        case TakeFault::NothingRecorded:
            return QCoreApplication::translate("MainWindow",
                                               "Nothing was recorded: the input device delivered no audio before the "
                                               "take ended. Check that it is connected and not muted, then try again.");
        case TakeFault::TooFewChannels:
            return QCoreApplication::translate(
                "MainWindow",
                "The input device delivered fewer channels than the take records \u2014 its settings may have "
                "changed during the take. The take was not kept: check the device, then try again.");
    }
    return QCoreApplication::translate("MainWindow", "unknown error");
}

QString device_lost_text(double captured_s) {
    return placeholders::fill(
        QCoreApplication::translate(
            "MainWindow",
            "The take ended after {captured} s: the input device stopped delivering audio for {seconds} s "
            "\u2014 it may have been unplugged, or its sound server stopped. What was captured is kept."),
        {{"captured", placeholders::number(captured_s, 1)},
         {"seconds", placeholders::number(audio::broker_internal::STALL_TIMEOUT_S, 1)}});
}

TakeCapture::TakeCapture(LoadedFilePtr lf, audio::InputBroker& broker, const audio::AudioBackend* backend,
                         std::shared_ptr<ResultQueue> results, int device_idx, int n_channels, int sr)
    : state_(std::make_shared<TakeState>()),
      broker_(broker),
      backend_(backend),
      results_(std::move(results)),
      device_idx_(device_idx),
      n_channels_(n_channels),
      sr_(sr) {
    state_->lf = std::move(lf);
    state_->buffer = state_->lf->audio;
    state_->n_total = state_->buffer ? state_->buffer->frames() : 0;
    state_->n_channels = state_->buffer ? state_->buffer->channels() : 0;
    state_->broker = &broker_;
    state_->too_narrow = std::make_exception_ptr(
        TakeError(TakeFault::TooFewChannels,
                  "captured block has fewer channels than the take's " + std::to_string(state_->n_channels)));
    thread_ = std::jthread([this] {
        cpu_state::clear_upper_vector_state();  // started from the GUI thread: its register state
        input_stream_worker();
    });
}

TakeCapture::~TakeCapture() {
    state_->lf->cancel.store(true);
    join();
}

void TakeCapture::join() {
    if (thread_.joinable()) thread_.join();
}

void TakeCapture::log_opening() const {
    std::string name = "''", hostapi = "''", max_in = "None", default_sr = "None";
    try {
        if (backend_) {
            for (const audio::DeviceInfo& dev : backend_->devices()) {
                if (dev.index != device_idx_) continue;
                name = "'" + dev.name + "'";
                max_in = std::to_string(dev.max_input_channels);
                default_sr = text_forms::float_repr(dev.default_sample_rate);
                for (const audio::HostApiInfo& api : backend_->host_apis())
                    if (api.index == dev.host_api) hostapi = "'" + api.name + "'";
            }
        }
    } catch (...) {
        name = hostapi = "''";
        max_in = default_sr = "None";
    }
    diagnostic("[recorder] opening via broker device idx=" + std::to_string(device_idx_) + " name=" + name +
               " hostapi=" + hostapi + " max_in=" + max_in + " defaultSR=" + default_sr +
               " request: " + std::to_string(n_channels_) + "ch @ " + std::to_string(sr_) + " Hz");
}

void TakeCapture::close_take(const audio::SubscriberCallback& handle) {
    try {
        broker_.unsubscribe(handle);
    } catch (...) {}
    state_->closed.store(true);
    while (state_->in_callback.load() != 0) std::this_thread::yield();
}

void TakeCapture::run() {
    log_opening();
    TakeState& take = *state_;
    LoadedFile& lf = *take.lf;
    const std::shared_ptr<TakeState> shared = state_;
    const audio::SubscriberCallback handle = audio::make_subscriber(
        [shared](const audio::CaptureBlock& block, std::string_view dtype) { _on_chunk(*shared, block, dtype); });
    try {
        broker_.subscribe(handle, device_idx_, n_channels_, sr_);
    } catch (...) {
        take.closed.store(true);
        throw;
    }
    const std::int64_t step = std::max<std::int64_t>(1, static_cast<std::int64_t>(0.05 * sr_));
    bool device_lost = false;
    try {
        std::int64_t last_post = 0;
        while (!lf.cancel.load() && lf.valid_frames() < take.n_total && !take.cb_err.get()) {
            std::this_thread::sleep_for(std::chrono::duration<double>(POLL_SECONDS));
            if (broker_.check_first_callback_timeout())
                throw TakeError(TakeFault::NoAudioDelivered,
                                "the input device opened but delivered no audio within " +
                                    text_forms::format_fixed(audio::broker_internal::FIRST_CALLBACK_TIMEOUT_S, 1) +
                                    " s");
            if (broker_.check_stall_timeout()) {
                // The device went away mid-take: what it delivered until then is the take, as after Stop.
                device_lost = true;
                break;
            }
            const std::int64_t cur = lf.valid_frames();
            if (cur - last_post >= step) {
                results_->put(LoadProgressMsg{lf.key, cur, lf.load_id});
                last_post = cur;
            }
        }
    } catch (...) {
        close_take(handle);
        throw;
    }
    close_take(handle);
    if (const std::exception_ptr error = take.cb_err.get()) std::rethrow_exception(error);
    const std::int64_t n = lf.valid_frames();
    const double seconds = sr_ > 0 ? static_cast<double>(n) / sr_ : 0.0;
    if (device_lost)
        diagnostic("[recorder] input stalled for " +
                   text_forms::format_fixed(audio::broker_internal::STALL_TIMEOUT_S, 1) +
                   "s: the take ends with what was captured");
    // An empty take is no recording: it is not kept.
    if (n == 0)
        throw TakeError(TakeFault::NothingRecorded,
                        "nothing was recorded: no audio was delivered before the take ended");
    diagnostic("[recorder] worker done, captured " + std::to_string(n) + " samples (" +
               text_forms::format_fixed(seconds, 2) + "s)");
    results_->put(LoadDoneMsg{lf.key, n, lf.load_id, nullptr, nullptr, device_lost});
}

void TakeCapture::input_stream_worker() noexcept {
    try {
        try {
            run();
        } catch (const std::exception& e) {
            diagnostic("[recorder] worker aborted: " + exception_type_name(e) + ": " + e.what());
            results_->put(LoadErrorMsg{state_->lf->key, e.what(), state_->lf->load_id, std::current_exception()});
        } catch (...) {
            diagnostic("[recorder] worker aborted: unknown error");
            results_->put(
                LoadErrorMsg{state_->lf->key, "unknown error", state_->lf->load_id, std::current_exception()});
        }
    } catch (...) {
        // Logging or posting failed (out of memory): the take ends without a message.
    }
    finished_.store(true, std::memory_order_release);
}

}  // namespace kvr::gui
