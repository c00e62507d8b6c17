#include "audio/fake_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/failure_hooks.h"

namespace kvr::audio {

namespace {

constexpr double INT32_SCALE = 2147483648.0;  // 2^31
constexpr double INT16_SCALE = 32768.0;

std::vector<unsigned char> to_format(std::span<const float> samples, SampleFormat format) {
    std::vector<unsigned char> bytes(samples.size() * sample_bytes(format));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double v = samples[i];
        if (format == SampleFormat::Float32) {
            std::memcpy(bytes.data() + 4 * i, &samples[i], 4);
        } else if (format == SampleFormat::Int32) {
            const auto s =
                static_cast<std::int32_t>(std::clamp(std::lround(v * INT32_SCALE), -2147483648L, 2147483647L));
            std::memcpy(bytes.data() + 4 * i, &s, 4);
        } else {
            const auto s = static_cast<std::int16_t>(std::clamp(std::lround(v * INT16_SCALE), -32768L, 32767L));
            std::memcpy(bytes.data() + 2 * i, &s, 2);
        }
    }
    return bytes;
}

std::vector<float> from_format(const std::vector<unsigned char>& bytes, SampleFormat format) {
    const std::size_t n = bytes.size() / sample_bytes(format);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (format == SampleFormat::Float32) {
            std::memcpy(&out[i], bytes.data() + 4 * i, 4);
        } else if (format == SampleFormat::Int32) {
            std::int32_t s;
            std::memcpy(&s, bytes.data() + 4 * i, 4);
            out[i] = static_cast<float>(s / INT32_SCALE);
        } else {
            std::int16_t s;
            std::memcpy(&s, bytes.data() + 2 * i, 2);
            out[i] = static_cast<float>(s / INT16_SCALE);
        }
    }
    return out;
}

AudioBackendError open_refusal(const FakeDevice& d) {
    if (d.open_error_code == PA_INVALID_DEVICE)
        return AudioBackendError("Invalid device [PaErrorCode -9996]", PA_INVALID_DEVICE);
    return AudioBackendError("Unanticipated host error (open refused by the fake device)", d.open_error_code);
}

}  // namespace

// ---- FakeStream ----

FakeStream::FakeStream(FakeDevice device, StreamParameters params, double rate, unsigned long frames_per_buffer,
                       InputCallback in, OutputCallback out, const MonotonicClock& clock,
                       std::shared_ptr<std::atomic<int>> open_count)
    : device_(std::move(device)),
      params_(params),
      rate_(rate),
      frames_per_buffer_(frames_per_buffer),
      input_(std::move(in)),
      output_(std::move(out)),
      clock_(clock),
      open_count_(std::move(open_count)),
      thread_([this](std::stop_token stop) { failure_hooks::run_guarded("FakeStream", [&] { worker(stop); }); }) {}

FakeStream::~FakeStream() { release(); }

void FakeStream::release() {
    {
        const std::lock_guard lock(mutex_);
        if (released_) return;
        released_ = true;
        active_ = false;
        mark_closed_locked();
    }
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();  // after the running callback, if any
    std::deque<std::unique_ptr<Job>> left;
    {
        const std::lock_guard lock(mutex_);
        left.swap(jobs_);
    }
    for (auto& job : left) job->done.set_value({0, {}});
}

// What the opener holds: its end of a stream the backend keeps.
class FakeStreamHandle final : public AudioStream {
public:
    explicit FakeStreamHandle(std::shared_ptr<FakeStream> stream) : stream_(std::move(stream)) {}
    ~FakeStreamHandle() override { stream_->release(); }
    void start() override { stream_->start(); }
    void stop() override { stream_->stop(); }
    void close() override { stream_->close(); }
    void detach_callback() noexcept override { stream_->detach_callback(); }
    bool is_active() const override { return stream_->is_active(); }
    double input_latency() const override { return stream_->input_latency(); }
    double output_latency() const override { return stream_->output_latency(); }
    double sample_rate() const override { return stream_->sample_rate(); }

private:
    const std::shared_ptr<FakeStream> stream_;
};

void FakeStream::start() {
    if (device_.on_start) device_.on_start();
    std::lock_guard lock(mutex_);
    if (closed_) throw AudioBackendError("Stream is closed");
    if (device_.fail_start) throw AudioBackendError("Unanticipated host error (start refused by the fake device)");
    active_ = true;
}

void FakeStream::stop() {
    std::unique_lock lock(mutex_);
    if (closed_) return;
    if (device_.stop_blocks && !stop_unblocked_) {
        ++stops_blocked_;
        unblocked_.wait(lock, [&] { return stop_unblocked_; });
        --stops_blocked_;
        if (closed_) return;
    }
    if (lost_) throw AudioBackendError("Device unavailable [PaErrorCode -9985]", -9985);
    if (device_.fail_stop) throw AudioBackendError("Unanticipated host error (stop refused by the fake device)");
    active_ = false;
    wait_for_callback(lock);
}

