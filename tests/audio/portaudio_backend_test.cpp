// PortAudio behind the seam on a machine that may have no audio device: initialise, enumerate, refuse a
// device that does not exist with PortAudio's own words, terminate.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kvr::audio
