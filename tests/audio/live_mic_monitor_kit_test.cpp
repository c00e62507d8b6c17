// End to end: the live mic monitor over a shipped kit mode (Corvane, Long Boom · Linear Cardioid, built by the
// source pipeline from the shipped kit module and vantrel_config.json), fed 12-channel 48 kHz capture in bursts
// of a whole broker period, plays that mode's processed, soft-clipped audio on the fake output.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/live_mic_monitor.h"
#include "audio_test_support.h"
#include "config/vantrel_config_internal.h"
#include "pipeline/source_options.h"
#include "registry/kit_registry.h"

namespace kvr::audio {
namespace {

namespace fs = std::filesystem;

processors::SourceRow corvane_row(const kit_registry::Registry& registry, const std::string& label) {
    std::vector<std::string> channels;
    for (int c = 0; c < 12; ++c) channels.push_back(std::to_string(c));
    processors::SlotOptions slot;
    slot.sample_rate = 48000;
    slot.is_recorder = true;
    for (processors::SourceRow& row : processors::build_options(registry, channels, "Corvane", slot))
        if (row.label == label) return row;
    throw std::runtime_error("no row " + label);
}

TEST(LiveMicMonitorKit, PlaysAShippedModesProcessedAudio) {
    kit_registry::RegistrySources sources;
    const fs::path config = fs::path(KVR_TEST_SOURCE_DIR) / "vantrel_config.json";
    sources.load_hardware_config = [config] { return vantrel_config::detail::load_hardware_config_from({config}); };
    sources.load_bundled_interfaces = kit_registry::bundled_loader_for(fs::path(KVR_TEST_KIT_MODULE));
    const kit_registry::Registry registry(sources);
    const processors::SourceRow row = corvane_row(registry, "Long Boom \xC2\xB7 Linear Cardioid");
    ASSERT_EQ(row.output_rate, 48000);

    // Three periods of capture: a tone on the long boom's W and G capsules, noise-free and deterministic.
    const int per = InputBroker::blocks_per_period(48000);
    const std::size_t frames = 3u * per * 128;
    std::vector<float> capture(frames * 12, 0.0f);
    for (std::size_t f = 0; f < frames; ++f) {
        capture[f * 12 + 0] = static_cast<float>(0.5 * std::sin(2 * M_PI * 500.0 * f / 48000.0));
        capture[f * 12 + 1] = static_cast<float>(0.3 * std::cos(2 * M_PI * 500.0 * f / 48000.0));
    }
    // What the mode makes of the same capture in one call, soft-clipped.
    std::vector<float> expected = row.factory()->chunk(dsp::AudioView::interleaved(capture, 12), 48000).data;
    for (float& v : expected) v = std::tanh(v);
    ASSERT_GT(expected.size(), 20000u);  // most of the 28800 frames: whole plugin blocks

    ManualClock clock;
    FakeAudioBackend capture_backend({test::raw_capture_device()}, {}, clock);
    FakeAudioBackend output_backend({test::output_device(1)}, {}, clock);
    InputBroker broker(capture_backend, clock);
    LiveMonitor live(output_backend, clock);
    live.set_device(1);
    live.set_feed_rate(row.output_rate);
    live.set_active(true);
    LiveMicMonitor monitor(broker, live, row.factory, 0);
    monitor.start();
    // The queue holds two periods: the third is pumped once the worker has run the first two, so a loaded
    // machine never drops a block.
    const std::size_t two_periods_out =
        row.factory()
            ->chunk(dsp::AudioView::interleaved(std::span<const float>(capture.data(), 2u * per * 128 * 12), 12), 48000)
            .data.size();
    for (int period = 0; period < 3; ++period) {
        if (period == 2) {
            ASSERT_TRUE(
                test::wait_until([&] { return live.fill() >= static_cast<std::int64_t>(2400 + two_periods_out); }));
        }
        clock.advance(0.2);
        for (int b = 0; b < per; ++b) {
            const std::size_t first = (static_cast<std::size_t>(period) * per + b) * 128 * 12;
            ASSERT_EQ(
                capture_backend.last_stream()->pump_input(std::span<const float>(capture.data() + first, 128 * 12)), 1);
        }
    }
    ASSERT_TRUE(test::wait_until([&] { return live.fill() >= static_cast<std::int64_t>(2400 + expected.size()); }));
    monitor.stop();
    EXPECT_FALSE(monitor.take_error());
    const std::vector<float> out = output_backend.last_stream()->pull_output(2400 + expected.size());
    for (std::size_t f = 0; f < 2400; ++f) ASSERT_EQ(out[2 * f], 0.0f);
    double energy = 0.0;
    for (std::size_t f = 0; f < expected.size(); ++f) {
        ASSERT_NEAR(out[2 * (2400 + f)], expected[f], 1e-6) << f;
        ASSERT_EQ(out[2 * (2400 + f) + 1], out[2 * (2400 + f)]);
        energy += expected[f] * expected[f];
    }
    EXPECT_GT(energy, 1.0);  // the mode passes the tone: this is audio, not silence
}

}  // namespace
}  // namespace kvr::audio
