#include "audio/audio_backend.h"

#include <exception>

namespace kvr::audio {

TrialOpenResult trial_open_input(AudioBackend& backend, const StreamParameters& params, double sample_rate) {
    std::unique_ptr<AudioStream> stream;
    std::string step = "open";
    TrialOpenResult result;
    try {
        stream = backend.open_input_stream(params, sample_rate, 0, [](const void*, unsigned long, const CallbackTime&) {
            return CallbackResult::Continue;
        });
        step = "start";
        stream->start();
        step = "stop";
        stream->stop();
        step.clear();
    } catch (const AudioBackendError& e) {
        result = {e.code(), step, e.what()};
    } catch (const std::exception& e) {
        result = {0, step, e.what()};
    } catch (...) {
        result = {0, step, "unknown error"};
    }
    if (stream) {
        try {
            stream->close();
        } catch (...) {  // a failing close does not change the verdict
        }
    }
    return result;
}

}  // namespace kvr::audio
