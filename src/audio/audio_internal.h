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

// Stops and then closes `stream` (nothing when null). A failure of either step goes to `on_error` as its
// current_failure_text(), or is ignored; the stream is closed even when stopping failed, so that no device
// handle stays open. Never throws.
void stop_and_close(std::unique_ptr<AudioStream> stream,
                    const std::function<void(const std::string&)>& on_error = {}) noexcept;

}  // namespace kvr::audio::internal
