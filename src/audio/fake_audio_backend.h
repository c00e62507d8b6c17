#pragma once
// A scriptable AudioBackend for tests (no audio hardware is needed). Devices can refuse sample formats or
// rates, fail at open, start, stop or close, hang in stop as a driver that never returns, and be lost
// mid-stream. A stream delivers nothing unless the test pumps it (a silent device). Each open stream runs its callbacks
// on its own thread, as PortAudio does: tests pump input blocks and pull output callbacks on demand, and stop() waits
// for a running callback before it returns. Callback times come from the injected monotonic clock. The backend keeps
// every stream it opened until it is destroyed itself: the opener holds a handle, and once the handle is gone the
// stream is closed and its thread ended, but it stays valid for the test, which may still pump into it.
// Thread rules: as AudioBackend; the pump and pull calls may come from any test thread.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/monotonic_clock.h"

namespace kvr::audio {

// One scripted device: what PortAudio would report, and how it misbehaves.
struct FakeDevice {
    DeviceInfo info;
    std::set<SampleFormat> refused_formats;
    std::set<double> refused_rates;
    // When set, the only (rate, format) pairs a format check or an open accepts.
    std::optional<std::set<std::pair<double, SampleFormat>>> accepted_pairs;
    bool fail_open = false;
    int open_error_code = PA_UNANTICIPATED_HOST_ERROR;  // the code of a refused open (PA_INVALID_DEVICE: phantom pin)
    bool fail_start = false;
    bool fail_stop = false;
    bool fail_close = false;
    // stop() hangs, as in a driver that never returns, until the test calls unblock_stop() on the stream or
    // the backend is destroyed; callbacks pumped meanwhile still run (the stream is still active).
    bool stop_blocks = false;
    // Called inside start(), before the stream runs: a test lets time pass there, as a start that takes long on a
    // loaded machine.
    std::function<void()> on_start;
    double reported_input_latency = 0.0;  // what an open stream reports, seconds
    double reported_output_latency = 0.0;
};

class FakeStream final : public AudioStream {
public:
    ~FakeStream() override;

    void start() override;
    void stop() override;
    void close() override;
    void detach_callback() noexcept override;
    bool is_active() const override;
    double input_latency() const override { return device_.reported_input_latency; }
    double output_latency() const override { return device_.reported_output_latency; }
    double sample_rate() const override { return rate_; }

    // Test side. Runs the input callback `count` times on the stream's thread with `interleaved` (frames x
    // channels, float32, converted to the stream's format; Int32 scaled by 2^31) and waits for them; returns how
    // many ran (fewer once the stream is stopped or completed). pump_input_async returns at once.
    int pump_input(std::span<const float> interleaved, int count = 1);
    std::future<int> pump_input_async(std::vector<float> interleaved, int count = 1);
    // Runs the output callback `count` times for `frames` frames each and returns what it wrote, as float32.
    std::vector<float> pull_output(unsigned long frames, int count = 1);
    // Callbacks run since the stream opened.
    int callbacks_run() const;
    // stop() or close() calls now waiting for a running callback to return.
    int stops_waiting() const;
    // stop() calls now hanging on a device with `stop_blocks`, and the end of that hang (for every later stop
    // too).
    int stops_blocked() const;
    void unblock_stop();
    // The device goes away, as a sound server that dies mid-stream: the stream is no longer active, blocks
    // pumped from now on run nothing, and stop() fails ("Device unavailable").
    void lose_device();
    // detach_callback() was called.
    bool callback_detached() const;
    const StreamParameters& parameters() const { return params_; }
    unsigned long frames_per_buffer() const { return frames_per_buffer_; }
    bool closed() const;

private:
    friend class FakeAudioBackend;
    friend class FakeStreamHandle;
    FakeStream(FakeDevice device, StreamParameters params, double rate, unsigned long frames_per_buffer,
               InputCallback in, OutputCallback out, const MonotonicClock& clock,
               std::shared_ptr<std::atomic<int>> open_count);
    // Marks the stream closed (mutex_ held) and counts it out of the backend's open streams once.
    void mark_closed_locked();
    // The opener let go of its handle (or the stream is destroyed): closed, its thread ended after the running
    // callback, and every block pumped from then on runs nothing.
    void release();

    struct Job {
        std::vector<float> input;  // interleaved float32 for an input job
        unsigned long frames = 0;  // frames per output callback for an output job
        int count = 0;
        std::promise<std::pair<int, std::vector<float>>> done;
    };
    // Queues a job for the stream's thread.
    std::future<std::pair<int, std::vector<float>>> post(std::vector<float> input, unsigned long frames, int count);
    void worker(std::stop_token stop);
    void run_job(Job& job);
    void wait_for_callback(std::unique_lock<std::mutex>& lock);

