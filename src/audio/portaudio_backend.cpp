#include "audio/portaudio_backend.h"

#include <portaudio.h>
#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/stream_reaper.h"
#include "common/cpu_state.h"
#include "common/diagnostics.h"
#include "common/failure_hooks.h"

namespace kvr::audio {

std::size_t sample_bytes(SampleFormat format) {
    switch (format) {
        case SampleFormat::Float32: return 4;
        case SampleFormat::Int32: return 4;
        case SampleFormat::Int16: return 2;
    }
    return 4;
}

namespace {

void check(PaError err) {
    if (err < 0)
        throw AudioBackendError(std::string(Pa_GetErrorText(err)) + " [PaErrorCode " + std::to_string(err) + "]", err);
}

// Holds off the cancellation of the calling thread while it lives. An abort cancels PortAudio's audio thread
// (ALSA, JACK); a cancellation point inside the owner's function (the log's write) would unwind through it and
// through its catch-all handlers, so the thread is cancelled only at PortAudio's own points.
class NoCancellation {
public:
#if defined(__unix__) || defined(__APPLE__)
    NoCancellation() noexcept { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous_); }
    ~NoCancellation() { pthread_setcancelstate(previous_, nullptr); }
    NoCancellation(const NoCancellation&) = delete;
    NoCancellation& operator=(const NoCancellation&) = delete;

private:
    int previous_ = PTHREAD_CANCEL_ENABLE;
#endif
};

PaSampleFormat pa_format(SampleFormat format) {
    switch (format) {
        case SampleFormat::Float32: return paFloat32;
        case SampleFormat::Int32: return paInt32;
        case SampleFormat::Int16: return paInt16;
    }
    return paFloat32;
}

PaStreamParameters pa_params(const StreamParameters& p) {
    PaStreamParameters out{};
    out.device = p.device;
    out.channelCount = p.channel_count;
    out.sampleFormat = pa_format(p.sample_format);
    out.suggestedLatency = p.suggested_latency;
    out.hostApiSpecificStreamInfo = p.host_api_specific_stream_info;
    return out;
}

CallbackTime callback_time(const PaStreamCallbackTimeInfo* t, PaStreamCallbackFlags flags) {
    CallbackTime out;
    if (t) out = {t->inputBufferAdcTime, t->currentTime, t->outputBufferDacTime};
    out.status_flags = flags;
    return out;
}

class PaAudioStream final : public AudioStream {
public:
    PaAudioStream(InputCallback in, OutputCallback out) : input_(std::move(in)), output_(std::move(out)) {}
    ~PaAudioStream() override {
        if (stream_) Pa_CloseStream(stream_);
    }

    void open(const PaStreamParameters* in, const PaStreamParameters* out, double rate, unsigned long frames) {
        if (out)
            frame_bytes_ = static_cast<std::size_t>(std::max(out->channelCount, 0)) *
                           static_cast<std::size_t>(std::max<int>(Pa_GetSampleSize(out->sampleFormat), 0));
        check(Pa_OpenStream(&stream_, in, out, rate, frames == 0 ? paFramesPerBufferUnspecified : frames, paNoFlag,
                            &PaAudioStream::trampoline, this));
    }
    void start() override {
        if (stream_) check(Pa_StartStream(stream_));
    }
    void stop() override {
        if (!stream_ || Pa_IsStreamStopped(stream_) != 0) return;
        // A capture stream has nothing to drain, so it is aborted: a stop waits for the next block, which a
        // device that stopped delivering (a suspended sound-server source) never sends, while its thread spins
        // in the driver. An output stream plays what it was given before it stops.
        check(input_ ? Pa_AbortStream(stream_) : Pa_StopStream(stream_));
    }
    void close() override {
        if (!stream_) return;
        PaStream* s = stream_;
        stream_ = nullptr;
        check(Pa_CloseStream(s));
    }
    void detach_callback() noexcept override { gate_.close(); }
    bool is_active() const override { return stream_ && Pa_IsStreamActive(stream_) == 1; }
    double input_latency() const override { return info() ? info()->inputLatency : 0.0; }
    double output_latency() const override { return info() ? info()->outputLatency : 0.0; }
    double sample_rate() const override { return info() ? info()->sampleRate : 0.0; }

private:
    const PaStreamInfo* info() const { return stream_ ? Pa_GetStreamInfo(stream_) : nullptr; }

    static int trampoline(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                          PaStreamCallbackFlags flags, void* user) {
        auto* self = static_cast<PaAudioStream*>(user);
        [[maybe_unused]] const NoCancellation no_cancellation;
        cpu_state::clear_upper_vector_state();  // PortAudio's thread starts with its starter's register state
        if (!self->gate_.enter()) {
            if (out) std::memset(out, 0, frames * self->frame_bytes_);
            return paComplete;
        }
        struct Leave {
            CallbackGate& gate;
            ~Leave() { gate.leave(); }
        } leave{self->gate_};
        try {
            const CallbackResult r = self->input_ ? self->input_(in, frames, callback_time(time, flags))
                                                  : self->output_(out, frames, callback_time(time, flags));
            return r == CallbackResult::Complete ? paComplete : paContinue;
        } catch (...) {
            failure_hooks::report_unraisable("exception in audio callback",
                                             self->input_ ? "input stream" : "output stream");
            return paAbort;
        }
    }

