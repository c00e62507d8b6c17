#pragma once
// Shared pieces of the audio engine's tests: diagnostic lines collected while a test runs, fake devices, and
// waiting for a condition with a generous deadline.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/fake_audio_backend.h"
#include "support/diagnostic_lines.h"

namespace kvr::audio::test {

using kvr::test::DiagnosticLines;

// A 12-channel raw capture device (index 0) and a stereo output device (index 1).
inline FakeDevice raw_capture_device(int index = 0, int channels = 12) {
    FakeDevice d;
    d.info.index = index;
    d.info.name = "Vantrel raw capture";
    d.info.host_api = 0;
    d.info.host_api_name = "Windows WDM-KS";
    d.info.max_input_channels = channels;
    d.info.default_sample_rate = 48000;
    d.reported_input_latency = 0.2;
    return d;
}

inline FakeDevice output_device(int index = 1) {
    FakeDevice d;
    d.info.index = index;
    d.info.name = "Speakers";
    d.info.host_api = 0;
    d.info.host_api_name = "Windows WASAPI";
    d.info.max_output_channels = 2;
    d.info.default_low_output_latency = 0.01;
    d.info.default_high_output_latency = 0.1;
    d.info.default_sample_rate = 48000;
    return d;
}

// Waits until `done` holds (true) or 20 s pass (false), without a fixed sleep deciding the outcome.
inline bool wait_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace kvr::audio::test
