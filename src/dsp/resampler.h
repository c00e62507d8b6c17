#pragma once
// Sample-rate conversion between two whole-number rates with a rational-ratio polyphase FIR (Kaiser-windowed
// sinc low-pass at 0.46 of the lower rate, 80 dB stopband): StreamResampler carries its filter state across
// chunks so successive chunks join seamlessly (group delay not compensated; flush() drains the tail), and
// resample_oneshot converts a whole buffer with the delay trimmed.
// A StreamResampler holds memory only (no close) and is used by one thread at a time; it is not copyable.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dsp/audio_block.h"

namespace kvr::resampler {

class StreamResampler {
public:
    // The most input frames filtered by one internal block (bounds the gathered windows).
    static constexpr std::int64_t SUB_BLOCK = 4096;

    // Rates in Hz, truncated toward zero to whole numbers. Throws InvalidValueError
    // "bad rates: {in_rate} -> {out_rate}" when either is 0 or negative. Designs the filter unless the two are
    // equal (identity mode: chunks pass through as float32, nothing is filtered).
    StreamResampler(double in_rate, double out_rate);
    StreamResampler(const StreamResampler&) = delete;
    StreamResampler& operator=(const StreamResampler&) = delete;
    StreamResampler(StreamResampler&&) noexcept = default;
    StreamResampler& operator=(StreamResampler&&) noexcept = default;

    std::int64_t in_rate() const { return in_rate_; }
    std::int64_t out_rate() const { return out_rate_; }
    bool identity() const { return identity_; }
    // L (upsampling factor), M (downsampling factor) and K (taps per polyphase branch); 1, 1, 0 in identity
    // mode.
    std::int64_t up() const { return L_; }
    std::int64_t down() const { return M_; }
    std::int64_t taps_per_branch() const { return K_; }
    // The polyphase bank, L rows of K float32 taps: row p holds branch p time-reversed.
    const std::vector<float>& bank() const { return hrev_; }

    // Drops all filter state; the next chunk starts a fresh stream and may have any channel count (after
    // prepare(): the prepared one, and the prepared buffers stay).
    void reset();

    // Resamples one chunk (any length, 0 included): a 1-D chunk gives a 1-D result, frames x C gives
    // frames x C. After T input frames in all the stream has emitted exactly ceil(T * L / M) frames, whatever
    // the chunking. Throws InvalidValueError "channel count changed mid-stream: {old} -> {new}" (state
    // untouched) when the channel count differs from the stream's first chunk. Non-finite input samples are
    // filtered like any other value: they reach only the outputs whose window holds them.
    dsp::AudioBlock process(const dsp::AudioView& x);

    // The form for audio callbacks, which must not allocate: prepare() once, then process_into() for each
    // chunk. prepare drops all filter state (as reset()) and sizes every buffer for chunks of up to
    // `max_frames` frames of `channels` channels (at least 1), so process_into never allocates afterwards.
    // Throws InvalidValueError "channel count must be positive" for 0 channels.
    void prepare(std::size_t max_frames, std::size_t channels);
    // The most output frames a chunk of `frames` input frames can give: ceil(frames * L / M).
    std::size_t max_output_frames(std::size_t frames) const;
    // Resamples one chunk into `out` (frames x channels, row-major) and returns the frames written: exactly
    // the samples process() would return for the same chunk. Throws InvalidValueError (state untouched)
    // before prepare(), for a chunk longer than prepared or with another channel count, and for `out` shorter
    // than max_output_frames(chunk frames) frames.
    std::size_t process_into(const dsp::AudioView& x, std::span<float> out);

    // Pushes K - 1 zero frames and returns what they produce (1-D when the stream's first chunk was 1-D).
    // An empty 1-D array in identity mode or before any chunk. The stream stays usable (the zeros count as
    // input); call reset() to start afresh.
    dsp::AudioBlock flush();

    // Input frames consumed and index of the next output frame, counted from the stream start.
    std::int64_t frames_in() const { return n_in_; }
    std::int64_t next_output() const { return j_next_; }

private:
    // Filters n_new frames of C channels at x into y (room for every output they give); returns the frames
    // written. Allocates only when xcat_ lacks the room.
    std::size_t process_block(const float* x, std::int64_t n_new, std::size_t C, float* y);
    // The frames a block of n_new input frames gives from the current position.
    std::size_t block_output_frames(std::int64_t n_new) const;

    std::int64_t in_rate_ = 0;
    std::int64_t out_rate_ = 0;
    bool identity_ = false;
    std::int64_t L_ = 1;
    std::int64_t M_ = 1;
    std::int64_t K_ = 0;
    std::vector<float> hrev_;                 // L x K
    std::optional<std::vector<float>> hist_;  // (K - 1) x C, oldest first; absent until the first chunk
    std::size_t channels_ = 0;
    std::int64_t n_in_ = 0;
    std::int64_t j_next_ = 0;
    bool squeeze_ = false;
    std::vector<float> xcat_;          // scratch: history followed by one block
    std::size_t prepared_frames_ = 0;  // chunk limit of process_into; 0 until prepare()
    std::size_t prepared_channels_ = 0;
};

// Whole-buffer conversion of x (1-D or frames x C): filter tail included and the group delay trimmed, exactly
// floor(N * L / M) frames long. Equal rates return x as float32, same shape. Throws InvalidValueError
// "bad rates: ..." for a rate of 0 or below (even when the two are equal).
dsp::AudioBlock resample_oneshot(const dsp::AudioView& x, double in_rate, double out_rate);

}  // namespace kvr::resampler