    InputCallback input_;
    OutputCallback output_;
    PaStream* stream_ = nullptr;
    std::size_t frame_bytes_ = 0;  // bytes of one output frame (silence once detached)
    CallbackGate gate_;
};

}  // namespace

PortAudioBackend::~PortAudioBackend() = default;

void PortAudioBackend::open_library() const { static_cast<void>(Pa_GetVersion()); }

void PortAudioBackend::initialize() {
    std::lock_guard lock(mutex_);
    check(Pa_Initialize());
    ++initialized_;
}

void PortAudioBackend::terminate() {
    std::lock_guard lock(mutex_);
    if (initialized_ == 0) return;
    --initialized_;
    // Terminating closes every open stream: one whose stop is still inside the driver on the reaper's thread
    // would be closed under that call (and closed again when it returns), so PortAudio stays initialised.
    // The next termination makes up for it.
    if (stream_reaper().pending() > 0) {
        ++deferred_;
        diagnostic("[audio] PortAudio left initialised: a stream's stop has not returned");
        return;
    }
    for (; deferred_ > 0; --deferred_) Pa_Terminate();
    Pa_Terminate();
}

std::vector<HostApiInfo> PortAudioBackend::host_apis() const {
    std::lock_guard lock(mutex_);
    if (!pa_initialised()) return {};
    std::vector<HostApiInfo> out;
    const int n = Pa_GetHostApiCount();
    for (int i = 0; i < n; ++i)
        if (const PaHostApiInfo* info = Pa_GetHostApiInfo(i))
            out.push_back({i, info->name ? info->name : "", info->defaultInputDevice, info->defaultOutputDevice});
    return out;
}

std::vector<DeviceInfo> PortAudioBackend::devices() const {
    std::lock_guard lock(mutex_);
    if (!pa_initialised()) return {};
    std::vector<DeviceInfo> out;
    const int n = Pa_GetDeviceCount();
    for (int i = 0; i < n; ++i) {
        const PaDeviceInfo* d = Pa_GetDeviceInfo(i);
        if (!d) continue;
        const PaHostApiInfo* api = Pa_GetHostApiInfo(d->hostApi);
        out.push_back({i, d->name ? d->name : "", d->hostApi, api && api->name ? api->name : "", d->maxInputChannels,
                       d->maxOutputChannels, d->defaultLowInputLatency, d->defaultHighInputLatency,
                       d->defaultLowOutputLatency, d->defaultHighOutputLatency, d->defaultSampleRate});
    }
    return out;
}

std::optional<int> PortAudioBackend::default_input_device() const {
    std::lock_guard lock(mutex_);
    if (!pa_initialised()) return std::nullopt;
    const PaDeviceIndex i = Pa_GetDefaultInputDevice();
    return i == paNoDevice ? std::nullopt : std::optional<int>(i);
}

std::optional<int> PortAudioBackend::default_output_device() const {
    std::lock_guard lock(mutex_);
    if (!pa_initialised()) return std::nullopt;
    const PaDeviceIndex i = Pa_GetDefaultOutputDevice();
    return i == paNoDevice ? std::nullopt : std::optional<int>(i);
}

std::pair<bool, std::string> PortAudioBackend::is_format_supported(const std::optional<StreamParameters>& input,
                                                                   const std::optional<StreamParameters>& output,
                                                                   double sample_rate) const {
    std::lock_guard lock(mutex_);
    PaStreamParameters in{}, out{};
    if (input) in = pa_params(*input);
    if (output) out = pa_params(*output);
    const PaError err = Pa_IsFormatSupported(input ? &in : nullptr, output ? &out : nullptr, sample_rate);
    if (err == paFormatIsSupported) return {true, ""};
    return {false, Pa_GetErrorText(err)};
}

std::unique_ptr<AudioStream> PortAudioBackend::open_input_stream(const StreamParameters& params, double sample_rate,
                                                                 unsigned long frames_per_buffer,
                                                                 InputCallback callback) {
    std::lock_guard lock(mutex_);
    auto stream = std::make_unique<PaAudioStream>(std::move(callback), nullptr);
    const PaStreamParameters in = pa_params(params);
    stream->open(&in, nullptr, sample_rate, frames_per_buffer);
    return stream;
}

std::unique_ptr<AudioStream> PortAudioBackend::open_output_stream(const StreamParameters& params, double sample_rate,
                                                                  unsigned long frames_per_buffer,
                                                                  OutputCallback callback) {
    std::lock_guard lock(mutex_);
    auto stream = std::make_unique<PaAudioStream>(nullptr, std::move(callback));
    const PaStreamParameters out = pa_params(params);
    stream->open(nullptr, &out, sample_rate, frames_per_buffer);
    return stream;
}

PortAudioBackend& portaudio_backend() {
    static PortAudioBackend backend;
    return backend;
}

}  // namespace kvr::audio
