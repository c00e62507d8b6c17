#pragma once
// AudioBackend over PortAudio. The GUI initialises the process's instance once, on a worker after its window is
// first shown (device probing never delays the window); it is terminated when the process exits. PortAudio's
// process-wide calls (initialise, terminate, device queries, format checks, opening streams) are serialised by
// the backend's lock, so a query from the GUI thread waits for a probe running on a worker; one before
// PortAudio is initialised answers as PortAudio would (nothing) without opening it. Callbacks run on
// PortAudio's threads; an exception escaping one aborts that stream and is reported as an unraisable failure.
// PortAudio is not terminated while a stream's stop is still running on the stream reaper (stream_reaper.h).
#include "audio/audio_backend.h"

#include <mutex>

namespace kvr::audio {

class PortAudioBackend final : public AudioBackend {
public:
    PortAudioBackend() = default;
    ~PortAudioBackend() override;
    PortAudioBackend(const PortAudioBackend&) = delete;
    PortAudioBackend& operator=(const PortAudioBackend&) = delete;

    // Opens PortAudio and the sound libraries it links (ALSA, JACK) where the program opens them on first use,
    // without initialising it: their message handlers can then be routed (native_audio_messages.h).
    void open_library() const;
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
    // Whether PortAudio is initialised; mutex_ held. Before it is, PortAudio lists no host API and no device,
    // and the queries answer so without calling it, which leaves its libraries unopened until the probe.
    bool pa_initialised() const { return initialized_ > 0 || deferred_ > 0; }

    mutable std::mutex mutex_;  // serialises PortAudio's process-wide calls
    int initialized_ = 0;       // balanced initialize/terminate calls; guarded by mutex_
    int deferred_ = 0;          // terminations PortAudio still owes (a stop was pending); guarded by mutex_
};

// The process's PortAudio backend (not initialised until its initialize() runs).
PortAudioBackend& portaudio_backend();

}  // namespace kvr::audio
