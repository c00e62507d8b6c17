#pragma once
// The audio-backend seam: devices, format queries and callback streams, as PortAudio offers them. The GUI's
// audio objects (input broker, players, monitors) talk to an AudioBackend; the program uses PortAudioBackend,
// tests use FakeAudioBackend.
// Thread rules: backend methods and a stream's start/stop/close are called from control threads (never from a
// callback). Callbacks run on the backend's audio thread, one at a time per stream: they only move samples
// through preallocated buffers, never allocate, take a lock a control thread holds across stop, or throw (an
// escaping exception aborts the stream and is reported as an unraisable failure). stop() waits for a running
// callback to return.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/errors.h"

namespace kvr::audio {

// A refused device operation; the message is the backend's own text and `code` PortAudio's error code (0 when
// the backend gave none).
class AudioBackendError : public UserError {
public:
    explicit AudioBackendError(const std::string& message, int code = 0) : UserError(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// PortAudio's error codes the device code tells apart.
inline constexpr int PA_INVALID_DEVICE = -9996;            // paInvalidDevice: a phantom kernel-streaming pin
inline constexpr int PA_UNANTICIPATED_HOST_ERROR = -9999;  // paUnanticipatedHostError

enum class SampleFormat { Float32, Int32, Int16 };

struct HostApiInfo {
    int index = -1;
    std::string name;
    int default_input_device = -1;  // device index; -1 when the host API has none
    int default_output_device = -1;
};

struct DeviceInfo {
    int index = -1;
    std::string name;
    int host_api = -1;
    std::string host_api_name;
    int max_input_channels = 0;
    int max_output_channels = 0;
    double default_low_input_latency = 0.0;  // seconds
    double default_high_input_latency = 0.0;
    double default_low_output_latency = 0.0;
    double default_high_output_latency = 0.0;
    double default_sample_rate = 0.0;  // Hz
};

// One direction of a stream, as PortAudio's stream parameters.
struct StreamParameters {
    int device = -1;
    int channel_count = 0;
    SampleFormat sample_format = SampleFormat::Float32;
    double suggested_latency = 0.0;                 // seconds
    void* host_api_specific_stream_info = nullptr;  // borrowed for the open call only
};

// What a callback answers: go on, or complete the stream after this block.
enum class CallbackResult { Continue, Complete };

// Times of a callback on the backend's clock, seconds.
struct CallbackTime {
    double input_buffer_adc_time = 0.0;
    double current_time = 0.0;
    double output_buffer_dac_time = 0.0;
    unsigned long status_flags = 0;  // PortAudio's callback status flags (CallbackStatus bits)
};

// Bits of CallbackTime::status_flags, as PortAudio numbers them.
namespace CallbackStatus {
inline constexpr unsigned long INPUT_UNDERFLOW = 0x1;
inline constexpr unsigned long INPUT_OVERFLOW = 0x2;
inline constexpr unsigned long OUTPUT_UNDERFLOW = 0x4;
inline constexpr unsigned long OUTPUT_OVERFLOW = 0x8;
inline constexpr unsigned long PRIMING_OUTPUT = 0x10;
}  // namespace CallbackStatus

// `input`: frames x channels interleaved samples in the stream's format, valid during the call only.
using InputCallback = std::function<CallbackResult(const void* input, unsigned long frames, const CallbackTime& time)>;
// `output`: frames x channels interleaved samples to fill, in the stream's format.
using OutputCallback = std::function<CallbackResult(void* output, unsigned long frames, const CallbackTime& time)>;

// Lets a stream's callbacks into their owner's function until it is closed: a backend's audio thread enters
// before it calls the function and leaves after; close() waits for a call under way and turns every later one
// away. Sequentially consistent, so that a callback either sees the close or is waited for. Never throws.
class CallbackGate {
public:
    bool enter() noexcept {
        in_.fetch_add(1);
        if (!closed_.load()) return true;
        in_.fetch_sub(1);
        return false;
    }
    void leave() noexcept { in_.fetch_sub(1); }
    void close() noexcept {
        closed_.store(true);
        while (in_.load() != 0) std::this_thread::yield();  // a callback returns promptly
    }

private:
    std::atomic<bool> closed_{false};
    std::atomic<int> in_{0};
};

// An open stream. Not copyable; destroying an open stream closes it, ignoring failures.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    virtual void start() = 0;  // AudioBackendError
    virtual void stop() = 0;   // waits for a running callback; AudioBackendError
    virtual void close() = 0;  // AudioBackendError; a closed stream ignores further calls
    // From its return no callback of the stream calls the owner's function (one under way is waited for; later
    // ones deliver nothing, or silence, and complete the stream), so that the owner may go while the stream
    // itself still waits in a driver. Any thread but a callback's; never throws.
    virtual void detach_callback() noexcept = 0;
    virtual bool is_active() const = 0;
    // The latencies the backend reports for the open stream, seconds.
    virtual double input_latency() const = 0;
    virtual double output_latency() const = 0;
    virtual double sample_rate() const = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Initialise and terminate the library (terminate then initialise re-scans the devices).
    virtual void initialize() = 0;  // AudioBackendError
    virtual void terminate() = 0;
    virtual std::vector<HostApiInfo> host_apis() const = 0;
    virtual std::vector<DeviceInfo> devices() const = 0;
    virtual std::optional<int> default_input_device() const = 0;
    virtual std::optional<int> default_output_device() const = 0;
    // Whether a stream with these directions (either may be absent) opens at `sample_rate`; when not, the
    // backend's reason.
    virtual std::pair<bool, std::string> is_format_supported(const std::optional<StreamParameters>& input,
                                                             const std::optional<StreamParameters>& output,
                                                             double sample_rate) const = 0;
    // Callback streams; `frames_per_buffer` 0 lets the backend choose. AudioBackendError when refused.
    virtual std::unique_ptr<AudioStream> open_input_stream(const StreamParameters& params, double sample_rate,
                                                           unsigned long frames_per_buffer, InputCallback callback) = 0;
    virtual std::unique_ptr<AudioStream> open_output_stream(const StreamParameters& params, double sample_rate,
                                                            unsigned long frames_per_buffer,
                                                            OutputCallback callback) = 0;
};

// Bytes of one sample in `format`.
std::size_t sample_bytes(SampleFormat format);

// The outcome of a trial open of an input stream: `code` 0 when it opened, started and stopped; otherwise the
// backend's error code (PA_INVALID_DEVICE for a phantom pin), the failed step and the backend's text.
struct TrialOpenResult {
    int code = 0;
    std::string step;     // "open", "start" or "stop"; empty on success
    std::string message;  // the backend's text of the failure
    bool ok() const { return step.empty(); }
};

// Opens an input stream on `params` at `sample_rate` with a callback that does nothing, starts it, stops it at
// once and closes it (a failure to close is ignored). Never throws. Control threads only.
TrialOpenResult trial_open_input(AudioBackend& backend, const StreamParameters& params, double sample_rate);

}  // namespace kvr::audio
