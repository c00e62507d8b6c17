// Array measurement: segment calibration and its MVDR weights, segment finding and blind calibration, on
// generated takes and on small spectra built to show one rule each.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "calibrator/base/linalg.h"
#include "calibrator/stages/array_measurement.h"
#include "calibrator/stages/array_measurement_internal.h"
#include "calibrator/stages/stft.h"
#include "take_generator.h"

namespace kvr::calibrator {
namespace {

using cd = std::complex<double>;
constexpr int kNfft = 1024;
constexpr int kHop = 512;
constexpr long long kSr = 48000;

// The STFT of a generated take's capture (omni + three figure-eights, 48 kHz), rear noise only.
Spectrum<double> take_spectrum_of(double seconds) {
    test::TakeSpec spec;
    spec.sr = static_cast<int>(kSr);
    spec.seconds = seconds;
    spec.capsules = test::omni_with_raw_figure8s(3);
    spec.diffuse_rms = 0.0;
    return test::capture_spectrum(test::generate_take(spec), kNfft, kHop);
}

const Spectrum<double>& take_spectrum() {
    static const Spectrum<double> X = take_spectrum_of(24.0);
    return X;
}

const std::pair<double, double> kPrefix{0.0, 7.5};
const std::pair<double, double> kNoise{9.5, 15.5};

double beam_power(const Spectrum<double>& X, const NdArray<cd>& w, const std::vector<Index>& frames, Index f0,
                  Index f1) {
    double sum = 0.0;
    for (Index f = f0; f < f1; ++f) {
        for (Index t : frames) {
            cd y = 0.0;
            for (Index m = 0; m < X.dim(2); ++m) y += std::conj(w(f, m)) * X(f, t, m);
            sum += std::norm(y);
        }
    }
    return sum;
}

NdArray<cd> selector(Index F, Index M, Index ref) {
    NdArray<cd> w({F, M});
    for (Index f = 0; f < F; ++f) w(f, ref) = 1.0;
    return w;
}

TEST(Calibrate, GeneratedTakeGivesADistortionlessBeamThatCutsTheRearNoise) {
    const auto& X = take_spectrum();
    EXPECT_EQ(frames_in_(kPrefix, kSr, kHop, X.dim(1)).front(), 28);
    EXPECT_EQ(frames_in_(kPrefix, kSr, kHop, X.dim(1)).back(), 674);
    EXPECT_EQ(frames_in_(kNoise, kSr, kHop, X.dim(1)).front(), 918);
    EXPECT_EQ(frames_in_(kNoise, kSr, kHop, X.dim(1)).back(), 1424);
    const auto c = calibrate(X, kSr, kHop, kPrefix, kNoise, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->n_noise_frames, 507);
    EXPECT_LE(c->n_speech_frames, 647);
    EXPECT_GE(c->n_speech_frames, 8);
    EXPECT_FALSE(c->noise_frames);
    const auto w = mvdr_from_calibration(*c);
    const Index F = X.dim(0), M = X.dim(2);
    for (Index f = 0; f < F; ++f) {
        EXPECT_NEAR(std::abs(c->d(f, 0) - 1.0), 0.0, 1e-9) << f;
        cd whd = 0.0;
        for (Index m = 0; m < M; ++m) whd += std::conj(w(f, m)) * c->d(f, m);
        EXPECT_NEAR(std::abs(whd - 1.0), 0.0, 1e-6) << f;
    }
    // Speech band: the talker passes unchanged, the rear source is cut.
    const Index f0 = 300 * kNfft / kSr + 1, f1 = 3000 * kNfft / kSr;
    const auto speech = frames_in_(kPrefix, kSr, kHop, X.dim(1));
    const auto noise = frames_in_(kNoise, kSr, kHop, X.dim(1));
    const auto ref = selector(F, M, 0);
    const double talker_db = 10.0 * std::log10(beam_power(X, w, speech, f0, f1) / beam_power(X, ref, speech, f0, f1));
    const double rear_db = 10.0 * std::log10(beam_power(X, w, noise, f0, f1) / beam_power(X, ref, noise, f0, f1));
    EXPECT_LT(std::abs(talker_db), 0.5);
    EXPECT_LT(rear_db, -10.0);
}

TEST(Calibrate, ReferenceByHighestSpeechToNoiseRatioAndRefusedOutOfRange) {
    const auto& X = take_spectrum();
    const auto c = calibrate(X, kSr, kHop, kPrefix, kNoise);
    ASSERT_TRUE(c);
    for (Index f = 0; f < X.dim(0); ++f) EXPECT_NEAR(std::abs(c->d(f, c->ref) - 1.0), 0.0, 1e-9);
    EXPECT_THROW(calibrate(X, kSr, kHop, kPrefix, kNoise, 4), InvalidValueError);
    EXPECT_THROW(calibrate(X, kSr, kHop, kPrefix, kNoise, -1), InvalidValueError);
    EXPECT_THROW(calibrate_blind(X, kSr, kHop, 4), InvalidValueError);
}

// A small spectrum at sr 10, hop 1: frame t sits at t/10 s. Speech frames carry s·a (rank one) or, with
// `white`, one capsule at a time; the other frames independent noise.
Spectrum<double> small_spectrum(Index F, Index T, Index M, bool white, std::uint32_t seed = 3) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    Spectrum<double> X({F, T, M});
    std::vector<cd> a(static_cast<std::size_t>(F * M));
    for (auto& v : a) v = cd(g(rng), g(rng));
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T; ++t) {
            const cd s(g(rng), g(rng));
            for (Index m = 0; m < M; ++m) {
                if (t < 20) {
                    X(f, t, m) =
                        white ? (t % M == m ? cd(1.0, 0.0) : cd(0.0)) : s * a[static_cast<std::size_t>(f * M + m)];
                } else {
                    X(f, t, m) = 0.01 * cd(g(rng), g(rng));
                }
            }
        }
    }
    return X;
}