void FakeStream::close() {
    std::unique_lock lock(mutex_);
    if (closed_) return;
    if (device_.fail_close) throw AudioBackendError("Unanticipated host error (close refused by the fake device)");
    active_ = false;
    wait_for_callback(lock);
    mark_closed_locked();
}

void FakeStream::mark_closed_locked() {
    if (!closed_) --*open_count_;
    closed_ = true;
}

void FakeStream::wait_for_callback(std::unique_lock<std::mutex>& lock) {
    ++stops_waiting_;
    idle_.wait(lock, [&] { return !in_callback_; });
    --stops_waiting_;
}

void FakeStream::detach_callback() noexcept {
    std::unique_lock lock(mutex_);
    detached_ = true;
    idle_.wait(lock, [&] { return !in_callback_; });
}

bool FakeStream::callback_detached() const {
    std::lock_guard lock(mutex_);
    return detached_;
}

int FakeStream::stops_blocked() const {
    std::lock_guard lock(mutex_);
    return stops_blocked_;
}

void FakeStream::unblock_stop() {
    {
        std::lock_guard lock(mutex_);
        stop_unblocked_ = true;
    }
    unblocked_.notify_all();
}

void FakeStream::lose_device() {
    std::lock_guard lock(mutex_);
    lost_ = true;
    active_ = false;
}

int FakeStream::stops_waiting() const {
    std::lock_guard lock(mutex_);
    return stops_waiting_;
}

bool FakeStream::is_active() const {
    std::lock_guard lock(mutex_);
    return active_;
}

bool FakeStream::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

int FakeStream::callbacks_run() const {
    std::lock_guard lock(mutex_);
    return callbacks_;
}

std::future<std::pair<int, std::vector<float>>> FakeStream::post(std::vector<float> input, unsigned long frames,
                                                                 int count) {
    auto job = std::make_unique<Job>();
    job->input = std::move(input);
    job->frames = frames;
    job->count = count;
    auto result = job->done.get_future();
    {
        std::lock_guard lock(mutex_);
        if (released_) {
            job->done.set_value({0, {}});  // no thread runs it: nothing ran
            return result;
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
    return result;
}

std::future<int> FakeStream::pump_input_async(std::vector<float> interleaved, int count) {
    auto result = post(std::move(interleaved), 0, count).share();
    return std::async(std::launch::deferred, [result] { return result.get().first; });
}

int FakeStream::pump_input(std::span<const float> interleaved, int count) {
    return pump_input_async(std::vector<float>(interleaved.begin(), interleaved.end()), count).get();
}

std::vector<float> FakeStream::pull_output(unsigned long frames, int count) {
    return post({}, frames, count).get().second;
}

void FakeStream::worker(std::stop_token stop) {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [&] { return !jobs_.empty(); })) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        run_job(*job);
    }
}

void FakeStream::run_job(Job& job) {
    const int channels = std::max(1, params_.channel_count);
    const std::vector<unsigned char> input =
        input_ ? to_format(job.input, params_.sample_format) : std::vector<unsigned char>{};
    const unsigned long in_frames = static_cast<unsigned long>(job.input.size() / channels);
    std::vector<unsigned char> block(job.frames * channels * sample_bytes(params_.sample_format));
    std::vector<float> pulled;
    int ran = 0;
    for (int i = 0; i < job.count; ++i) {
        {
            std::lock_guard lock(mutex_);
            if (!active_ || closed_ || detached_) break;
            in_callback_ = true;
        }
        const double now = clock_.now_s();
        CallbackResult result = CallbackResult::Complete;
        try {
            if (input_) {
                result = input_(input.data(), in_frames, {now, now, 0.0});
            } else {
                std::fill(block.begin(), block.end(), 0);
                result = output_(block.data(), job.frames, {0.0, now, now + device_.reported_output_latency});
                const std::vector<float> got = from_format(block, params_.sample_format);
                pulled.insert(pulled.end(), got.begin(), got.end());
            }
        } catch (...) {
            result = CallbackResult::Complete;  // as PortAudio's abort: the stream ends
        }
        {
            std::lock_guard lock(mutex_);
            in_callback_ = false;
            ++callbacks_;
            ++ran;
            if (result == CallbackResult::Complete) active_ = false;
        }
        idle_.notify_all();
    }
    job.done.set_value({ran, std::move(pulled)});
}

// ---- FakeAudioBackend ----

FakeAudioBackend::FakeAudioBackend(std::vector<FakeDevice> devices, std::vector<HostApiInfo> host_apis,
                                   const MonotonicClock& clock)
    : devices_(std::move(devices)), host_apis_(std::move(host_apis)), clock_(clock) {}

