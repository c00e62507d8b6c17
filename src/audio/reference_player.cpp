#include "audio/reference_player.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_internal.h"
#include "audio/portaudio_backend.h"
#include "dsp/resampler.h"

namespace kvr::audio {

namespace {

// The mean over the channels of each frame (a 1-D view as it is).
std::vector<float> down_mix(const dsp::AudioView& audio) {
    std::vector<float> mono(audio.frames);
    if (audio.one_d || audio.channels == 1) {
        std::copy(audio.data, audio.data + audio.frames, mono.begin());
        return mono;
    }
    for (std::size_t f = 0; f < audio.frames; ++f) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < audio.channels; ++c) sum += audio.at(f, c);
        mono[f] = sum / static_cast<float>(audio.channels);
    }
    return mono;
}

}  // namespace

ReferencePlayer::ReferencePlayer(const dsp::AudioView& audio, double sample_rate, std::optional<int> device,
                                 AudioBackend& backend)
    : backend_(backend), device_(device) {
    std::vector<float> mono = down_mix(audio);
    const double rate = std::trunc(sample_rate);
    if (rate != SR) {
        dsp::AudioBlock converted = resampler::resample_oneshot(dsp::AudioView::mono(mono), rate, SR);
        mono = std::move(converted.data);
    }
    audio_ = std::move(mono);
}

ReferencePlayer::ReferencePlayer(const dsp::AudioView& audio, double sample_rate, std::optional<int> device)
    : ReferencePlayer(audio, sample_rate, device, portaudio_backend()) {}

ReferencePlayer::~ReferencePlayer() { stop(); }

void ReferencePlayer::start() {
    stream_ = internal::open_stereo_output(backend_, device_, /*low_latency=*/true, SR,
                                           static_cast<unsigned long>(BLOCK_SECONDS * SR),
                                           [this](float* out, unsigned long frames) { return callback(out, frames); });
    stream_->start();
}

void ReferencePlayer::stop() noexcept {
    internal::stop_and_close(std::move(stream_));
    finished_.set();
}

CallbackResult ReferencePlayer::callback(float* out, unsigned long frames) noexcept {
    const std::size_t n = std::min<std::size_t>(frames, audio_.size() - pos_);
    for (std::size_t f = 0; f < n; ++f) out[2 * f] = out[2 * f + 1] = audio_[pos_ + f];
    std::fill(out + 2 * n, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    pos_ += n;
    if (n < frames) {
        finished_.set();
        return CallbackResult::Complete;
    }
    return CallbackResult::Continue;
}

}  // namespace kvr::audio