NdArray<cd> covariance_of(const Spectrum<double>& X, Index f, const std::vector<Index>& frames) {
    const Index M = X.dim(2);
    NdArray<cd> phi({M, M});
    for (Index t : frames) {
        for (Index m = 0; m < M; ++m) {
            for (Index n = 0; n < M; ++n) phi(m, n) += X(f, t, m) * std::conj(X(f, t, n)) / double(frames.size());
        }
    }
    return phi;
}

TEST(Calibrate, SpansOfSevenFramesGiveNoRecordAndEightARecord) {
    const auto X = small_spectrum(5, 60, 3, false);
    ASSERT_EQ(frames_in_({0.0, 1.45}, 10, 1, 60).size(), 8u);
    ASSERT_EQ(frames_in_({0.0, 1.35}, 10, 1, 60).size(), 7u);
    const std::pair<double, double> noise{2.0, 6.0};
    EXPECT_TRUE(calibrate(X, 10, 1, {0.0, 1.45}, noise, 0));
    EXPECT_FALSE(calibrate(X, 10, 1, {0.0, 1.35}, noise, 0));
    EXPECT_FALSE(calibrate(X, 10, 1, noise, {0.0, 1.35}, 0));
}

TEST(Calibrate, RankOneSpeechIsCoherentAndBothSteeringsAgree) {
    const auto X = small_spectrum(6, 60, 3, false);
    const auto col = calibrate(X, 10, 1, {0.0, 2.3}, {2.0, 6.0}, 1, 0.001, -45.0, "column");
    const auto evec = calibrate(X, 10, 1, {0.0, 2.3}, {2.0, 6.0}, 1, 0.001, -45.0, "evec");
    ASSERT_TRUE(col && evec);
    for (Index f = 0; f < 6; ++f) {
        EXPECT_NEAR(col->coherent[f], 1.0, 1e-9);
        for (Index m = 0; m < 3; ++m) EXPECT_NEAR(std::abs(col->d(f, m) - evec->d(f, m)), 0.0, 1e-9);
        EXPECT_NEAR(std::abs(col->d(f, 1) - 1.0), 0.0, 1e-12);
    }
}

