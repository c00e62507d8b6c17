#include "audio/audio_internal.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "audio/stream_reaper.h"

namespace kvr::audio::internal {

std::string failure_kind(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string current_failure_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return failure_kind(e) + ": " + e.what();
    } catch (...) {
        return "unknown: ";
    }
}

}  // namespace kvr::audio::internal

namespace kvr::audio::internal {

StreamParameters output_parameters(const AudioBackend& backend, std::optional<int> device, bool low_latency) {
    const std::optional<int> index = device ? device : backend.default_output_device();
    if (!index) throw AudioBackendError("no default output device");
    double latency = 0.0;
    for (const DeviceInfo& d : backend.devices())
        if (d.index == *index) latency = low_latency ? d.default_low_output_latency : d.default_high_output_latency;
    return {*index, 2, SampleFormat::Float32, latency, nullptr};
}

std::unique_ptr<AudioStream> open_stereo_output(AudioBackend& backend, std::optional<int> device, bool low_latency,
                                                int sample_rate, unsigned long frames_per_buffer,
                                                std::function<CallbackResult(float* out, unsigned long frames)> fill) {
    return backend.open_output_stream(output_parameters(backend, device, low_latency), sample_rate, frames_per_buffer,
                                      [fill = std::move(fill)](void* out, unsigned long frames, const CallbackTime&) {
                                          return fill(static_cast<float*>(out), frames);
                                      });
}

std::unique_ptr<AudioStream> start_stereo_output(AudioBackend& backend, std::optional<int> device, bool low_latency,
                                                 int sample_rate, unsigned long frames_per_buffer,
                                                 std::function<void(float* out, unsigned long frames)> fill,
                                                 const std::function<void(const std::string&)>& report) {
    try {
        std::unique_ptr<AudioStream> stream =
            open_stereo_output(backend, device, low_latency, sample_rate, frames_per_buffer,
                               [fill = std::move(fill)](float* out, unsigned long frames) {
                                   fill(out, frames);
                                   return CallbackResult::Continue;
                               });
        stream->start();
        return stream;
    } catch (const std::exception& e) {
        report(e.what());
        return nullptr;
    }
}

void stop_and_close(std::unique_ptr<AudioStream> stream,
                    const std::function<void(const std::string&)>& on_error) noexcept {
    stream_reaper().stop_and_close(std::move(stream), on_error);
}

}  // namespace kvr::audio::internal
