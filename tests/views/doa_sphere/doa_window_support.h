#pragma once
// Shared pieces of the DoA window's tests: a scripted estimator and the factory that counts what it builds, a
// 12-channel raw capture device on the fake audio backend with the real input broker, and capture blocks.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/audio_broker.h"
#include "audio/fake_audio_backend.h"
#include "audio/monotonic_clock.h"
#include "pipeline/streaming_errors.h"
#include "views/doa_sphere/doa_feed.h"
#include "views/doa_sphere/doa_window.h"

namespace kvr::views::test {

// What a scripted estimator does, shared with the test.
struct ScriptControl {
    std::mutex lock;
    std::condition_variable cv;
    doa_estimator::PellavineReading reading{90.0, 0.0, 1.0};  // guarded by lock
    bool hold = false;                                        // guarded by lock: calls wait while set
    std::string fail_with;                                    // guarded by lock: AlgoInputError message
    std::atomic<int> calls = 0;
    std::atomic<int> entered = 0;  // calls that have begun
    std::atomic<int> built = 0;
    std::atomic<int> closed = 0;
    std::vector<std::pair<std::string, bool>> made;  // guarded by lock: (algorithm, three_d_mode) per build

    void set_hold(bool on) {
        {
            std::lock_guard l(lock);
            hold = on;
        }
        cv.notify_all();
    }
};

class ScriptedStream final : public doa_estimator::DoaEstimatorStream {
public:
    explicit ScriptedStream(std::shared_ptr<ScriptControl> control) : control_(std::move(control)) {}
    using doa_estimator::DoaEstimatorStream::chunk;
    doa_estimator::PellavineReading chunk(const dsp::AudioView& w, const dsp::AudioView&, const dsp::AudioView&,
                                          const std::optional<dsp::AudioView>&) override {
        ++control_->entered;
        std::unique_lock l(control_->lock);
        control_->cv.wait(l, [&] { return !control_->hold; });
        ++control_->calls;
        last_frames = w.frames;
        if (!control_->fail_with.empty()) throw streaming::AlgoInputError(control_->fail_with);
        return control_->reading;
    }
    void close() override { ++control_->closed; }
    std::size_t last_frames = 0;

private:
    std::shared_ptr<ScriptControl> control_;
};

inline DoaStreamFactory scripted_factory(const std::shared_ptr<ScriptControl>& control) {
    return [control](const std::string& algorithm, bool three_d) -> std::unique_ptr<doa_estimator::DoaEstimatorStream> {
        {
            std::lock_guard l(control->lock);
            control->made.emplace_back(algorithm, three_d);
        }
        ++control->built;
        return std::make_unique<ScriptedStream>(control);
    };
}

inline audio::FakeDevice raw_device(bool int32_only = false) {
    audio::FakeDevice d;
    d.info.index = 0;
    d.info.name = "Kelvarinth Raw";
    d.info.host_api = 0;
    d.info.host_api_name = "Windows WDM-KS";
    d.info.max_input_channels = 12;
    d.info.default_sample_rate = 48000;
    d.reported_input_latency = 0.2;
    if (int32_only) d.refused_formats = {audio::SampleFormat::Float32};
    return d;
}

// The real broker over the fake backend with a manual clock.
struct BrokerRig {
    explicit BrokerRig(bool int32_only = false) : backend({raw_device(int32_only)}, {}, clock) {}
    audio::ManualClock clock{100.0};
    audio::FakeAudioBackend backend;
    audio::InputBroker broker{backend, clock};

    audio::FakeStream& stream() { return *backend.last_stream(); }
};

// One 128 x 12 block whose column c holds `value(c)`.
template <class F>
std::vector<float> block_of(F value, std::size_t frames = 128, std::size_t channels = 12) {
    std::vector<float> out(frames * channels);
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < channels; ++c) out[f * channels + c] = value(c);
    return out;
}

inline DoaWindow::DeviceProvider raw_provider() {
    return [] { return std::pair<std::optional<int>, std::string>(0, "Kelvarinth Raw"); };
}

}  // namespace kvr::views::test