TEST(Calibrate, SpatiallyWhiteSpeechGetsOneOverMAndTheUnitVector) {
    const auto X = small_spectrum(4, 60, 3, true);
    const auto c = calibrate(X, 10, 1, {0.0, 2.1}, {2.0, 6.0}, 2);  // frames 3 ... 17: five per capsule
    ASSERT_TRUE(c);
    EXPECT_EQ(c->n_speech_frames, 15);
    for (Index f = 0; f < 4; ++f) {
        EXPECT_NEAR(c->coherent[f], 1.0 / 3.0, 1e-12);
        for (Index m = 0; m < 3; ++m) EXPECT_EQ(c->d(f, m), cd(m == 2 ? 1.0 : 0.0));
    }
}

TEST(Calibrate, LoadingIsDiagLoadOrTheSearchedWhiteNoiseGainLoading) {
    const auto X = small_spectrum(4, 60, 3, false);
    const auto noise = frames_in_({2.0, 6.0}, 10, 1, 60);
    struct Case {
        std::optional<double> wng_db;
        double load;
    };
    for (const Case& k : {Case{std::nullopt, 0.001}, Case{100.0, 10.0}}) {
        const auto c = calibrate(X, 10, 1, {0.0, 2.3}, {2.0, 6.0}, 0, 0.001, -45.0, "column", k.wng_db);
        ASSERT_TRUE(c);
        for (Index f = 0; f < 4; ++f) {
            const auto phi = covariance_of(X, f, noise);
            const double tr = (phi(0, 0) + phi(1, 1) + phi(2, 2)).real() / 3.0;
            for (Index m = 0; m < 3; ++m) {
                EXPECT_NEAR((c->Phi_nn(f, m, m) - phi(m, m)).real(), k.load * tr + 1e-20, 1e-12 * tr);
            }
            EXPECT_DOUBLE_EQ(c->noise_psd[f], c->Phi_nn(f, 0, 0).real());
        }
    }
    // A reachable floor loads less than the ceiling.
    const auto c = calibrate(X, 10, 1, {0.0, 2.3}, {2.0, 6.0}, 0, 0.001, -45.0, "column", -3.0);
    ASSERT_TRUE(c);
    const auto phi = covariance_of(X, 0, noise);
    EXPECT_LT((c->Phi_nn(0, 0, 0) - phi(0, 0)).real(), 10.0 * phi(0, 0).real());
}

TEST(Calibrate, OneCapsuleGivesWeightsOfOne) {
    const auto X = small_spectrum(4, 60, 1, false);
    const auto c = calibrate(X, 10, 1, {0.0, 2.3}, {2.0, 6.0});
    ASSERT_TRUE(c);
    const auto w = mvdr_from_calibration(*c);
    for (Index f = 0; f < 4; ++f) {
        EXPECT_NEAR(std::abs(c->d(f, 0) - 1.0), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(w(f, 0) - 1.0), 0.0, 1e-12);
    }
}

// An (1, T, 1) spectrum with the given frame levels (amplitudes).
Spectrum<double> levels(const std::vector<double>& amplitude) {
    Spectrum<double> X({1, static_cast<Index>(amplitude.size()), 1});
    for (std::size_t t = 0; t < amplitude.size(); ++t) X(0, static_cast<Index>(t), 0) = amplitude[t];
    return X;
}

std::vector<double> runs(std::initializer_list<std::pair<int, double>> parts) {
    std::vector<double> out;
    for (const auto& [n, a] : parts) out.insert(out.end(), static_cast<std::size_t>(n), a);
    return out;
}

