#include "audio/audio_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/audio_internal.h"
#include "audio/audio_player_internal.h"
#include "audio/portaudio_backend.h"
#include "common/text_forms.h"

namespace kvr::audio {

namespace player_internal {

int block_size(int stream_rate) {
    return static_cast<int>(
        std::max<long long>(256, text_forms::round_half_even_to_int(AudioPlayer::BLOCK_SECONDS * stream_rate)));
}

}  // namespace player_internal

namespace {

using player_internal::block_size;

// The player's one line, on standard output, written whole and flushed.
void stdout_line(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The source as the callback plays it: mono (1-D, or 2-D with one column) or the first two columns.
AudioSource normalized(AudioSource audio) {
    if (!audio) return std::make_shared<const dsp::AudioBlock>();
    if (audio->one_d || audio->channels <= 2) return audio;
    auto two = std::make_shared<dsp::AudioBlock>();
    two->channels = 2;
    two->one_d = false;
    const std::size_t frames = audio->frames();
    two->data.resize(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        two->data[2 * f] = audio->at(f, 0);
        two->data[2 * f + 1] = audio->at(f, 1);
    }
    return two;
}

}  // namespace

dsp::AudioView AudioPlayer::Source::rows(std::int64_t begin, std::int64_t count) const {
    const auto b = static_cast<std::size_t>(begin), n = static_cast<std::size_t>(count);
    if (stereo) return {block->data.data() + 2 * b, n, 2, false};
    return {block->data.data() + b, n, 1, true};
}

AudioPlayer::Resampling::Resampling(int in_rate, int out_rate, std::size_t channels_, std::int64_t block)
    : rs(in_rate, out_rate), channels(channels_) {
    max_in = (block * in_rate + out_rate - 1) / out_rate + 32;
    const std::int64_t tail = std::max<std::int64_t>(rs.taps_per_branch() - 1, 0);
    rs.prepare(static_cast<std::size_t>(std::max(max_in, tail)), channels);
    zeros.assign(static_cast<std::size_t>(tail) * channels, 0.0f);
    const std::size_t most_out = std::max(rs.max_output_frames(static_cast<std::size_t>(max_in)),
                                          rs.max_output_frames(static_cast<std::size_t>(tail)));
    out.assign(most_out * channels, 0.0f);
    gained.assign(static_cast<std::size_t>(max_in) * channels, 0.0f);
    fifo.assign((static_cast<std::size_t>(block) + most_out) * channels, 0.0f);
}

AudioPlayer::AudioPlayer(AudioBackend& backend) : backend_(backend) {}
AudioPlayer::AudioPlayer() : AudioPlayer(portaudio_backend()) {}
AudioPlayer::~AudioPlayer() { close_stream(); }

int AudioPlayer::pick_stream_sr(int sample_rate, std::optional<int> device) const {
    if (sample_rate <= OUTPUT_SR) return OUTPUT_SR;
    try {
        const StreamParameters out = internal::output_parameters(backend_, device, /*low_latency=*/false);
        return backend_.is_format_supported(std::nullopt, out, sample_rate).first ? sample_rate : OUTPUT_SR;
    } catch (...) {
        return OUTPUT_SR;
    }
}

void AudioPlayer::set_device(std::optional<int> device_idx) {
    std::optional<int> source_rate;
    int current_sr = OUTPUT_SR;
    bool stereo = false;
    {
        std::lock_guard lock(lock_);
        if (audio_) source_rate = sample_rate_;
        current_sr = stream_sr_;
        stereo = audio_ && audio_->stereo;
    }
    const int chosen = source_rate ? pick_stream_sr(*source_rate, device_idx) : OUTPUT_SR;
    // Only this thread changes the rates, so the resampler is built before the lock is taken.
    std::unique_ptr<Resampling> fresh;
    const bool rate_changes = source_rate && chosen != current_sr;
    if (rate_changes && chosen != *source_rate)
        fresh = std::make_unique<Resampling>(*source_rate, chosen, stereo ? 2 : 1, block_size(chosen));
    {
        std::lock_guard lock(lock_);
        device_ = device_idx;
        if (rate_changes) {
            stream_sr_ = chosen;
            std::swap(rs_, fresh);
            reset_rs_locked();
        }
    }
    fresh.reset();  // the replaced resampler goes outside the lock
    reopen_stream();
}

std::optional<int> AudioPlayer::device() const {
    std::lock_guard lock(lock_);
    return device_;
}

void AudioPlayer::load_mono(AudioSource audio, double sample_rate, dsp::SampleGain gain) {
    set_source(std::move(audio), sample_rate, false, gain);
}

void AudioPlayer::replace_source(AudioSource audio, double sample_rate, dsp::SampleGain gain) {
    set_source(std::move(audio), sample_rate, true, gain);
}

void AudioPlayer::set_source(AudioSource audio, double sample_rate, bool keep_position, dsp::SampleGain gain) {
    const double truncated = std::trunc(sample_rate);
    // A rate the resampler refuses is refused here, with its own error, before anything changes.
    if (!(truncated > 0) || truncated > 1e9) resampler::StreamResampler refused(truncated, OUTPUT_SR);
    const int rate = static_cast<int>(truncated);
    Source src;
    src.block = normalized(std::move(audio));
    src.gain = gain;
    src.stereo = !src.block->one_d && src.block->channels >= 2;
    src.frames = static_cast<std::int64_t>(src.block->frames());
    const int stream_sr = pick_stream_sr(rate, device());
    std::unique_ptr<Resampling> fresh;
    if (rate != stream_sr)
        fresh = std::make_unique<Resampling>(rate, stream_sr, src.stereo ? 2 : 1, block_size(stream_sr));
    bool reopen = false;
    // The source before, let go of once the lock is: freeing a long buffer there would hold up the callback.
    std::optional<Source> before;
    {
        std::lock_guard lock(lock_);
        reopen = !stream_ || stream_sr_ != stream_sr;
        std::int64_t position = 0;
        if (keep_position && audio_) position = std::min(position_ * rate / sample_rate_, src.frames);
        before = std::move(audio_);
        audio_ = std::move(src);
        sample_rate_ = rate;
        stream_sr_ = stream_sr;
        std::swap(rs_, fresh);
        reset_rs_locked();
        position_ = position;
    }
    fresh.reset();
    if (reopen) reopen_stream();
}

void AudioPlayer::reopen_stream() {
    close_stream();
    int rate = OUTPUT_SR;
    std::optional<int> device;
    {
        std::lock_guard lock(lock_);
        rate = stream_sr_;
        device = device_;
    }
    stream_ = internal::start_stereo_output(
        backend_, device, /*low_latency=*/false, rate, static_cast<unsigned long>(block_size(rate)),
        [this](float* out, unsigned long frames) { callback(out, frames); },
        [this](const std::string& message) {
            stream_error_ = message;
            stdout_line("[AudioPlayer] Failed to open stream: " + message);
        });
}

void AudioPlayer::close_stream() {
    stream_error_.reset();
    internal::stop_and_close(std::move(stream_));
}

void AudioPlayer::close() { close_stream(); }

bool AudioPlayer::stream_lost() const {
    try {
        return stream_ && !stream_->is_active();
    } catch (...) {
        return true;  // a stream that cannot say runs no more
    }
}

bool AudioPlayer::ensure_stream() {
    if (stream_lost()) close_stream();
    if (!stream_) reopen_stream();
    return stream_ != nullptr;
}

void AudioPlayer::reset_rs_locked() {
    if (!rs_) return;
    rs_->rs.reset();
    rs_->fifo_frames = 0;
    rs_->flushed = false;
}

void AudioPlayer::seek(double time_seconds) {
    std::lock_guard lock(lock_);
    if (!audio_) return;
    const double frames = std::trunc(time_seconds * sample_rate_);
    position_ = frames > 0 ? static_cast<std::int64_t>(std::min(frames, static_cast<double>(audio_->frames))) : 0;
    reset_rs_locked();
}

void AudioPlayer::play() {
    std::lock_guard lock(lock_);
    if (!audio_) return;
    if (position_ >= audio_->frames) {
        position_ = 0;
        reset_rs_locked();
    }
    playing_ = true;
}

void AudioPlayer::pause() {
    std::lock_guard lock(lock_);
    playing_ = false;
}

bool AudioPlayer::toggle() {
    std::lock_guard lock(lock_);
    if (!audio_) return false;
    playing_ = !playing_;
    if (playing_ && position_ >= audio_->frames) {
        position_ = 0;
        reset_rs_locked();
    }
    return playing_;
}

bool AudioPlayer::is_playing() const {
    std::lock_guard lock(lock_);
    return playing_;
}

double AudioPlayer::position_seconds() const {
    std::lock_guard lock(lock_);
    return audio_ ? static_cast<double>(position_) / sample_rate_ : 0.0;
}

bool AudioPlayer::has_source() const {
    std::lock_guard lock(lock_);
    return audio_.has_value();
}

std::int64_t AudioPlayer::rs_take_locked(float* dst, std::int64_t frames) {
    Resampling& r = *rs_;
    const std::size_t ch = r.channels;
    while (r.fifo_frames < frames) {
        std::size_t got = 0;
        const std::int64_t available = audio_->frames - position_;
        if (available <= 0) {
            if (r.flushed) break;
            r.flushed = true;
            // The tail flush, as K - 1 zero frames (nothing to flush before the first refill).
            if (r.rs.frames_in() > 0)
                got = r.rs.process_into({r.zeros.data(), r.zeros.size() / ch, ch, ch == 1}, r.out);
        } else {
            const std::int64_t need_out = frames - r.fifo_frames;
            const std::int64_t in = r.rs.in_rate(), out = r.rs.out_rate();
            const std::int64_t need_in = (need_out * in + out - 1) / out + 32;
            // At most max_in frames (the buffers are sized for that many).
            const std::int64_t take = std::min({need_in, available, r.max_in});
            dsp::AudioView rows = audio_->rows(position_, take);
            if (audio_->gain.applied) {
                audio_->gain.apply(rows.data, rows.size(), r.gained.data());
                rows.data = r.gained.data();
            }
            got = r.rs.process_into(rows, r.out);
            position_ += take;
        }
        std::memcpy(r.fifo.data() + r.fifo_frames * ch, r.out.data(), got * ch * sizeof(float));
        r.fifo_frames += static_cast<std::int64_t>(got);
    }
    const std::int64_t n = std::min(frames, r.fifo_frames);
    for (std::int64_t f = 0; f < n; ++f) {
        dst[2 * f] = r.fifo[f * ch];
        dst[2 * f + 1] = r.fifo[f * ch + ch - 1];
    }
    std::memmove(r.fifo.data(), r.fifo.data() + n * ch, (r.fifo_frames - n) * ch * sizeof(float));
    r.fifo_frames -= n;
    return n;
}

void AudioPlayer::direct_locked(float* out, std::int64_t frames) {
    const std::int64_t available = audio_->frames - position_;
    if (available <= 0) {
        std::fill(out, out + 2 * frames, 0.0f);
        playing_ = false;
        return;
    }
    const std::int64_t n = std::min(frames, available);
    const dsp::AudioView src = audio_->rows(position_, n);
    const dsp::SampleGain& gain = audio_->gain;
    for (std::int64_t f = 0; f < n; ++f) {
        out[2 * f] = gain(src.at(f, 0));
        out[2 * f + 1] = gain(src.at(f, src.channels - 1));
    }
    std::fill(out + 2 * n, out + 2 * frames, 0.0f);
    position_ += n;
    if (n < frames) playing_ = false;
}

void AudioPlayer::callback(float* out, unsigned long frames) noexcept {
    const auto n = static_cast<std::int64_t>(frames);
    try {
        std::lock_guard lock(lock_);
        if (!audio_ || !playing_) {
            std::fill(out, out + 2 * n, 0.0f);
            return;
        }
        if (!rs_) {
            direct_locked(out, n);
            return;
        }
        // Refills in pieces no longer than the stream's block, for which the buffers are sized.
        const std::int64_t piece = static_cast<std::int64_t>(rs_->fifo.size() / rs_->channels) -
                                   static_cast<std::int64_t>(rs_->out.size() / rs_->channels);
        std::int64_t done = 0;
        while (done < n) {
            const std::int64_t want = std::min(n - done, piece);
            const std::int64_t got = rs_take_locked(out + 2 * done, want);
            done += got;
            if (got < want) break;
        }
        std::fill(out + 2 * done, out + 2 * n, 0.0f);
        if (done < n) playing_ = false;
    } catch (...) {
        std::fill(out, out + 2 * n, 0.0f);  // never reached: the refills are sized; silence rather than noise
    }
}

}  // namespace kvr::audio
