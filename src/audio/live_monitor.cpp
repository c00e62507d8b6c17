#include "audio/live_monitor.h"

#include <algorithm>
#include <cstring>

#include "audio/audio_internal.h"
#include "audio/portaudio_backend.h"
#include "common/diagnostics.h"

namespace kvr::audio {

namespace {

constexpr std::int64_t CUSHION_FRAMES =
    static_cast<std::int64_t>(LiveMonitor::CUSHION_SECONDS * LiveMonitor::SAMPLE_RATE);
constexpr unsigned long BLOCK_FRAMES = 480;  // int(round(0.01 x SAMPLE_RATE)): 10 ms

// The stereo form of a fed block: both channels from a 1-D view or a single column, else the first two.
std::vector<float> to_stereo(const dsp::AudioView& samples) {
    std::vector<float> out(samples.frames * 2);
    const bool mono = samples.one_d || samples.channels == 1;
    for (std::size_t f = 0; f < samples.frames; ++f) {
        out[2 * f] = samples.at(f, 0);
        out[2 * f + 1] = mono ? samples.at(f, 0) : samples.at(f, 1);
    }
    return out;
}

}  // namespace

LiveMonitor::LiveMonitor(AudioBackend& backend, const MonotonicClock& clock)
    : backend_(backend),
      clock_(clock),
      size_(static_cast<std::int64_t>(BUFFER_SECONDS * SAMPLE_RATE)),
      buf_(static_cast<std::size_t>(size_) * 2, 0.0f),
      cushion_(static_cast<std::size_t>(CUSHION_FRAMES) * 2, 0.0f) {}

LiveMonitor::LiveMonitor() : LiveMonitor(portaudio_backend(), steady_clock()) {}

LiveMonitor::~LiveMonitor() { close(); }

std::shared_ptr<resampler::StreamResampler> LiveMonitor::feed_resampler(int rate) {
    if (rate == SAMPLE_RATE) return nullptr;
    return std::make_shared<resampler::StreamResampler>(rate, SAMPLE_RATE);
}

void LiveMonitor::set_device(std::optional<int> device_idx) {
    bool same = false;
    {
        std::lock_guard lock(lock_);
        same = device_idx == device_;
        device_ = device_idx;
    }
    if (!same && active_.load()) reopen_stream();
}

void LiveMonitor::set_volume(double gain) {
    std::lock_guard lock(lock_);
    gain_ = std::max(0.0, gain);
}

double LiveMonitor::volume() const {
    std::lock_guard lock(lock_);
    return gain_;
}

void LiveMonitor::set_feed_rate(double sample_rate) {
    const int rate = static_cast<int>(sample_rate);
    if (rate == feed_sr_.load()) return;
    // Built before it is published: a producer picks up either the old resampler or the complete new one.
    auto fresh = feed_resampler(rate);
    feed_sr_.store(rate);
    feed_rs_.publish(std::move(fresh));
}

void LiveMonitor::set_active(bool active) {
    if (active == active_.load()) return;
    active_.store(active);
    if (active) {
        clear();
        fade_t0_.store(clock_.now_s());
        reopen_stream();
    } else {
        close_stream();
        clear();
    }
}

void LiveMonitor::clear() {
    {
        std::lock_guard lock(lock_);
        head_ = 0;
        fill_ = 0;
        last_sample_.reset();
    }
    // A fresh resampler instead of a reset: a producer inside feed keeps the one it picked up.
    if (feed_rs_.get()) feed_rs_.publish(feed_resampler(feed_sr_.load()));
}

void LiveMonitor::feed(const dsp::AudioView& samples) {
    if (!active_.load() || samples.data == nullptr || samples.frames == 0 || samples.channels == 0) return;
    std::vector<float> stereo = to_stereo(samples);
    dsp::AudioBlock converted;
    const float* block = stereo.data();
    auto n = static_cast<std::int64_t>(samples.frames);
    // The resampler picked up here stays valid for this call even if the control thread installs another.
    if (const SnapshotSlot<resampler::StreamResampler>::Reader rs(feed_rs_); rs.get()) {
        converted = rs->process(dsp::AudioView::interleaved(stereo, 2));
        n = static_cast<std::int64_t>(converted.frames());
        if (n == 0) return;
        block = converted.data.data();
    }
    std::lock_guard lock(lock_);
    const std::int64_t cushion = fill_ == 0 ? CUSHION_FRAMES : 0;
    // Of the cushion followed by the block, only the newest size_ frames can stay.
    const std::int64_t skip = std::max<std::int64_t>(0, cushion + n - size_);
    if (cushion > skip) {
        std::array<float, 2> held{0.0f, 0.0f};
        if (last_sample_ && gain_ > 0)
            held = {static_cast<float>((*last_sample_)[0] / gain_), static_cast<float>((*last_sample_)[1] / gain_)};
        for (std::int64_t f = 0; f < cushion - skip; ++f) {
            cushion_[2 * f] = held[0];
            cushion_[2 * f + 1] = held[1];
        }
        ring_write_locked(cushion_.data(), cushion - skip);
    }
    const std::int64_t block_skip = std::max<std::int64_t>(0, skip - cushion);
    ring_write_locked(block + 2 * block_skip, n - block_skip);
}

void LiveMonitor::ring_write_locked(const float* frames, std::int64_t n) {
    const std::int64_t w = (head_ + fill_) % size_;
    const std::int64_t first = std::min(n, size_ - w);
    std::memcpy(buf_.data() + 2 * w, frames, static_cast<std::size_t>(first) * 2 * sizeof(float));
    std::memcpy(buf_.data(), frames + 2 * first, static_cast<std::size_t>(n - first) * 2 * sizeof(float));
    const std::int64_t f = fill_ + n;
    if (f > size_) {  // overrun: the oldest frames go
        head_ = (head_ + f - size_) % size_;
        fill_ = size_;
    } else {
        fill_ = f;
    }
}

void LiveMonitor::callback(float* out, unsigned long frames) noexcept {
    std::lock_guard lock(lock_);
    const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(frames), fill_);
    if (n > 0) {
        const std::int64_t first = std::min(n, size_ - head_);
        std::memcpy(out, buf_.data() + 2 * head_, static_cast<std::size_t>(first) * 2 * sizeof(float));
        std::memcpy(out + 2 * first, buf_.data(), static_cast<std::size_t>(n - first) * 2 * sizeof(float));
        head_ = (head_ + n) % size_;
        fill_ -= n;
        const double elapsed = clock_.now_s() - fade_t0_.load();
        double envelope = 1.0;
        if (elapsed < MUTE_SECONDS)
            envelope = 0.0;
        else if (elapsed < MUTE_SECONDS + FADE_SECONDS)
            envelope = (elapsed - MUTE_SECONDS) / FADE_SECONDS;
        const double gain = gain_ * envelope;
        if (gain != 1.0)
            for (std::int64_t i = 0; i < 2 * n; ++i) out[i] = static_cast<float>(out[i] * gain);
        last_sample_ = std::array<float, 2>{out[2 * n - 2], out[2 * n - 1]};
    }
    const std::array<float, 2> hold = last_sample_.value_or(std::array<float, 2>{0.0f, 0.0f});
    for (auto f = static_cast<std::size_t>(n); f < frames; ++f) {
        out[2 * f] = hold[0];
        out[2 * f + 1] = hold[1];
    }
}

