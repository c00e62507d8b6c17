#pragma once
// The live DoA camera window's test bench: the real input broker over the fake audio backend and a manual clock,
// a scripted tracker that records what it is fed, and a window built over them without a camera.
#include <QWidget>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "audio/audio_broker.h"
#include "audio/fake_audio_backend.h"
#include "support/diagnostic_lines.h"
#include "support/fake_camera.h"
#include "support/pump_events.h"
#include "views/doa_camera/doa_camera_live.h"
#include "window_access.h"

namespace kvr::views::live_test {

// Records every hop (channel-major copies), answers scripted tracks, may be told to fail or to hold a hop.
class ScriptedTracker final : public DoaTracker {
public:
    struct Log {
        std::mutex m;
        std::vector<std::vector<float>> hops;
        std::vector<double> gains;
        std::vector<int> rows;
        std::vector<bool> vad_calls;
        std::vector<double> hold_calls;
        int made = 0;
        int closed = 0;
        DoaCanvasTracks answer;
        bool fail_hops = false;                       // every hop throws, which ends the worker
        std::shared_ptr<kvr::test::Latch> hop_latch;  // each hop waits on it
        std::vector<std::pair<bool, doa_engine::EngineSpec>> created;
        std::size_t hop_count() {
            std::lock_guard l(m);
            return hops.size();
        }
    };
    explicit ScriptedTracker(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool ok() const override { return !closed_.load(); }
    std::vector<DoaCanvasTrack> process_hop(const float* data, int rows, int cols, double gain) override {
        std::shared_ptr<kvr::test::Latch> latch;
        {
            std::lock_guard l(log_->m);
            latch = log_->hop_latch;
        }
        if (latch) latch->wait();
        std::lock_guard l(log_->m);
        if (log_->fail_hops) throw std::runtime_error("tracker blew up");
        log_->hops.emplace_back(data, data + static_cast<std::size_t>(rows) * cols);
        log_->gains.push_back(gain);
        log_->rows.push_back(rows);
        return closed_.load() ? DoaCanvasTracks{} : log_->answer;
    }
    void set_vad(bool on) override {
        std::lock_guard l(log_->m);
        log_->vad_calls.push_back(on);
    }
    void set_hold_latency(double s) override {
        std::lock_guard l(log_->m);
        log_->hold_calls.push_back(s);
    }
    void close() override {
        if (!closed_.exchange(true)) {
            std::lock_guard l(log_->m);
            ++log_->closed;
        }
    }
    std::string describe() const override { return "<ScriptedTracker>"; }

private:
    std::shared_ptr<Log> log_;
    std::atomic<bool> closed_{false};
};

inline DoaTrackerFactory scripted(std::shared_ptr<ScriptedTracker::Log> log) {
    return [log](bool vad, const doa_engine::EngineSpec& spec) -> std::shared_ptr<DoaTracker> {
        {
            std::lock_guard l(log->m);
            ++log->made;
            log->created.emplace_back(vad, spec);
        }
        return std::make_shared<ScriptedTracker>(log);
    };
}

// A raw capture device of `channels` channels (index 0); int32 when float32 is refused.
inline audio::FakeDevice capture_device(int channels = 12, bool int32 = false) {
    audio::FakeDevice d;
    d.info.index = 0;
    d.info.name = "Kelvarinth Raw";
    d.info.host_api = 0;
    d.info.host_api_name = "Windows WDM-KS";
    d.info.max_input_channels = channels;
    d.info.default_sample_rate = 48000;
    if (int32) d.refused_formats = {audio::SampleFormat::Float32};
    return d;
}

// Interleaved frames x channels of a constant per channel: channel c holds base + c * step.
inline std::vector<float> block(int frames, int channels, float base, float step = 0.0f) {
    std::vector<float> out(static_cast<std::size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(f) * channels + c] = base + c * step;
    return out;
}

struct LiveBench {
    kvr::test::DiagnosticLines log;
    audio::ManualClock clock{1000.0};
    audio::FakeAudioBackend backend;
    audio::InputBroker broker;
    std::shared_ptr<ScriptedTracker::Log> engines = std::make_shared<ScriptedTracker::Log>();
    int provider_calls = 0;
    int rescans = 0;
    std::vector<nlohmann::ordered_json> view_changes;
    std::optional<int> device = 0;
    kvr::test::FakeCameraFactory cams;

    explicit LiveBench(audio::FakeDevice dev = capture_device())
        : backend({std::move(dev)}, {}, clock), broker(backend, clock) {
        backend.initialize();
    }

    DoaCameraWindowOptions options() {
        DoaCameraWindowOptions o;
        o.input_broker = &broker;
        o.rescan_callback = [this] { ++rescans; };
        o.on_view_change = [this](const nlohmann::ordered_json& r) { view_changes.push_back(r); };
        return o;
    }
    DoaCameraWindowSeams seams(bool ring = true, bool hold = true) {
        DoaCameraWindowSeams s;
        s.canvas = DoaCanvasSeams{cams.factory(), &clock};
        s.tracker_factory = scripted(engines);
        s.ring_search_available = [ring] { return ring; };
        s.hold_available = [hold] { return hold; };
        s.timer_scale = 1000.0;  // the tests run the timer slots themselves
        return s;
    }
    std::unique_ptr<DoaCameraWindow> window(DoaCameraWindowOptions o, DoaCameraWindowSeams s) {
        return std::make_unique<DoaCameraWindow>(
            nullptr,
            [this] {
                ++provider_calls;
                return std::make_pair(device, std::string(device ? "Kelvarinth Raw" : ""));
            },
            std::move(o), std::move(s));
    }
    std::unique_ptr<DoaCameraWindow> window() { return window(options(), seams()); }
    audio::FakeStream* stream() { return backend.last_input_stream(); }
};

}  // namespace kvr::views::live_test