std::vector<Index> range(Index a, Index b) {
    std::vector<Index> out;
    for (Index t = a; t < b; ++t) out.push_back(t);
    return out;
}

TEST(FindSegments, KnownPausesEqualLevelsTiesAndShortRuns) {
    {  // pauses at 50 ... 249 and 300 ... 349; need 150
        const auto [speech, noise] =
            find_segments(levels(runs({{50, 1.0}, {200, 0.01}, {50, 1.0}, {50, 0.01}})), 100, 1);
        auto expected_speech = range(0, 50);
        for (Index t = 250; t < 300; ++t) expected_speech.push_back(t);
        EXPECT_EQ(speech, expected_speech);
        EXPECT_EQ(noise, range(70, 230));
    }
    {  // one quiet run over the whole capture
        const auto [speech, noise] = find_segments(levels(runs({{200, 0.5}})), 100, 1);
        EXPECT_TRUE(speech.empty());
        EXPECT_EQ(noise, range(20, 180));
    }
    {  // two runs of 30: the earlier wins
        const auto [speech, noise] =
            find_segments(levels(runs({{10, 1.0}, {30, 0.01}, {20, 1.0}, {30, 0.01}, {10, 1.0}})), 10, 1);
        EXPECT_EQ(noise, range(13, 37));
    }
    {  // the longest run is shorter than need: every quiet frame
        const auto [speech, noise] = find_segments(levels(runs({{10, 1.0}, {5, 0.01}, {10, 1.0}, {3, 0.01}})), 100, 1);
        auto expected = range(10, 15);
        for (Index t = 25; t < 28; ++t) expected.push_back(t);
        EXPECT_EQ(noise, expected);
    }
}

// Loud speech frames (rank one) followed by a quiet run, sr 10 and hop 1 so the default need is 15 frames.
Spectrum<double> blind_spectrum(int speech_frames, int quiet_frames) {
    const Index T = speech_frames + quiet_frames, F = 3, M = 3;
    std::mt19937 rng(5);
    std::normal_distribution<double> g(0.0, 1.0);
    Spectrum<double> X({F, T, M});
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T; ++t) {
            const cd s = t < speech_frames ? cd(10.0 + g(rng), g(rng)) : cd(0.0);
            for (Index m = 0; m < M; ++m) X(f, t, m) = s * cd(1.0, 0.3 * double(m)) + 0.1 * cd(g(rng), g(rng));
        }
    }
    return X;
}

TEST(CalibrateBlind, SixteenSpeechAndSixteenNoiseFramesAreTheLeast) {
    EXPECT_TRUE(calibrate_blind(blind_spectrum(16, 18), 10, 1));  // 18 quiet, pad 1: 16 noise frames
    EXPECT_FALSE(calibrate_blind(blind_spectrum(15, 18), 10, 1));
    EXPECT_FALSE(calibrate_blind(blind_spectrum(16, 17), 10, 1));
    const auto c = calibrate_blind(blind_spectrum(16, 18), 10, 1, 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ref, 1);
    EXPECT_EQ(*c->noise_frames, range(17, 33));
    for (Index f = 0; f < 3; ++f) {
        EXPECT_GT(c->coherent[f], 0.9);
        EXPECT_NEAR(std::abs(c->d(f, 2) / c->d(f, 0) - cd(1.0, 0.6)), 0.0, 0.05);
    }
}

