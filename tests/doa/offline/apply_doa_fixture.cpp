#include "apply_doa_fixture.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "common/sound_files/sound_file_open.h"
#include "doa/doa_engine_test_support.h"
#include "doa/takes/doa_take.h"
#include "scene.h"

namespace kvr::apply_doa_test {
namespace {

namespace fs = std::filesystem;
namespace ks = kvr::kit_scene;
constexpr double FS = 48000.0;

// Label lines for the syllable runs of `active` (runs less than 0.2 s apart joined), shifted by `offset_s`.
void label_lines(std::ostringstream& out, const std::vector<std::uint8_t>& active, double offset_s, double az_deg) {
    const double a = az_deg * M_PI / 180.0;
    for (const auto& [from, to] : doa_test::spans_of(active, offset_s, 0.2)) {
        out << from << "\t" << to << "\t(" << std::sin(a) << ", 0, " << std::cos(a) << ")\n";
    }
}

// Creating the Qt application leaves the upper halves of the AVX registers dirty on this machine, which makes
// every later SSE instruction (libm's sin and cos in the scene renderer) pay a transition penalty: clear them
// before rendering.
void clear_avx_state() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx")) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace

const OstrelTake& ostrel_take() {
    static const OstrelTake take = [] {
        clear_avx_state();
        const std::size_t talk = static_cast<std::size_t>(1.5 * FS), gap = static_cast<std::size_t>(0.5 * FS);
        const std::size_t frames = 2 * talk + gap;
        std::vector<ks::Capsule> capsules;
        for (const ks::Capsule& y : ks::vantrel_board()) {
            capsules.push_back({y.pos_m, y.axis, ks::Directivity::Omni});  // W beside its Y
            capsules.push_back(y);
        }
        std::vector<std::uint8_t> active1, active2;
        const std::vector<float> first = ks::speech_like(FS, 1.5, 21, 0.1, &active1);
        const std::vector<float> second = ks::speech_like(FS, 1.5, 22, 0.1, &active2);
        // Each talker is rendered over its own span only: the scene renderer is slow.
        const auto one = ks::render(capsules, {{first, ks::doa_direction(TALKER_1_AZ, 0.0), 1.0}}, FS, talk);
        const auto two = ks::render(capsules, {{second, ks::doa_direction(TALKER_2_AZ, 0.0), 1.0}}, FS, talk);
        OstrelTake t;
        t.samples.assign(frames * 8, 0.0f);
        for (std::size_t f = 0; f < talk; ++f) {
            for (std::size_t c = 0; c < 8; ++c) {
                t.samples[f * 8 + c] = one[c][f];
                t.samples[(f + talk + gap) * 8 + c] = two[c][f];
            }
        }
        std::ostringstream labels;
        label_lines(labels, active1, 0.0, TALKER_1_AZ);
        label_lines(labels, active2, static_cast<double>(talk + gap) / FS, TALKER_2_AZ);
        t.labels = labels.str();
        return t;
    }();
    return take;
}

std::vector<std::string> lines_of(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void write_float_wav(const fs::path& path, const std::vector<float>& samples, int channels, int sr) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sr;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info);
    SNDFILE* f = opened.file;
    ASSERT_NE(f, nullptr) << opened.text;
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels)));
    sf_close(f);
}

fs::path write_take_folder(const test::TempDir& dir, const TakeFolder& what) {
    const OstrelTake& take = ostrel_take();
    const fs::path wav = dir / "take.wav";
    write_float_wav(wav, take.samples, 8);
    {
        doa_take::DoaTakeWriter writer(dir / "take.avi", dir / "take.doatake.json", {FRAME_W, FRAME_H}, 48000, 0.0,
                                       {.kit = "Ostrel",
                                        .doa_group = "Camera Vantrel (Halvek)",
                                        .doa_input_gain = 10.0,
                                        .engine = doa_engine::DEFAULT_SPEC.to_sidecar(),
                                        .fps_hint = TAKE_FPS});
        const double seconds = static_cast<double>(take.frames()) / FS;
        for (int i = 0; i < static_cast<int>(seconds * TAKE_FPS); ++i) {
            cv::Mat frame(FRAME_H, FRAME_W, CV_8UC3, cv::Scalar(60, 50, 40));
            cv::rectangle(frame, cv::Rect(10 + (i * 3) % 100, 20, 30, 40), cv::Scalar(200, 180, 160), cv::FILLED);
            cv::flip(frame, frame, 1);  // as the live view shows it
            writer.write(frame, i / TAKE_FPS);
        }
        writer.close();
        EXPECT_FALSE(writer.error.has_value()) << *writer.error;
    }
    if (!what.sidecar) fs::remove(dir / "take.doatake.json");
    if (what.labels) dir.write("take.txt", take.labels);
    return wav;
}

std::vector<float> pellavine_recording(double az, double el_down, double seconds) {
    clear_avx_state();
    const std::vector<float> talk = ks::speech_like(FS, seconds, 31, 0.05);
    auto ch =
        ks::render(ks::pellavine_capsules(), {{talk, ks::pellavine_direction(az, -el_down), 1.0}}, FS, talk.size());
    const double noise_rms = 0.05 / std::sqrt(10.0);
    for (std::size_t c = 0; c < 4; ++c) {
        ch[c] = ks::add(ch[c], ks::white_noise(FS, seconds, 310 + static_cast<std::uint32_t>(c),
                                               c == 0 ? noise_rms : noise_rms / std::sqrt(3.0)));
    }
    return ks::interleave(ch);
}

}  // namespace kvr::apply_doa_test
