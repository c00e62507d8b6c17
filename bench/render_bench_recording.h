#pragma once
// The recording of the render benches: 10 minutes, 8 channels, 48 kHz, speech-like.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "mainwindow/records/loaded_file.h"

namespace kvr::bench_render {

using Clock = std::chrono::steady_clock;

inline constexpr int RATE_HZ = 48000;
inline constexpr int CHANNELS = 8;
inline constexpr int SECONDS = 600;

inline double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A speech-like signal: harmonics under a slow envelope, plus independent noise per channel.
inline std::shared_ptr<gui::AudioBuffer> make_recording() {
    const std::int64_t frames = static_cast<std::int64_t>(RATE_HZ) * SECONDS;
    auto buf = std::make_shared<gui::AudioBuffer>(frames, CHANNELS);
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    float* d = buf->data();
    for (std::int64_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / RATE_HZ;
        const double env = 0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t);
        const double s = env * (0.2 * std::sin(2.0 * M_PI * 180.0 * t) + 0.1 * std::sin(2.0 * M_PI * 360.0 * t));
        for (int c = 0; c < CHANNELS; ++c) d[f * CHANNELS + c] = static_cast<float>(s) + noise(rng);
    }
    return buf;
}

}  // namespace kvr::bench_render
