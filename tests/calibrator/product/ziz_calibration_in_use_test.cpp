// A generated calibration where it is used: copied into the user's calibrations folder, the built console program
// lists it on the development channel and renders the take through the shipped module's Generalized Beamformer
// kit, with the rear noise lowered against the reference capsule.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <vector>

#include "calibrator/product/ziz_calibrate.h"
#include "common/sound_files/sound_file_open.h"
#include "config/platform_internal.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "take_generator.h"

namespace kvr::calibrator {
namespace {
namespace fs = std::filesystem;

struct Recording {
    int sr = 0;
    int channels = 0;
    std::vector<float> frames;  // interleaved
};

Recording read_recording(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* file = kvr::sound_file_open::open(path.c_str(), SFM_READ, info).file;
    if (file == nullptr) return {};
    Recording r{info.samplerate, info.channels,
                std::vector<float>(static_cast<std::size_t>(info.frames * info.channels))};
    sf_readf_float(file, r.frames.data(), info.frames);
    sf_close(file);
    return r;
}

// Mean square of channel c over [from_s, to_s).
double power(const Recording& r, int c, double from_s, double to_s) {
    const auto a = static_cast<std::size_t>(from_s * r.sr), b = static_cast<std::size_t>(to_s * r.sr);
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        const double v = r.frames[i * static_cast<std::size_t>(r.channels) + static_cast<std::size_t>(c)];
        sum += v * v;
    }
    return sum / static_cast<double>(b - a);
}

TEST(ZizCalibrationInUse, ListedAndRenderedByTheConsoleProgram) {
    test::TakeSpec spec;
    spec.name = "labdev";
    spec.seconds = 17.0;
    spec.capsules = test::omni_with_raw_figure8s(3);
    spec.gains = {1.0, 1.0, -1.0, 1.0};
    spec.rear_rms = 0.02;  // the noise is mostly the source behind the device
    spec.diffuse_rms = 0.002;
    const test::GeneratedTake take = test::generate_take(spec);
    const kvr::test::TempDir home;
    const fs::path written = generate_calibration(take.folder, {0, 1, 2, 3}, "Lab Dev", home / "made");

    // The user's calibrations folder of a program whose data home is ours.
    platform::PlatformProfile profile;
    profile.getenv = [&](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_DATA_HOME") return (home / "data").string();
        return std::nullopt;
    };
    profile.home_dir = [&] { return home.path(); };
    const fs::path user_dir = platform::user_data_dir_for(profile) / "ziz_calibrations";
    fs::create_directories(user_dir);
    fs::copy_file(written, user_dir / written.filename());
    const std::vector<std::pair<std::string, std::string>> env = {{"KVR_UPDATE_CHANNEL", "development"},
                                                                  {"XDG_DATA_HOME", (home / "data").string()},
                                                                  {"HOME", home.path().string()}};

    const std::string label = "Generalized Beamformer / Lab Dev";  // as the console program shows it
    const kvr::test::ChildResult listing =
        kvr::test::run_child(KVR_CLI_EXE,
                             {"--input", take.dut.string(), "--output", (home / "x.wav").string(), "--vantrel",
                              "No Such Kit", "--mode", "x"},
                             env);
    EXPECT_NE(listing.exit_code, 0);
    EXPECT_NE(listing.err.find("\n  " + label + "\n"), std::string::npos) << listing.err;

    const fs::path output = home / "beam.wav";
    const kvr::test::ChildResult render = kvr::test::run_child(
        KVR_CLI_EXE,
        {"--input", take.dut.string(), "--output", output.string(), "--vantrel", label, "--mode", "Calibrated Beam"},
        env);
    ASSERT_EQ(render.exit_code, 0) << render.err;
    const Recording in = read_recording(take.dut);
    const Recording out = read_recording(output);
    ASSERT_EQ(out.channels, 1);
    ASSERT_EQ(out.sr, in.sr);
    ASSERT_EQ(out.frames.size(), in.frames.size() / 4) << "the take's length";
    for (float v : out.frames) ASSERT_TRUE(std::isfinite(v));

    // Noise (9.5-15.5 s: mostly the source behind the device) against the talker's prefix (0-7.5 s),
    // in the beam and in the omni reference capsule.
    const auto noise_to_speech_db = [](const Recording& r, int c) {
        return 10.0 * std::log10(power(r, c, 10.0, 15.0) / power(r, c, 1.0, 7.0));
    };
    const double beam_db = noise_to_speech_db(out, 0), omni_db = noise_to_speech_db(in, 0);
    EXPECT_LT(beam_db, omni_db - 3.0) << "beam " << beam_db << " dB, omni " << omni_db << " dB";
}

}  // namespace
}  // namespace kvr::calibrator