TEST(CalibrateBlind, MaskRules) {
    const auto X = blind_spectrum(40, 22);  // 40 speech frames, 18 noise frames (22 quiet, pad 2)
    const auto mask = [](std::initializer_list<std::pair<Index, Index>> on, Index n) {
        std::vector<bool> m(static_cast<std::size_t>(n), false);
        for (const auto& [a, b] : on) {
            for (Index t = a; t < b; ++t) m[static_cast<std::size_t>(t)] = true;
        }
        return m;
    };
    struct Case {
        const char* what;
        std::optional<std::vector<bool>> keep, drop;
        Index speech, noise;
    };
    const std::vector<Case> cases{
        {"drop leaving 30 speech frames is ignored as a whole", std::nullopt, mask({{0, 10}, {50, 52}}, 62), 40, 18},
        {"drop leaving 35 and 17 applies to both", std::nullopt, mask({{0, 5}, {30, 30}, {50, 51}}, 62), 35, 17},
        {"drop marking every frame is ignored", std::nullopt, mask({{0, 62}}, 62), 40, 18},
        {"drop shorter than T drops nothing beyond it", std::nullopt, mask({{0, 3}}, 3), 37, 18},
        {"keep of 31 frames is ignored", mask({{0, 31}}, 62), std::nullopt, 40, 18},
        {"keep of 33 frames applies to speech only", mask({{0, 33}, {40, 62}}, 62), std::nullopt, 33, 18},
        {"keep shorter than T keeps nothing beyond it", mask({{0, 34}}, 34), std::nullopt, 34, 18},
    };
    for (const Case& k : cases) {
        const auto c = calibrate_blind(X, 10, 1, 0, k.keep, k.drop);
        ASSERT_TRUE(c) << k.what;
        EXPECT_EQ(c->n_speech_frames, k.speech) << k.what;
        EXPECT_EQ(c->n_noise_frames, k.noise) << k.what;
        EXPECT_EQ(static_cast<Index>(c->noise_frames->size()), k.noise) << k.what;
    }
}

TEST(CalibrateBlind, TakeWithoutLabelsFindsTheSegmentSteering) {
    const auto& X = take_spectrum();
    const auto seg = calibrate(X, kSr, kHop, kPrefix, kNoise, 0);
    const auto blind = calibrate_blind(X, kSr, kHop, 0);
    ASSERT_TRUE(seg && blind);
    const Index M = X.dim(2);
    for (Index f = 300 * kNfft / kSr + 1; f < 3000 * kNfft / kSr; ++f) {
        cd dot = 0.0;
        double na = 0.0, nb = 0.0;
        for (Index m = 0; m < M; ++m) {
            dot += std::conj(seg->d(f, m)) * blind->d(f, m);
            na += std::norm(seg->d(f, m));
            nb += std::norm(blind->d(f, m));
        }
        EXPECT_GT(std::abs(dot) / std::sqrt(na * nb), 0.9) << f;
    }
}

NdArray<cd> random_frame(Index F, Index M, double amplitude, std::mt19937& rng) {
    std::normal_distribution<double> g(0.0, amplitude);
    NdArray<cd> x({F, M});
    for (Index i = 0; i < x.size(); ++i) x[i] = cd(g(rng), g(rng));
    return x;
}

TEST(StreamingCalibration, WarmUpFreezingAndRefusedInterval) {
    EXPECT_THROW(StreamingCalibration(3, 3, 48000, 512, 0, 3.0, 2.0, 0), InvalidValueError);
    EXPECT_THROW(StreamingCalibration(3, 3, 48000, 512, 3), InvalidValueError);
    StreamingCalibration s(3, 3, 48000, 512, 1);
    EXPECT_NEAR(s.an(), 0.996451, 1e-6);
    EXPECT_NEAR(s.as(), 0.994681, 1e-6);
    const auto unit = selector(3, 3, 1);
    std::mt19937 rng(7);
    for (int i = 1; i <= 63; ++i) {
        // Quiet frames through the warm-up, loud ones after it: 39 noise frames, then speech frames.
        EXPECT_EQ(s.push(random_frame(3, 3, i < 40 ? 0.01 : 1.0, rng)), unit) << i;
        if (i == 39) {
            EXPECT_EQ(s.n_noise(), 39);
            EXPECT_EQ(s.n_speech(), 0);
        }
    }
    EXPECT_GT(s.n_speech(), 20);
    const auto phi_nn = s.Phi_nn();
    const auto phi_x = s.Phi_x();
    const auto history = s.level_history();
    EXPECT_EQ(s.push(random_frame(3, 3, 1.0, rng), true), unit);
    EXPECT_EQ(s.k(), 63);
    EXPECT_EQ(s.n_speech() + s.n_noise(), 63);
    EXPECT_EQ(s.Phi_nn(), phi_nn);
    EXPECT_EQ(s.Phi_x(), phi_x);
    EXPECT_EQ(s.level_history(), history);
    EXPECT_NE(s.push(random_frame(3, 3, 1.0, rng)), unit);  // the 64th push refreshes
}

