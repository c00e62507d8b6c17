#pragma once
// A virtual room over the fake audio backend: what a fake output stream plays reaches chosen columns of a fake
// capture stream `delay` samples later, with a gain and a little noise on every column; optionally a digital
// loopback column that hears the output sooner. Time is counted in capture frames: the samples pulled from the
// output while block k is made count as played at that block's frames. Test thread only; the caller passes
// the output stream only while its owner keeps it open. Header-only; the suite links kvr_audio.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "audio/fake_audio_backend.h"

namespace kvr::test {

class VirtualRoom {
public:
    struct Options {
        int channels = 12;             // capture columns
        std::vector<int> mic_columns;  // columns that hear the room
        int delay = 480;               // samples from leaving the speaker to reaching the mics
        float gain = 0.5f;
        float noise = 1e-4f;                 // amplitude of the uniform noise on every column
        bool muted = false;                  // the speaker is off: the mics hear noise only
        std::optional<int> loopback_column;  // a digital loopback of the output
        int loopback_delay = 0;              // samples after playing (fewer than `delay`: it arrives early)
    };

    explicit VirtualRoom(Options options) : o_(std::move(options)) {}

    // The next captured block (frames x channels, interleaved). With `output`, `frames` frames are pulled from
    // it first and count as played at this block's frames.
    std::vector<float> next_block(audio::FakeStream* output, unsigned long frames) {
        const std::int64_t start = static_cast<std::int64_t>(played_.size());
        std::vector<float> out_block(frames, 0.0f);
        if (output) {
            const int out_channels = std::max(1, output->parameters().channel_count);
            const std::vector<float> pulled = output->pull_output(frames);
            for (unsigned long i = 0; i < frames && i * out_channels < pulled.size(); ++i)
                out_block[i] = pulled[i * static_cast<std::size_t>(out_channels)];
            if (!first_played_) first_played_ = start;
        }
        played_.insert(played_.end(), out_block.begin(), out_block.end());
        std::vector<float> block(frames * static_cast<std::size_t>(o_.channels));
        for (unsigned long i = 0; i < frames; ++i) {
            const std::int64_t f = start + static_cast<std::int64_t>(i);
            float* row = block.data() + i * static_cast<std::size_t>(o_.channels);
            for (int c = 0; c < o_.channels; ++c) row[c] = o_.noise * next_noise();
            if (!o_.muted)
                for (int c : o_.mic_columns) row[c] += o_.gain * played_at(f - o_.delay);
            if (o_.loopback_column) row[*o_.loopback_column] = played_at(f - o_.loopback_delay);
        }
        return block;
    }

    // The capture frame of the first block made while the output was pulled, if any.
    std::optional<std::int64_t> first_played_frame() const { return first_played_; }
    // Capture frames made so far.
    std::int64_t frames() const { return static_cast<std::int64_t>(played_.size()); }
    const Options& options() const { return o_; }

private:
    float played_at(std::int64_t f) const {
        return f >= 0 && f < static_cast<std::int64_t>(played_.size()) ? played_[static_cast<std::size_t>(f)] : 0.0f;
    }
    float next_noise() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

    Options o_;
    std::vector<float> played_;
    std::optional<std::int64_t> first_played_;
    std::uint32_t state_ = 12345u;
};

}  // namespace kvr::test
