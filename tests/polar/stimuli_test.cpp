// The two stimuli: the sweep to the sample, padding, the speech clip at the measurement rate and others.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "clip_file.h"
#include "polar/polar_numeric_internal.h"
#include "polar/stimuli.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace kvr::polar_pattern {
namespace {

// The sweep's sine before any envelope, computed as the generator defines it.
double bare_sine(std::size_t i, int fs) {
    const double k = std::log((fs / 2.0) / 30.0) / 1.0;
    const double phase = ((2.0 * std::numbers::pi) * 30.0 / k) * (std::exp(static_cast<double>(i) / fs * k) - 1.0);
    return std::cos(phase - std::numbers::pi / 2.0);
}

TEST(Stimuli, SweepToTheSample) {
    const auto s = generate_sweep(48000);
    ASSERT_EQ(s.size(), 48000u);
    EXPECT_EQ(s[0], 0.0);
    // The fade-in envelope first reaches 1 at sample 2066 (40.0014 Hz): from there the sweep is the bare sine.
    EXPECT_NE(s[2065], bare_sine(2065, 48000));
    EXPECT_LT(std::fabs(s[2065]), std::fabs(bare_sine(2065, 48000)));
    for (std::size_t i : {2066u, 2067u, 30000u, 47909u}) EXPECT_EQ(s[i], bare_sine(i, 48000)) << i;
    // The fade-out's last factor is cos(pi/2)^2, about 3.7e-33, not an exact zero.
    EXPECT_NEAR(s[47999] / bare_sine(47999, 48000), 3.749399456654644e-33, 1e-36);
    EXPECT_LT(std::fabs(s[47990]), std::fabs(bare_sine(47990, 48000)));
    EXPECT_LE(*std::max_element(s.begin(), s.end()), 1.0);
    EXPECT_NE(test::error_of([] { generate_sweep(90); }), "");
    EXPECT_EQ(generate_sweep(91).size(), 91u);
}

TEST(Stimuli, PaddingAndTheSweepStimulus) {
    const std::vector<double> one{7.0};
    EXPECT_EQ(pad(one, 2.5, 1.0), (std::vector<double>{0, 0, 7, 0, 0}));
    EXPECT_EQ(pad(one, 3.5, 1.0), (std::vector<double>{0, 0, 0, 0, 7, 0, 0, 0, 0}));
    const auto x = stimulus_signal("sweep", 48000);
    ASSERT_EQ(x.size(), 144000u);
    EXPECT_TRUE(std::all_of(x.begin(), x.begin() + 48000, [](double v) { return v == 0.0; }));
    EXPECT_TRUE(std::all_of(x.begin() + 96000, x.end(), [](double v) { return v == 0.0; }));
    EXPECT_EQ(std::vector<double>(x.begin() + 48000, x.begin() + 96000), generate_sweep(48000));
    EXPECT_EQ(test::error_of([] { stimulus_signal("noise", 48000); }),
              "unknown stimulus 'noise'; one of ('sweep', 'speech')");
    EXPECT_EQ(test::error_of([] { stimulus_signal("Sweep", 48000); }),
              "unknown stimulus 'Sweep'; one of ('sweep', 'speech')");
}

TEST(Stimuli, SpeechClips) {
    test::TempDir dir;
    std::vector<double> mono(4000);
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.3 * std::sin(0.0123456789 * static_cast<double>(i * i % 977));
    // At the measurement rate: used bit for bit.
    const auto same = stimulus_signal("speech", 8000, write_clip(dir / "a.wav", 8000, 1, mono));
    ASSERT_EQ(same.size(), 4000u + 2 * 8000u);
    EXPECT_EQ(std::vector<double>(same.begin() + 8000, same.end() - 8000), mono);
    // Another rate: resampled to the measurement rate.
    const auto other = stimulus_signal("speech", 16000, write_clip(dir / "b.wav", 8000, 1, mono));
    EXPECT_EQ(other.size(), 8000u + 2 * 16000u);
    // Stereo: the mean of the two channels.
    std::vector<double> stereo;
    for (double v : mono) {
        stereo.push_back(v);
        stereo.push_back(-0.5 * v);
    }
    const auto [mean, rate] = load_speech(write_clip(dir / "c.wav", 8000, 2, stereo));
    EXPECT_EQ(rate, 8000);
    for (std::size_t i = 0; i < mono.size(); ++i) ASSERT_EQ(mean[i], (mono[i] + -0.5 * mono[i]) / 2.0);
    EXPECT_NE(test::error_of([&] { load_speech(dir / "absent.flac"); }).find("absent.flac"), std::string::npos);
}

TEST(Stimuli, ShippedSpeechClip) {
    const auto [x, rate] = load_speech(std::filesystem::path(KVR_TEST_SOURCE_DIR) / "assets/polar/speech.flac");
    EXPECT_EQ(rate, 48000);
    EXPECT_NEAR(static_cast<double>(x.size()) / rate, 12.0, 0.5);
}

}  // namespace
}  // namespace kvr::polar_pattern
