#pragma once
// The echo reference player: plays one reference once, sample-exact, on its own output stream while a live
// take records. The constructor does all conversion (down-mix to mono, one-shot resampling to 48 kHz), so the
// audio callback only copies.
//
// Thread rules: construct, start and stop on one control thread (the GUI thread); the callback runs on the
// backend's audio thread and touches only the converted reference and its play position. `finished` may be
// tested or waited on from any thread. The destructor stops the stream.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/thread_event.h"
#include "dsp/audio_block.h"

namespace kvr::audio {

class ReferencePlayer {
public:
    static constexpr int SR = 48000;               // output rate, Hz
    static constexpr double BLOCK_SECONDS = 0.02;  // one output block: 960 frames

    // `audio`: 1-D or frames x channels (averaged per frame); `sample_rate` is truncated to an integer;
    // `device`: an output device index, none for the default output device. Throws what the resampler throws
    // ("bad rates: ..." for a rate of 0 or less). The backend is borrowed and must outlive the player.
    ReferencePlayer(const dsp::AudioView& audio, double sample_rate, std::optional<int> device, AudioBackend& backend);
    ReferencePlayer(const dsp::AudioView& audio, double sample_rate, std::optional<int> device);  // PortAudio
    ~ReferencePlayer();
    ReferencePlayer(const ReferencePlayer&) = delete;
    ReferencePlayer& operator=(const ReferencePlayer&) = delete;

    // Opens and starts the stream; failures propagate (a stream that opened but did not start is kept until
    // stop closes it).
    void start();
    // Stops and closes the stream if there is one, and sets `finished`. Never fails; any number of calls.
    void stop() noexcept;
    // Set when the last samples have been handed to the output, or by stop.
    ThreadEvent& finished() { return finished_; }
    // The reference as played: mono, 48 kHz.
    const std::vector<float>& audio() const { return audio_; }

private:
    CallbackResult callback(float* out, unsigned long frames) noexcept;

    AudioBackend& backend_;
    std::vector<float> audio_;  // after construction read by the callback only
    std::size_t pos_ = 0;       // callback only
    std::optional<int> device_;
    std::unique_ptr<AudioStream> stream_;  // control thread only
    ThreadEvent finished_;
};

}  // namespace kvr::audio
