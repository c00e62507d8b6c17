#include "audio/audio_broker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "audio/audio_broker_internal.h"
#include "audio/audio_internal.h"
#include "audio/portaudio_backend.h"
#include "common/diagnostics.h"
#include "common/text_forms.h"
#include "config/platform_support.h"

namespace kvr::audio {

using namespace broker_internal;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// The status flags of an input callback in words, alphabetical, joined by ", ".
std::string status_words(unsigned long flags) {
    std::string out;
    if (flags & CallbackStatus::INPUT_OVERFLOW) out = "input overflow";
    if (flags & CallbackStatus::INPUT_UNDERFLOW) out += out.empty() ? "input underflow" : ", input underflow";
    return out;
}

}  // namespace

// The state of one open attempt's callback: its format, rate and capture clock. The clock belongs to the
// stream's callback; only its stamp (t_win, cur) is written by the opener, before the stream starts (the start
// orders that write before the first callback).
struct InputBroker::CallbackContext {
    std::string dtype_name;
    double sr = 0.0;
    std::size_t channels = 0;
    std::int64_t frames = 0;  // frames delivered so far
    double t_win = INF;       // start of the current window
    double cur = INF;         // smallest bound seen in the current window
    double prev = INF;        // smallest bound of the previous window
};

SubscriberCallback make_subscriber(SubscriberFunction f) {
    return std::make_shared<const SubscriberFunction>(std::move(f));
}

int InputBroker::blocks_per_period(int sample_rate) {
    return static_cast<int>(std::ceil(LATENCY_S * sample_rate / BLOCKSIZE));
}

InputBroker::InputBroker(AudioBackend& backend, const MonotonicClock& clock)
    : backend_(backend), clock_(clock), subs_(std::make_shared<const SubscriberList>()) {}

InputBroker::InputBroker() : InputBroker(portaudio_backend(), steady_clock()) {}

InputBroker::~InputBroker() { close(); }

SubscriberCallback InputBroker::subscribe(SubscriberCallback callback, int device_idx, int n_channels,
                                          int sample_rate) {
    std::lock_guard lock(lock_);
    if (!stream_) {
        device_idx_ = device_idx;
        n_channels_ = n_channels;
        sample_rate_ = sample_rate;
        open_locked();
    } else if (device_idx_ != device_idx || n_channels_ != n_channels || sample_rate_ != sample_rate) {
        throw std::runtime_error("InputBroker already open at device=" + std::to_string(*device_idx_) + " (" +
                                 std::to_string(n_channels_) + " ch, " + std::to_string(sample_rate_) +
                                 " Hz) -- can't add subscriber wanting " + std::to_string(n_channels) + " ch / " +
                                 std::to_string(sample_rate) + " Hz on device " + std::to_string(device_idx) + ".");
    }
    auto next = std::make_shared<SubscriberList>(*subs_.get());
    next->push_back(callback);
    subs_.publish(std::move(next));
    return callback;
}

void InputBroker::open_locked() {
    first_cb_.store(false);
    [[maybe_unused]] const auto extra = platform_support::raw_input_extra_settings();
    void* host_api_settings = nullptr;
#if defined(__APPLE__)
    if (extra) host_api_settings = const_cast<PaMacCoreStreamInfo*>(&extra->stream_info);
#endif
    std::string last_failure;
    using Attempt = std::pair<SampleFormat, const char*>;
    for (const auto& [format, name] :
         std::array{Attempt{SampleFormat::Float32, "float32"}, Attempt{SampleFormat::Int32, "int32"}}) {
        std::unique_ptr<AudioStream> stream;
        try {
            auto ctx = std::make_shared<CallbackContext>();
            ctx->dtype_name = name;
            ctx->sr = static_cast<double>(sample_rate_);
            ctx->channels = static_cast<std::size_t>(std::max(n_channels_, 0));
            const StreamParameters params{*device_idx_, n_channels_, format, LATENCY_S, host_api_settings};
            stream = backend_.open_input_stream(
                params, sample_rate_, BLOCKSIZE,
                [this, ctx](const void* input, unsigned long frames, const CallbackTime& time) {
                    on_block(*ctx, input, frames, time);
                    return CallbackResult::Continue;
                });
            const double stamp = clock_.now_s();
            ctx->t_win = stamp;
            ctx->cur = stamp;
            stream->start();
            // The first-callback watchdog counts from here: opening and starting may take long on a loaded machine.
            t_opened_ = clock_.now_s();
            const std::string latency = text_forms::format_fixed(stream->input_latency() * 1000.0, 0);
            stream_ = std::move(stream);
            dtype_ = name;
            diagnostic("[broker] stream opened ok dtype=" + std::string(name) +
                       " device=" + std::to_string(*device_idx_) + " channels=" + std::to_string(n_channels_) +
                       " sr=" + std::to_string(sample_rate_) + " latency=" + latency + " ms");
            return;
        } catch (...) {
            last_failure = internal::current_failure_text();
            // A stream that opened but did not start is closed before anything else, so that the exclusive
            // endpoint is free for the next attempt.
            if (stream) {
                try {
                    stream->close();
                } catch (...) {}
                stream.reset();
            }
            diagnostic("[broker] open failed with dtype=" + std::string(name) + ": " + last_failure);
        }
    }
    device_idx_.reset();
    n_channels_ = 0;
    sample_rate_ = 0;
    throw std::runtime_error("InputBroker open failed -- " + last_failure);
}

