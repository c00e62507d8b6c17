#pragma once
// Shared helpers of the tracker and timeline tests: which build of the kit module the tracker opens, the call
// log of the call-recording build (read from the instance a tracker used), and the synthetic two-talker
// recording of the Vantrel board.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doa/doa_engine.h"
#include "doa/doa_timeline.h"
#include "doa/engine_block.h"
#include "plugins/plugin_wasm.h"
#include "plugins/wasm_engine.h"

namespace kvr::doa_test {

namespace de = kvr::doa_engine;

// Folders of the test builds of the module (each holds a kvblock_vantrel_kits.kvp2).
std::filesystem::path no_optional_dir();
std::filesystem::path call_log_dir();
std::filesystem::path shipped_dir();

// Points the shipped-module lookup at `dir` for the object's lifetime, then back to the built kit module (where
// every test of the suite looks by default).
class ModuleFolder {
public:
    explicit ModuleFolder(const std::filesystem::path& dir);
    ~ModuleFolder();
    ModuleFolder(const ModuleFolder&) = delete;
    ModuleFolder& operator=(const ModuleFolder&) = delete;
};

// The instance a tracker opened from the call-recording build, kept for reading its log after the tracker is
// gone. `setup` runs on the fresh instance before the tracker uses it (the kvlog_* controls).
struct LoggedInstance {
    std::optional<wasm_engine::Instance> exports;
    std::function<void(const plugin_wasm::WasmLibrary&)> setup;

    de::FerrantDoaEngine::InstanceOpener opener();
    // The log's lines with every address named by the order it was handed out ("@1", "@2", ...) and the
    // geometry payload "{...}" left out.
    std::vector<std::string> calls() const;
    // The raw log lines.
    std::vector<std::string> raw() const;
    // The geometry payload of the last set_mic_geometry call.
    std::string geometry() const;
    std::int32_t live_blocks() const;
    std::int32_t live_engines() const;
    void clear() const;
    // The feed block of the last hop: the address the log names as the hop input block.
    std::vector<float> feed_block(std::size_t floats) const;
};

// A tracker of `spec` over the call-recording build.
de::FerrantDoaEngine logged_tracker(LoggedInstance& log, std::optional<de::EngineSpec> spec = {}, bool vad = true);

// A generic array of `n` cardioids on a 30 mm circle facing +z, columns 0..n-1 of an n-wide feed.
de::EngineSpec generic_spec(int n, std::optional<double> sound_speed = std::nullopt);
de::EngineSpec with_fields(const de::EngineSpec& spec, const std::function<void(de::EngineSpec::Fields&)>& edit);

// The Vantrel board's 12-channel, 48 kHz recording (frames x channels, interleaved): W1 Y1 W2 Y2 W3 Y3 W4 Y4 on
// channels 0-7 (cardioids Y at the board's corners, each omni W beside its cardioid), loud noise on 8-11. A
// talker at azimuth +30 degrees for 2 s, 1 s of zeros on channels 0-7, a talker at -45 degrees for 2 s.
struct Recording {
    std::vector<float> samples;
    std::size_t channels = 12;
    // Where each talker speaks (syllables, gaps under 50 ms bridged), seconds from the start.
    std::vector<std::pair<double, double>> talker1_spans, talker2_spans;
    std::size_t frames() const { return samples.size() / channels; }
    dsp::AudioView view() const { return dsp::AudioView::interleaved(samples, channels); }
};
const Recording& two_talker_recording();
// Runs of set flags as (start, end) seconds at 48 kHz, gaps shorter than `bridge_s` bridged, shifted by `offset_s`.
std::vector<std::pair<double, double>> spans_of(const std::vector<std::uint8_t>& active, double offset_s,
                                                double bridge_s = 0.05);
inline constexpr double TALKER_1_AZ = 30.0;
inline constexpr double TALKER_2_AZ = -45.0;

// Degrees between a track's direction and the horizontal direction at azimuth `az_deg` (atan2(x, z)).
double degrees_from(const de::DoaTrack& track, double az_deg);

// A (rows x 128) hop of seeded noise, row-major.
std::vector<float> noise_hop(std::size_t rows, std::uint32_t seed, float rms = 0.05f);
de::HopView hop_view(const std::vector<float>& data, std::size_t rows);

}  // namespace kvr::doa_test
