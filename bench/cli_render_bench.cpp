// Render throughput of the console program: a 60 s, 48 kHz multichannel recording through a built-in beam kit,
// reported as a multiple of real time. Runs the staged executable as a user would (start-up, kit module
// loading, reading, resampling, WebAssembly processing, writing), so the figure is end to end.
// Measured and printed, never asserted.
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/sound_files/sound_file_open.h"

namespace fs = std::filesystem;

namespace {

constexpr int RATE_HZ = 48000;
constexpr int SECONDS = 60;

// A speech-like test signal: a few harmonics with a slow amplitude envelope, plus independent noise per channel.
void write_take(const fs::path& path, int channels) {
    SF_INFO info{};
    info.samplerate = RATE_HZ;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info);
    SNDFILE* f = opened.file;
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), opened.text.c_str());
        std::exit(1);
    }
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    const int block = 4800;
    std::vector<float> buf(static_cast<size_t>(block) * channels);
    for (long long start = 0; start < static_cast<long long>(RATE_HZ) * SECONDS; start += block) {
        for (int i = 0; i < block; ++i) {
            const double t = static_cast<double>(start + i) / RATE_HZ;
            const double env = 0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t);
            const double s = env * (0.2 * std::sin(2.0 * M_PI * 180.0 * t) + 0.1 * std::sin(2.0 * M_PI * 360.0 * t) +
                                    0.05 * std::sin(2.0 * M_PI * 1250.0 * t));
            for (int c = 0; c < channels; ++c)
                buf[static_cast<size_t>(i) * channels + c] = static_cast<float>(s) + noise(rng);
        }
        sf_writef_float(f, buf.data(), block);
    }
    sf_close(f);
}

void run(const std::string& what, const fs::path& input, const fs::path& output, const std::string& vantrel,
         const std::string& mode) {
    const std::string cmd = std::string("'") + KVR_CLI_PATH + "' --input '" + input.string() + "' --output '" +
                            output.string() + "' --vantrel '" + vantrel + "' --mode '" + mode + "' > /dev/null 2>&1";
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != 0) {
        std::printf("%-52s failed (status %d)\n", what.c_str(), status);
        return;
    }
    std::printf("%-52s %7.2f s wall, %8.1f x real time\n", what.c_str(), seconds, SECONDS / seconds);
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "kvr_cli_render_bench";
    fs::create_directories(dir);
    std::printf("console render of %d s at %d Hz (%s)\n", SECONDS, RATE_HZ, KVR_CLI_PATH);
    write_take(dir / "take12.wav", 12);
    write_take(dir / "take8.wav", 8);
    // No built-in beam kit takes twelve capsules; the twelve-channel capture runs through the External channel
    // selection, and the eight-capsule camera board's beams take their own layout.
    run("12 ch, External / Channel 0", dir / "take12.wav", dir / "out.wav", "External", "Channel 0");
    run("8 ch, Camera Vantrel (Halvek) / Summed Cardioids", dir / "take8.wav", dir / "out.wav",
        "Camera Vantrel (Halvek)", "Summed Cardioids");
    run("8 ch, Camera Vantrel (Halvek) / Manual Beam", dir / "take8.wav", dir / "out.wav", "Camera Vantrel (Halvek)",
        "Manual Beam");
    fs::remove_all(dir);
    return 0;
}
