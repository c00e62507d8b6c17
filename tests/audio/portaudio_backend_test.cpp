// PortAudio behind the seam on a machine that may have no audio device: initialise, enumerate, refuse a
// device that does not exist with PortAudio's own words, terminate.
#include <gtest/gtest.h>

#include <portaudio.h>

#include "audio/portaudio_backend.h"

namespace kvr::audio {
namespace {

TEST(PortAudioBackend, EnumeratesAndRefusesAMissingDevice) {
    PortAudioBackend backend;
    backend.initialize();
    EXPECT_FALSE(backend.host_apis().empty());
    for (const DeviceInfo& d : backend.devices()) {
        EXPECT_GE(d.index, 0);
        EXPECT_FALSE(d.host_api_name.empty());
    }
    const StreamParameters missing{9999, 2, SampleFormat::Float32, 0.1, nullptr};
    const auto [ok, why] = backend.is_format_supported(std::nullopt, missing, 48000);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(why.empty());
    try {
        backend.open_output_stream(missing, 48000, 256,
                                   [](void*, unsigned long, const CallbackTime&) { return CallbackResult::Complete; });
        ADD_FAILURE() << "a missing device opened";
    } catch (const AudioBackendError& e) {
        EXPECT_NE(std::string(e.what()).find("[PaErrorCode "), std::string::npos) << e.what();
    }
    backend.terminate();
    backend.terminate();  // balanced: a second terminate does nothing
}

// Not initialised (before the probe, after the last terminate), the queries give PortAudio's own answer then:
// no host API, no device, no default device.
TEST(PortAudioBackend, AnswersAsAnUninitialisedPortAudioDoesBeforeAndAfter) {
    ASSERT_LT(Pa_GetHostApiCount(), 0);
    ASSERT_LT(Pa_GetDeviceCount(), 0);
    ASSERT_EQ(Pa_GetDefaultInputDevice(), paNoDevice);
    PortAudioBackend backend;
    const auto expect_uninitialised = [&] {
        EXPECT_TRUE(backend.host_apis().empty());
        EXPECT_TRUE(backend.devices().empty());
        EXPECT_EQ(backend.default_input_device(), std::nullopt);
        EXPECT_EQ(backend.default_output_device(), std::nullopt);
    };
    expect_uninitialised();
    backend.initialize();
    EXPECT_FALSE(backend.host_apis().empty());
    backend.terminate();
    ASSERT_LT(Pa_GetHostApiCount(), 0);
    expect_uninitialised();
}

}  // namespace
}  // namespace kvr::audio