void InputBroker::on_block(CallbackContext& ctx, const void* input, unsigned long frames,
                           const CallbackTime& time) noexcept {
    try {
        const double now = clock_.now_s();
        t_last_cb_.store(now);
        const std::int64_t first = ctx.frames;
        ctx.frames += static_cast<std::int64_t>(frames);
        const double bound = now - static_cast<double>(ctx.frames) / ctx.sr;
        if (now - ctx.t_win >= CLOCK_WINDOW_S) {
            ctx.prev = ctx.cur;
            ctx.cur = bound;
            ctx.t_win = now;
        } else if (bound < ctx.cur) {
            ctx.cur = bound;
        }
        chunk_t0_.store(std::min(ctx.prev, ctx.cur) + static_cast<double>(first) / ctx.sr);
        if (!first_cb_.load()) {
            diagnostic("[broker] first callback frames=" + std::to_string(frames) + " shape=(" +
                       std::to_string(frames) + ", " + std::to_string(ctx.channels) + ") dtype=" + ctx.dtype_name +
                       " status=" + status_words(time.status_flags));
            first_cb_.store(true);
        }
    } catch (...) {
        return;  // the block goes to no subscriber; the stream runs on
    }
    const SnapshotSlot<const SubscriberList>::Reader subs(subs_);
    const CaptureBlock block{input, frames, ctx.channels};
    for (const SubscriberCallback& sub : *subs) {
        try {
            (*sub)(block, ctx.dtype_name);
        } catch (...) {
            try {
                diagnostic("[broker] subscriber raised " + internal::current_failure_text());
            } catch (...) {}
        }
    }
}

std::unique_ptr<AudioStream> InputBroker::take_stream_locked() {
    std::unique_ptr<AudioStream> taken = std::move(stream_);
    dtype_.reset();
    device_idx_.reset();
    n_channels_ = 0;
    sample_rate_ = 0;
    return taken;
}

void InputBroker::stop_and_close(std::unique_ptr<AudioStream> stream) {
    internal::stop_and_close(std::move(stream), [](const std::string& failure) {
        diagnostic("[broker] close error (ignored): " + failure);
    });
}

void InputBroker::unsubscribe(const SubscriberCallback& callback) {
    std::unique_ptr<AudioStream> taken;
    {
        std::lock_guard lock(lock_);
        auto next = std::make_shared<SubscriberList>();
        for (const SubscriberCallback& sub : *subs_.get())
            if (sub != callback) next->push_back(sub);
        const bool empty = next->empty();
        subs_.publish(std::move(next));
        if (empty && stream_) taken = take_stream_locked();
    }
    if (taken) stop_and_close(std::move(taken));
}

void InputBroker::close() {
    std::unique_ptr<AudioStream> taken;
    {
        std::lock_guard lock(lock_);
        subs_.publish(std::make_shared<const SubscriberList>());
        if (stream_) taken = take_stream_locked();
    }
    if (taken) stop_and_close(std::move(taken));
}

bool InputBroker::is_open() const {
    std::lock_guard lock(lock_);
    return stream_ != nullptr;
}

int InputBroker::n_subscribers() const {
    const SnapshotSlot<const SubscriberList>::Reader subs(subs_);
    return static_cast<int>(subs->size());
}

double InputBroker::chunk_capture_time() const { return chunk_t0_.load(); }

std::optional<double> InputBroker::seconds_since_last_callback() const {
    std::lock_guard lock(lock_);
    if (!stream_ || !first_cb_.load()) return std::nullopt;
    return clock_.now_s() - t_last_cb_.load();
}

bool InputBroker::check_first_callback_timeout() const {
    std::lock_guard lock(lock_);
    if (!stream_ || first_cb_.load()) return false;
    return clock_.now_s() - t_opened_ > FIRST_CALLBACK_TIMEOUT_S;
}

bool InputBroker::check_stall_timeout() const {
    std::lock_guard lock(lock_);
    if (!stream_ || !first_cb_.load()) return false;
    return clock_.now_s() - t_last_cb_.load() > STALL_TIMEOUT_S;
}

}  // namespace kvr::audio