void LiveMonitor::reopen_stream() {
    close_stream();
    std::optional<int> device;
    {
        std::lock_guard lock(lock_);
        device = device_;
    }
    stream_error_.reset();
    stream_ = internal::start_stereo_output(
        backend_, device, /*low_latency=*/true, SAMPLE_RATE, BLOCK_FRAMES,
        [this](float* out, unsigned long frames) { callback(out, frames); },
        [this](const std::string& message) {
            stream_error_ = message;
            diagnostic("[LiveMonitor] Failed to open stream: " + message);
        });
}

void LiveMonitor::close_stream() {
    stream_error_.reset();
    internal::stop_and_close(std::move(stream_));
}

void LiveMonitor::close() {
    active_.store(false);
    close_stream();
}

std::int64_t LiveMonitor::fill() const {
    std::lock_guard lock(lock_);
    return fill_;
}

std::vector<float> LiveMonitor::buffered() const {
    std::lock_guard lock(lock_);
    std::vector<float> out(static_cast<std::size_t>(fill_) * 2);
    for (std::int64_t i = 0; i < fill_; ++i) {
        const std::int64_t r = (head_ + i) % size_;
        out[2 * i] = buf_[2 * r];
        out[2 * i + 1] = buf_[2 * r + 1];
    }
    return out;
}

}  // namespace kvr::audio
