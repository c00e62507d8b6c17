#pragma once
// Helpers shared by the audio engine's sources: failure texts for log lines, output stream parameters, and
// the stop-then-close of a stream taken out of its owner.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/audio_backend.h"

namespace kvr::audio::internal {

// The unqualified, demangled type name of `error` ("AudioBackendError", "runtime_error").
std::string failure_kind(const std::exception& error);
// "{kind}: {message}" of the exception being handled (a non-std exception gives "unknown: ").
std::string current_failure_text();

// Two channels of float32 on `device` (none: the backend's default output device) with the device's default
// low or high output latency. Throws AudioBackendError when there is no default output device.
StreamParameters output_parameters(const AudioBackend& backend, std::optional<int> device, bool low_latency);

// Opens (does not start) a callback stream of two float32 channels as output_parameters describes, its
// callback writing `frames` x 2 interleaved samples. Throws AudioBackendError.
std::unique_ptr<AudioStream> open_stereo_output(AudioBackend& backend, std::optional<int> device, bool low_latency,
                                                int sample_rate, unsigned long frames_per_buffer,
                                                std::function<CallbackResult(float* out, unsigned long frames)> fill);

// Opens and starts a stereo output whose callback always continues. On failure returns null after handing the
// failure's message to `report` (a stream that opened but did not start is closed on the way).
std::unique_ptr<AudioStream> start_stereo_output(AudioBackend& backend, std::optional<int> device, bool low_latency,
                                                 int sample_rate, unsigned long frames_per_buffer,
                                                 std::function<void(float* out, unsigned long frames)> fill,
                                                 const std::function<void(const std::string&)>& report);

// Stops and then closes `stream` (nothing when null). A failure of either step goes to `on_error` as its
// current_failure_text(), or is ignored; the stream is closed even when stopping failed, so that no device
// handle stays open. Waits at most STOP_BOUND_S: a stop that does not return by then is left to the stream
// reaper with its callback detached (stream_reaper.h). Never throws.
void stop_and_close(std::unique_ptr<AudioStream> stream,
                    const std::function<void(const std::string&)>& on_error = {}) noexcept;

}  // namespace kvr::audio::internal