TEST(StreamingCalibration, HistoryHoldsTheNewest4000Levels) {
    StreamingCalibration s(1, 1, 48000, 512);
    for (int i = 0; i < 4005; ++i) {
        NdArray<cd> x({1, 1});
        x[0] = std::sqrt(std::pow(10.0, (i % 100) / 10.0));
        s.push(x);
    }
    ASSERT_EQ(s.level_history().size(), 4000u);
    EXPECT_NEAR(s.level_history().front(), 5.0, 1e-9);
    EXPECT_NEAR(s.level_history().back(), 4.0, 1e-9);
}

TEST(StreamingCalibration, FailedRefreshKeepsTheWeights) {
    StreamingCalibration s(3, 3, 48000, 512, 0, 3.0, 2.0, 8);
    std::mt19937 rng(9);
    for (int i = 1; i <= 64; ++i) s.push(random_frame(3, 3, i < 40 ? 0.01 : 1.0, rng));
    const auto w = s.weights();
    ASSERT_NE(w, selector(3, 3, 0));
    NdArray<cd> bad({3, 3}, cd(std::nan(""), 0.0));  // a noise covariance of NaN cannot be factorised
    s.push(bad);
    for (int i = 66; i <= 80; ++i) EXPECT_EQ(s.push(random_frame(3, 3, 1.0, rng)), w) << i;
    EXPECT_EQ(s.k(), 80);
}

TEST(StreamingCalibration, ConvergesTowardTheSegmentCalibration) {
    const auto X = take_spectrum_of(60.0);  // longer than the level history
    const Index F = X.dim(0), T = X.dim(1), M = X.dim(2);
    StreamingCalibration s(F, M, kSr, kHop, 0);
    for (Index t = 0; t < T; ++t) {
        NdArray<cd> x({F, M});
        for (Index f = 0; f < F; ++f) {
            for (Index m = 0; m < M; ++m) x(f, m) = X(f, t, m);
        }
        s.push(x);
    }
    const auto seg = mvdr_from_calibration(*calibrate(X, kSr, kHop, kPrefix, kNoise, 0));
    const Index f0 = 300 * kNfft / kSr + 1, f1 = 3000 * kNfft / kSr;
    const auto noise = frames_in_(kNoise, kSr, kHop, T);
    const auto speech = frames_in_(kPrefix, kSr, kHop, T);
    const auto ref = selector(F, M, 0);
    // Like the segment calibration's beam: the talker passes within 0.5 dB and the rear source loses 10 dB.
    const auto gain_db = [&](const NdArray<cd>& w, const std::vector<Index>& frames) {
        return 10.0 * std::log10(beam_power(X, w, frames, f0, f1) / beam_power(X, ref, frames, f0, f1));
    };
    EXPECT_LT(std::abs(gain_db(s.weights(), speech)), 0.5);
    EXPECT_LT(gain_db(s.weights(), noise), -10.0);
    EXPECT_LT(std::abs(gain_db(s.weights(), speech) - gain_db(seg, speech)), 0.5);
    EXPECT_GT(s.n_speech(), 1000);
    EXPECT_GT(s.n_noise(), 1000);
}

}  // namespace
}  // namespace kvr::calibrator
