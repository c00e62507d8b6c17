#pragma once
// The recordings the Apply DoA pass tests run on: an Ostrel take (8-channel audio of two talkers on the Vantrel
// board, its mirrored synthetic video through the take writer, the sidecar and the labels) and Pellavine
// recordings of one talker on the four capsules. Rendered once per process; writing them is per test.
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace kvr::apply_doa_test {

inline constexpr double TALKER_1_AZ = 30.0;
inline constexpr double TALKER_2_AZ = -40.0;
inline constexpr int FRAME_W = 160;
inline constexpr int FRAME_H = 120;
inline constexpr double TAKE_FPS = 10.0;

// 8 channels (W1 Y1 W2 Y2 W3 Y3 W4 Y4), 48 kHz: talker 1 for 1.5 s, 0.5 s of zeros, talker 2 for 1.5 s.
struct OstrelTake {
    std::vector<float> samples;  // frames x 8
    // The label file's text: one line per utterance (syllables less than 0.2 s apart joined) with its direction.
    std::string labels;
    std::size_t frames() const { return samples.size() / 8; }
};
const OstrelTake& ostrel_take();

struct TakeFolder {
    bool sidecar = true;  // false: the bare audio and video pair
    bool labels = true;
};
// Writes take.wav, take.avi (mirrored frames through DoaTakeWriter, kit "Ostrel", group "Camera Vantrel
// (Halvek)", input gain 10, the default tracker's engine block) with take.doatake.json, and take.txt into
// `dir`; returns the audio path.
std::filesystem::path write_take_folder(const test::TempDir& dir, const TakeFolder& what = {});

// W, X, Y, Z of a speech-like talker at Pellavine reading azimuth `az` (counter-clockwise) and elevation
// `el_down` (positive down) with quiet independent noise, `seconds` long, frames x 4.
std::vector<float> pellavine_recording(double az, double el_down, double seconds);

// The lines of a text file, without their line ends.
std::vector<std::string> lines_of(const std::filesystem::path& path);

// Writes a float WAV of `channels` channels at `sr`.
void write_float_wav(const std::filesystem::path& path, const std::vector<float>& samples, int channels,
                     int sr = 48000);

}  // namespace kvr::apply_doa_test
