// The fixed mode: capsule roles, lobe scores and the fixed calibration on a generated take (an omni and three
// raw figure-eights, one mounted reversed), and the front mask and matching EQ on spectra built for one rule.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/fixed_mode.h"
#include "calibrator/stages/omni_score.h"
#include "take_generator.h"

namespace kvr::calibrator {
namespace {

using cd = std::complex<double>;
constexpr int kNfft = 1024;
constexpr int kHop = 512;
constexpr long long kSr = 48000;

// Omni, figure-eights along +Y and +X, and one along +Z mounted reversed (pointing -Z). The talker sits on the
// positive lobe of all three, or behind on the negative lobe of all three.
Spectrum<double> fixed_take(const kit_scene::Vec3& talker) {
    test::TakeSpec spec;
    spec.sr = static_cast<int>(kSr);
    spec.seconds = 20.0;
    spec.capsules = test::omni_with_raw_figure8s(3);
    spec.capsules[3].axis = {0.0, 0.0, -1.0};
    spec.talker = talker;
    return test::capture_spectrum(test::generate_take(spec), kNfft, kHop);
}

const Spectrum<double>& front_take() {
    static const Spectrum<double> X = fixed_take({0.35, 0.85, -0.4});
    return X;
}

double mean_prefix_score(const NdArray<double>& L, Index j) {
    double sum = 0.0;
    int n = 0;
    for (Index t = 28; t < 675; ++t) {  // the clean prefix
        sum += L(t, j);
        ++n;
    }
    return sum / n;
}

TEST(FixedMode, RolesAndLobeScoresOnAGeneratedTake) {
    const auto& X = front_take();
    const auto score = omni_score(X, kSr, kNfft);
    EXPECT_EQ(score[0], 0.0);
    for (Index m = 1; m < 4; ++m) EXPECT_LT(score[static_cast<std::size_t>(m)], -3.0) << m;
    const auto [omni, grads] = capsule_roles(X, kSr, kNfft);
    EXPECT_EQ(omni, 0);
    EXPECT_EQ(grads, (std::vector<int>{1, 2, 3}));
    const auto hinted = capsule_roles(X, kSr, kNfft, 2);
    EXPECT_EQ(hinted.first, 2);
    EXPECT_EQ(hinted.second, (std::vector<int>{1, 3}));
    EXPECT_THROW(capsule_roles(X, kSr, kNfft, 4), InvalidValueError);

    const auto L = lobe_scores(X, kSr, kNfft, 0, {1, 2, 3}, 1.0);
    const auto negated = lobe_scores(X, kSr, kNfft, 0, {1, 2, 3}, -1.0);
    ASSERT_EQ(L.shape(), (Shape{X.dim(1), 3}));
    for (Index i = 0; i < L.size(); ++i) EXPECT_EQ(negated[i], -L[i]);
    const auto behind = fixed_take({-0.35, -0.85, 0.4});
    const auto Lb = lobe_scores(behind, kSr, kNfft, 0, {1, 2, 3}, 1.0);
    for (Index j = 0; j < 3; ++j) {
        EXPECT_GT(mean_prefix_score(L, j), 0.1) << j;
        EXPECT_LT(mean_prefix_score(Lb, j), -0.1) << j;
    }
    EXPECT_EQ(lobe_scores(X, kSr, kNfft, 0, {}, 1.0).shape(), (Shape{X.dim(1), 0}));
}

TEST(FixedMode, FixedCalibrationHasARealSteeringWithTheFixedSigns) {
    const auto& X = front_take();
    for (double sign : {1.0, -1.0}) {
        const auto c = fixed_calibration(X, kSr, kHop, kNfft, 0, sign);
        ASSERT_TRUE(c) << sign;
        EXPECT_EQ(c->omni, 0);
        EXPECT_EQ(c->grads, (std::vector<int>{1, 2, 3}));
        EXPECT_GE(c->n_noise_frames, 16);
        ASSERT_TRUE(c->front_frames && c->Phi_nb && c->noise_frames);
        EXPECT_EQ(c->n_speech_frames, static_cast<Index>(c->front_frames->size()));
        if (sign > 0) {
            EXPECT_GT(c->n_speech_frames, 100);
        }
        for (Index f = 0; f < X.dim(0); ++f) {
            EXPECT_EQ(c->d(f, 0), cd(1.0));
            for (Index g = 1; g < 4; ++g) {
                EXPECT_EQ(c->d(f, g).imag(), 0.0);
                EXPECT_GE(sign * c->d(f, g).real(), 0.05);
                EXPECT_LE(sign * c->d(f, g).real(), 4.0);
            }
            EXPECT_DOUBLE_EQ(c->noise_psd[static_cast<std::size_t>(f)], (*c->Phi_nb)(f, 0, 0).real());
            EXPECT_EQ(c->coherent[static_cast<std::size_t>(f)], 1.0);
        }
    }
    EXPECT_THROW(fixed_calibration(X, kSr, kHop, kNfft, 4, 1.0), InvalidValueError);
}

// 40 loud frames then `quiet` quiet ones at 48 kHz, nfft 1024; capsule 1 rises with frequency (a gradient).
// A hop of 48000 samples makes the segment finder's minimum noise length one frame.
Spectrum<double> small_fixed(int quiet) {
    const Index F = kNfft / 2 + 1, T = 40 + quiet, M = 2;
    std::mt19937 rng(4);
    std::normal_distribution<double> g(0.0, 1.0);
    Spectrum<double> X({F, T, M});
    for (Index f = 0; f < F; ++f) {
        const double tilt = static_cast<double>(f + 1) / F;
        for (Index t = 0; t < T; ++t) {
            const cd s = t < 40 ? cd(10.0 + g(rng), g(rng)) : cd(0.0);
            X(f, t, 0) = s + 0.01 * cd(g(rng), g(rng));
            X(f, t, 1) = s * tilt + 0.01 * tilt * cd(g(rng), g(rng));
        }
    }
    return X;
}

TEST(FixedMode, SixteenNoiseFramesAreTheLeast) {
    EXPECT_TRUE(fixed_calibration(small_fixed(18), kSr, 48000, kNfft, 0, 1.0));  // 18 quiet, pad 1: 16 noise
    EXPECT_FALSE(fixed_calibration(small_fixed(17), kSr, 48000, kNfft, 0, 1.0));
}

TEST(FixedMode, NoSpeechFrameGivesNoRecord) {
    // Every frame at the same level: the segment finder marks no speech, only a quiet run of 40 frames.
    Spectrum<double> X({kNfft / 2 + 1, 40, 2});
    for (Index f = 0; f < X.dim(0); ++f) {
        for (Index t = 0; t < 40; ++t) {
            X(f, t, 0) = 1.0;
            X(f, t, 1) = static_cast<double>(f + 1) / static_cast<double>(X.dim(0));
        }
    }
    ASSERT_TRUE(find_segments(X, kSr, 48000).first.empty());
    ASSERT_EQ(capsule_roles(X, kSr, kNfft).second, (std::vector<int>{1}));
    EXPECT_FALSE(fixed_calibration(X, kSr, 48000, kNfft, 0, 1.0));
}

FixedCalibration mask_record() {
    FixedCalibration fc;
    fc.omni = 0;
    fc.grads = {1, 2, 3};
    return fc;
}

TEST(FrontMask, OmniZeroAndOneDisagreeingGradient) {
    // nfft 4 at 48 kHz: bins at 0, 12000 and 24000 Hz, none between 1000 and 4000 Hz, so no bin is replaced.
    Spectrum<double> X({3, 2, 4});
    for (Index f = 0; f < 3; ++f) {
        for (Index m = 1; m < 4; ++m) X(f, 0, m) = 1.0;  // frame 0: the omni is zero
        X(f, 1, 0) = 1.0;                                // frame 1: gradient 2 in opposite phase
        X(f, 1, 1) = 1.0;
        X(f, 1, 2) = -1.0;
        X(f, 1, 3) = 1.0;
    }
    const auto mask = front_mask(X, kSr, 4, 2, mask_record(), -18.0, 0.0);
    const double floor = std::pow(10.0, -18.0 / 20.0);
    for (Index f = 0; f < 3; ++f) {
        EXPECT_NEAR(mask(f, 0), floor + (1.0 - floor) / (1.0 + std::exp(-0.1 / 0.08)), 1e-12);
        EXPECT_NEAR(mask(f, 0), 0.805, 0.001);
        EXPECT_NEAR(mask(f, 1), floor, 1e-4);
    }
    EXPECT_THROW(front_mask(X, kSr, 4, 2, FixedCalibration{}), InvalidValueError);
}

TEST(MatchingEq, IdenticalInputsLowBinsAndTooFewFrames) {
    const Index F = kNfft / 2 + 1, T = 60;
    std::mt19937 rng(6);
    std::normal_distribution<double> g(0.0, 1.0);
    Spectrum<double> Xref({F, T}), Z({F, T});
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T; ++t) {
            Xref(f, t) = cd(g(rng), g(rng)) * (t < 40 ? 1.0 : 0.01);
            Z(f, t) = Xref(f, t) * (1.0 + 0.5 * std::sin(0.05 * static_cast<double>(f)));
        }
    }
    FixedCalibration fc;
    fc.front_frames = std::vector<Index>();
    for (Index t = 0; t < 40; ++t) fc.front_frames->push_back(t);
    fc.noise_frames = std::vector<Index>{40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    for (double v : matching_eq(Xref, Xref, fc, kSr, kNfft)) EXPECT_NEAR(v, 1.0, 1e-12);
    const auto eq = matching_eq(Xref, Z, fc, kSr, kNfft);
    EXPECT_EQ(eq[0], eq[2]);  // 0 and 46.875 Hz take the 93.75 Hz bin
    EXPECT_EQ(eq[1], eq[2]);
    EXPECT_NE(eq[2], eq[3]);
    for (double v : eq) {
        EXPECT_GE(v, std::pow(10.0, -6.0 / 20.0) - 1e-12);
        EXPECT_LE(v, std::pow(10.0, 6.0 / 20.0) + 1e-12);
    }
    FixedCalibration few = fc;
    few.front_frames->resize(15);
    FixedCalibration late = fc;  // no front frame below the shorter spectrum's frame count
    for (auto& t : *late.front_frames) t += 100;
    FixedCalibration late_noise = fc;  // no noise frame below the frame count
    for (auto& t : *late_noise.noise_frames) t += 100;
    FixedCalibration little_noise = fc;
    little_noise.noise_frames->resize(7);
    for (const auto* record : {&few, &late, &late_noise, &little_noise}) {
        for (double v : matching_eq(Xref, Z, *record, kSr, kNfft)) EXPECT_EQ(v, 1.0);
    }
}

}  // namespace
}  // namespace kvr::calibrator