    const FakeDevice device_;
    const StreamParameters params_;
    const double rate_;
    const unsigned long frames_per_buffer_;
    const InputCallback input_;
    const OutputCallback output_;
    const MonotonicClock& clock_;
    const std::shared_ptr<std::atomic<int>> open_count_;  // the backend's count of streams not yet closed

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::condition_variable unblocked_;
    std::deque<std::unique_ptr<Job>> jobs_;  // guarded by mutex_
    bool active_ = false;                    // guarded by mutex_
    bool closed_ = false;                    // guarded by mutex_
    bool released_ = false;                  // guarded by mutex_
    bool in_callback_ = false;               // guarded by mutex_
    int callbacks_ = 0;                      // guarded by mutex_
    int stops_waiting_ = 0;                  // guarded by mutex_
    int stops_blocked_ = 0;                  // guarded by mutex_
    bool stop_unblocked_ = false;            // guarded by mutex_
    bool detached_ = false;                  // guarded by mutex_
    bool lost_ = false;                      // guarded by mutex_
    std::jthread thread_;                    // last: joined first
};

class FakeAudioBackend final : public AudioBackend {
public:
    explicit FakeAudioBackend(std::vector<FakeDevice> devices = {}, std::vector<HostApiInfo> host_apis = {},
                              const MonotonicClock& clock = steady_clock());
    // Ends every hanging stop (a stream's owner may have left it to the stream reaper).
    ~FakeAudioBackend() override;

    void initialize() override;
    void terminate() override;
    std::vector<HostApiInfo> host_apis() const override;
    std::vector<DeviceInfo> devices() const override;
    std::optional<int> default_input_device() const override;
    std::optional<int> default_output_device() const override;
    std::pair<bool, std::string> is_format_supported(const std::optional<StreamParameters>& input,
                                                     const std::optional<StreamParameters>& output,
                                                     double sample_rate) const override;
    std::unique_ptr<AudioStream> open_input_stream(const StreamParameters& params, double sample_rate,
                                                   unsigned long frames_per_buffer, InputCallback callback) override;
    std::unique_ptr<AudioStream> open_output_stream(const StreamParameters& params, double sample_rate,
                                                    unsigned long frames_per_buffer, OutputCallback callback) override;

    // Test side: the most recently opened stream (valid while the backend lives), and counters.
    FakeStream* last_stream() const { return last_stream_; }
    FakeStream* last_input_stream() const { return last_input_stream_; }
    FakeStream* last_output_stream() const { return last_output_stream_; }
    int initialize_calls() const { return initialize_calls_; }
    // Streams opened since construction, and those of them neither closed nor destroyed yet.
    int streams_opened() const { return streams_opened_; }
    int streams_open() const { return open_count_->load(); }
    int terminate_calls() const { return terminate_calls_; }
    // Format checks asked of the backend since construction.
    int format_checks() const { return format_checks_; }
    // Hot-plug: the devices the next queries report (the host APIs stay). Not while a stream is being opened.
    void set_devices(std::vector<FakeDevice> devices) { devices_ = std::move(devices); }
    // Failures: initialize() throws AudioBackendError with this message, and host_apis()/devices() with that one
    // (none: they succeed).
    void set_initialize_error(std::optional<std::string> message) { initialize_error_ = std::move(message); }
    void set_query_error(std::optional<std::string> message) { query_error_ = std::move(message); }

private:
    const FakeDevice& device_for(const StreamParameters& params) const;
    std::optional<std::string> refusal(const StreamParameters& params, double sample_rate) const;

    std::vector<FakeDevice> devices_;
    std::vector<HostApiInfo> host_apis_;
    const MonotonicClock& clock_;
    std::mutex streams_lock_;
    std::vector<std::shared_ptr<FakeStream>> streams_;  // guarded by streams_lock_; every stream opened
    FakeStream* last_stream_ = nullptr;
    FakeStream* last_input_stream_ = nullptr;
    FakeStream* last_output_stream_ = nullptr;
    std::atomic<int> streams_opened_ = 0;
    std::shared_ptr<std::atomic<int>> open_count_ = std::make_shared<std::atomic<int>>(0);
    int initialize_calls_ = 0;
    int terminate_calls_ = 0;
    std::optional<std::string> initialize_error_;
    std::optional<std::string> query_error_;
    mutable int format_checks_ = 0;
};

}  // namespace kvr::audio
