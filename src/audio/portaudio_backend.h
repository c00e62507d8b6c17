#pragma once
// AudioBackend over PortAudio. The GUI initialises the process's instance once at module set-up; it is
// terminated when the process exits. Callbacks run on PortAudio's threads; an exception escaping one aborts
// that stream and is reported as an unraisable failure.
#include "audio/audio_backend.h"

namespace kvr::audio {

class PortAudioBackend final : public AudioBackend {
public:
    PortAudioBackend() = default;
    ~PortAudioBackend() override;
    PortAudioBackend(const PortAudioBackend&) = delete;
    PortAudioBackend& operator=(const PortAudioBackend&) = delete;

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

private:
    int initialized_ = 0;  // balanced initialize/terminate calls; control threads only
};

// The process's PortAudio backend (not initialised until its initialize() runs).
PortAudioBackend& portaudio_backend();

}  // namespace kvr::audio