FakeAudioBackend::~FakeAudioBackend() {
    std::vector<std::shared_ptr<FakeStream>> streams;
    {
        const std::lock_guard lock(streams_lock_);
        streams = streams_;
    }
    for (const auto& s : streams) s->unblock_stop();
}

void FakeAudioBackend::initialize() {
    ++initialize_calls_;
    if (initialize_error_) throw AudioBackendError(*initialize_error_);
}
void FakeAudioBackend::terminate() { ++terminate_calls_; }

std::vector<HostApiInfo> FakeAudioBackend::host_apis() const {
    if (query_error_) throw AudioBackendError(*query_error_);
    return host_apis_;
}

std::vector<DeviceInfo> FakeAudioBackend::devices() const {
    if (query_error_) throw AudioBackendError(*query_error_);
    std::vector<DeviceInfo> out;
    for (const auto& d : devices_) out.push_back(d.info);
    return out;
}

std::optional<int> FakeAudioBackend::default_input_device() const {
    for (const auto& d : devices_)
        if (d.info.max_input_channels > 0) return d.info.index;
    return std::nullopt;
}

std::optional<int> FakeAudioBackend::default_output_device() const {
    for (const auto& d : devices_)
        if (d.info.max_output_channels > 0) return d.info.index;
    return std::nullopt;
}

const FakeDevice& FakeAudioBackend::device_for(const StreamParameters& params) const {
    for (const auto& d : devices_)
        if (d.info.index == params.device) return d;
    throw AudioBackendError("Invalid device [PaErrorCode -9996]", PA_INVALID_DEVICE);
}

std::optional<std::string> FakeAudioBackend::refusal(const StreamParameters& params, double sample_rate) const {
    const FakeDevice& d = device_for(params);
    if (d.refused_formats.contains(params.sample_format)) return "Sample format not supported [PaErrorCode -9994]";
    if (d.refused_rates.contains(sample_rate)) return "Invalid sample rate [PaErrorCode -9997]";
    if (d.accepted_pairs && !d.accepted_pairs->contains({sample_rate, params.sample_format}))
        return "Invalid sample rate [PaErrorCode -9997]";
    return std::nullopt;
}

std::pair<bool, std::string> FakeAudioBackend::is_format_supported(const std::optional<StreamParameters>& input,
                                                                   const std::optional<StreamParameters>& output,
                                                                   double sample_rate) const {
    ++format_checks_;
    try {
        for (const auto& p : {input, output})
            if (p)
                if (auto why = refusal(*p, sample_rate)) return {false, *why};
    } catch (const AudioBackendError& e) {
        return {false, e.what()};
    }
    return {true, ""};
}

std::unique_ptr<AudioStream> FakeAudioBackend::open_input_stream(const StreamParameters& params, double sample_rate,
                                                                 unsigned long frames_per_buffer,
                                                                 InputCallback callback) {
    const FakeDevice& d = device_for(params);
    if (d.info.max_input_channels < params.channel_count)
        throw AudioBackendError("Invalid number of channels [PaErrorCode -9998]", -9998);
    if (auto why = refusal(params, sample_rate)) throw AudioBackendError(*why, -9997);
    if (d.fail_open) throw open_refusal(d);
    std::shared_ptr<FakeStream> s(
        new FakeStream(d, params, sample_rate, frames_per_buffer, std::move(callback), nullptr, clock_, open_count_));
    ++streams_opened_;
    ++*open_count_;
    {
        const std::lock_guard lock(streams_lock_);
        streams_.push_back(s);
    }
    last_stream_ = s.get();
    last_input_stream_ = s.get();
    return std::make_unique<FakeStreamHandle>(std::move(s));
}

std::unique_ptr<AudioStream> FakeAudioBackend::open_output_stream(const StreamParameters& params, double sample_rate,
                                                                  unsigned long frames_per_buffer,
                                                                  OutputCallback callback) {
    const FakeDevice& d = device_for(params);
    if (d.info.max_output_channels < params.channel_count)
        throw AudioBackendError("Invalid number of channels [PaErrorCode -9998]", -9998);
    if (auto why = refusal(params, sample_rate)) throw AudioBackendError(*why, -9997);
    if (d.fail_open) throw open_refusal(d);
    std::shared_ptr<FakeStream> s(
        new FakeStream(d, params, sample_rate, frames_per_buffer, nullptr, std::move(callback), clock_, open_count_));
    ++streams_opened_;
    ++*open_count_;
    {
        const std::lock_guard lock(streams_lock_);
        streams_.push_back(s);
    }
    last_stream_ = s.get();
    last_output_stream_ = s.get();
    return std::make_unique<FakeStreamHandle>(std::move(s));
}

}  // namespace kvr::audio
