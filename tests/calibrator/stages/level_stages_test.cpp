// Level stages: 20 ms frames, the activity threshold of 4 frames, the static and slow AGC, and a limiter that
// never expands and never leaves a sample above its ceiling.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calibrator/stages/level_stages_internal.h"
#include "calibrator/stages/omni_score.h"
#include "scene.h"

namespace kvr::calibrator {
namespace {

Signal<double> from(const std::vector<float>& x) {
    Signal<double> y(Shape{static_cast<Index>(x.size())});
    for (std::size_t i = 0; i < x.size(); ++i) y[static_cast<Index>(i)] = x[i];
    return y;
}

// `frames` frames of 20 ms at 48 kHz: a 0.1-amplitude tone in the frames listed, silence (1e-6 noise) elsewhere.
Signal<double> tone_frames(Index frames, const std::vector<Index>& loud) {
    Signal<double> y(Shape{frames * 960});
    std::mt19937 rng(5);
    std::normal_distribution<double> normal(0.0, 1e-6);
    for (Index i = 0; i < y.size(); ++i) y[i] = normal(rng);
    for (const Index f : loud) {
        for (Index i = 0; i < 960; ++i) y[f * 960 + i] = 0.1 * std::sin(0.05 * static_cast<double>(i));
    }
    return y;
}

TEST(SpeechActivity, FrameSizesAndWholeFramesOnly) {
    struct Case {
        long long sr;
        Index frame;
    };
    for (const Case c : {Case{48000, 960}, Case{44100, 882}, Case{16000, 320}}) {
        const auto m = speech_activity_(Signal<double>(Shape{5 * c.frame + c.frame / 2}, 0.1), c.sr);
        EXPECT_EQ(m.frame, c.frame);
        EXPECT_EQ(m.p.size(), 5u);
    }
    const auto m = speech_activity_(Signal<double>(Shape{5000}, 1.0), 48000);
    ASSERT_EQ(m.p.size(), 5u);
    EXPECT_EQ(m.p[0], 10.0 * std::log10(1.0 + 1e-20));  // a constant 1.0 measures 0 dB
    EXPECT_THROW((void)speech_activity_(Signal<double>(Shape{959}), 48000), InvalidValueError);
    EXPECT_THROW((void)agc(Signal<double>(Shape{100}), 48000), InvalidValueError);
    EXPECT_THROW((void)speech_activity_(Signal<double>(Shape{2000, 2}), 48000), InvalidValueError);
}

TEST(Agc, FourActiveFramesMakeAGainThreeDoNot) {
    // Twenty frames of near-silence with loud frames: only the loud ones are active.
    const Signal<double> three = tone_frames(20, {2, 7, 11});
    EXPECT_EQ(agc_static_gain_db(three, 48000), 0.0);
    EXPECT_EQ(agc(three, 48000), three);
    EXPECT_EQ(agc(three, 48000, -26.0, false), three);
    const Signal<double> four = tone_frames(20, {2, 7, 11, 15});
    const double gain_db = agc_static_gain_db(four, 48000);
    // The tone's level: 0.1 amplitude sine, about -23 dBFS, so a cut of about 3 dB.
    EXPECT_NEAR(gain_db, -26.0 - (10.0 * std::log10(0.005)), 0.1);
    const NdArray<double> out = agc(four, 48000);
    const double factor = std::pow(10.0, gain_db / 20.0);
    for (Index i = 0; i < four.size(); i += 97) EXPECT_NEAR(out[i], four[i] * factor, 1e-15);
}

TEST(Agc, TargetLevelZeroSignalAndMaximumGain) {
    // A speech-like signal scaled to the target: a gain of 0 dB.
    const Signal<double> talk = from(kit_scene::speech_like(48000.0, 3.0, 6, 0.1));
    const double first = agc_static_gain_db(talk, 48000);
    Signal<double> at_target = talk;
    for (Index i = 0; i < at_target.size(); ++i) at_target[i] *= std::pow(10.0, first / 20.0);
    EXPECT_NEAR(agc_static_gain_db(at_target, 48000), 0.0, 1e-9);
    // All zeros: every frame active at about -200 dB, the gain clips at the maximum, the output stays zero.
    const Signal<double> zeros(Shape{48000});
    EXPECT_EQ(agc_static_gain_db(zeros, 48000), 45.0);
    for (const bool is_static : {true, false}) {
        for (const double value : agc(zeros, 48000, -26.0, is_static).values()) ASSERT_EQ(value, 0.0);
    }
    // A very loud signal is cut by at most the maximum gain.
    Signal<double> loud = talk;
    for (Index i = 0; i < loud.size(); ++i) loud[i] *= 1e4;
    EXPECT_EQ(agc_static_gain_db(loud, 48000, -26.0, 20.0), -20.0);
}

TEST(Agc, SlowModeHoldsThroughPausesAndStaysAtTheStaticGainForEqualFrames) {
    // Equal active frames with pauses between them: the track stays at the static gain.
    const Signal<double> y = tone_frames(60, {3, 4, 5, 6, 20, 21, 22, 40, 41, 55});
    const double gain_db = agc_static_gain_db(y, 48000);
    const NdArray<double> slow = agc(y, 48000, -26.0, false);
    for (Index i = 0; i < y.size(); i += 101) EXPECT_NEAR(slow[i], y[i] * std::pow(10.0, gain_db / 20.0), 1e-12);
    // Samples after the last whole frame take the last frame's gain (here the static gain).
    Signal<double> tail(Shape{y.size() + 200});
    for (Index i = 0; i < tail.size(); ++i) tail[i] = i < y.size() ? y[i] : 0.01;
    const NdArray<double> held = agc(tail, 48000, -26.0, false);
    EXPECT_NEAR(held[tail.size() - 1], 0.01 * std::pow(10.0, gain_db / 20.0), 1e-12);
    // A float signal runs the same stages in single precision.
    EXPECT_NEAR(agc_static_gain_db(y.cast<float>(), 48000), gain_db, 1e-4);
}

TEST(PeakLimit, ScalesDownOnlyAndNeverAboveTheCeiling) {
    const Signal<double> quiet = tone_frames(5, {1});
    EXPECT_EQ(peak_limit(quiet), quiet);  // far below the ceiling: unchanged, never raised
    Signal<double> full = quiet;
    full[100] = 1.0;
    const Signal<double> limited = peak_limit(full);
    EXPECT_NEAR(limited[100], 0.891251, 1e-6);
    EXPECT_NEAR(limited[1000] / full[1000], 0.8912509381337456, 1e-15);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> scale(0.5, 3.0);
    for (int trial = 0; trial < 200; ++trial) {
        const double ceiling_db = -12.0 * scale(rng) / 3.0;
        const double lim = std::pow(10.0, ceiling_db / 20.0);
        Signal<double> y = tone_frames(2, {0, 1});
        for (Index i = 0; i < y.size(); ++i) y[i] *= 10.0 * scale(rng);
        const Signal<float> y32 = y.cast<float>();
        for (const double value : peak_limit(y, ceiling_db).values()) ASSERT_LE(std::abs(value), lim);
        for (const float value : peak_limit(y32, ceiling_db).values())
            ASSERT_LE(std::abs(static_cast<double>(value)), lim);
    }
    EXPECT_THROW((void)peak_limit(Signal<double>(Shape{0})), InvalidValueError);
}

}  // namespace
}  // namespace kvr::calibrator
