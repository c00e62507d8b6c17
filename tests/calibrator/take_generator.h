#pragma once
// Synthetic labelled takes for the calibrator's tests: a take folder "<name>_dut.wav", "<name>_reference.wav" and
// "<name>_labels.txt" written into a fresh temporary folder (removed with the last copy of the GeneratedTake).
// The device's capsules (kit-scene capsules: an omni with raw figure-eights, W/G pairs, any order) hear a
// speech-like talker in front whose dry signal is the reference, diffuse and rear noise, optionally a room tail
// and wind bursts, after the standard 3QUEST protocol: clean prefix 0-7.5 s, noise fade-in 7.5-9.5 s, noise only
// 9.5-15.5 s, then the scored speech under noise. The device recording lags the reference by `delay` frames.
// Both recordings are 32-bit float WAVs of equal length, so the values read back are the ones generated.
// Pure functions of their take description (seeded); any thread may call them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calibrator/base/nd_array.h"
#include "calibrator_scenes.h"
#include "scene.h"

namespace kvr::calibrator::test {

enum class LabelLayout { Standard, Older };

struct TakeSpec {
    std::string name = "take";
    int sr = 16000;
    double seconds = 20.0;
    std::vector<kit_scene::Capsule> capsules;  // empty: omni_with_raw_figure8s(3)
    kit_scene::Vec3 talker{0.35, 0.85, 0.4};   // unit direction of the talker (kit axes, +Y front)
    long long delay = 480;                     // device frames late against the reference (negative: early)
    std::vector<double> gains;                 // per capsule; empty: all 1
    double diffuse_rms = 0.004;
    double rear_rms = 0.004;
    double self_noise_rms = 0.0;  // independent white noise on each capsule, for the whole take
    bool room_tail = false;
    std::vector<Burst> wind;  // wind bursts on every capsule
    LabelLayout layout = LabelLayout::Standard;
    double lead_s = 0.0;  // silence before the protocol; every label row starts this late
    std::uint32_t seed = 1;
};

// An omni followed by `count` (1-3) raw figure-eights along +Y, +X, +Z, all at the origin.
std::vector<kit_scene::Capsule> omni_with_raw_figure8s(int count);
// `pairs` W/G pairs (omni, then an equalised figure-eight toward `look`), all at the origin.
std::vector<kit_scene::Capsule> wg_pairs(int pairs, const kit_scene::Vec3& look = {0.0, 1.0, 0.0});

struct GeneratedTake {
    std::shared_ptr<const std::filesystem::path> owner;  // removes the folder with the last copy
    std::filesystem::path folder, dut, reference, labels;
    std::vector<float> reference_signal;      // as written
    std::vector<std::vector<float>> capture;  // per capsule, before the delay
    std::vector<std::vector<float>> device;   // per capsule, as written (the capture delayed)
};

// Writes the take. The label rows ("<STD_LABEL>", "... clean prefix", "... fade-in", "... noise only", or the
// older "3Q ..." texts) in the layout the description names.
GeneratedTake generate_take(const TakeSpec& spec);

// A fresh empty temporary folder, removed with the last copy of the returned pointer.
std::shared_ptr<const std::filesystem::path> temporary_folder(const std::string& prefix);

// The STFT (F, T, M) of the take's capture (every capsule, before the delay).
Spectrum<double> capture_spectrum(const GeneratedTake& take, int nfft, int hop);

// Writes planar channels (equal lengths) as a 32-bit float WAV. Throws std::runtime_error on failure.
void write_float_wav(const std::filesystem::path& path, const std::vector<std::vector<float>>& channels, int sr);
// Writes the text to the file as it is.
void write_text(const std::filesystem::path& path, const std::string& text);

}  // namespace kvr::calibrator::test
