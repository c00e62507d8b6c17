// Wind stages: evidence that needs incoherent low-frequency energy above the recording's calm level, the
// calmest capsule judged against each capsule's own calm level, and the band-limited, level-matched fallback.
#include <gtest/gtest.h>

#include <cmath>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/omni_score.h"
#include "calibrator/stages/wind_internal.h"
#include "calibrator_scenes.h"

namespace kvr::calibrator {
namespace {

namespace scene = kit_scene;
using Cd = std::complex<double>;

constexpr double kFs = 48000.0;
constexpr int kNfft = 1024, kHop = 512;

// Four coincident omni capsules with a talker and faint diffuse noise; wind on capsules `windy` in bursts
// 1.0-2.0 s and 3.0-3.6 s.
struct WindyTake {
    Spectrum<double> X;
    std::vector<test::Burst> bursts;
};

WindyTake render_windy_take(const std::vector<std::size_t>& windy, double wind_rms) {
    const double seconds = 4.5;
    const std::size_t n = static_cast<std::size_t>(kFs * seconds);
    std::vector<scene::Capsule> capsules;
    for (int c = 0; c < 4; ++c) capsules.push_back({{0.0, 0.0, 0.0}, {0, 0, 1}, scene::Directivity::Omni});
    std::vector<scene::Source> sources = scene::diffuse_noise(kFs, seconds, 51, 0.002, 8);
    sources.push_back({scene::speech_like(kFs, seconds, 52, 0.05), {0.0, 0.0, 1.0}, 1.0});
    const std::vector<test::Burst> bursts{{1.0, 2.0}, {3.0, 3.6}};
    std::vector<std::vector<float>> channels = scene::render(capsules, sources, kFs, n);
    const std::vector<std::vector<float>> wind = test::wind_bursts(4, kFs, seconds, 53, wind_rms, bursts);
    for (const std::size_t c : windy) channels[c] = scene::add(channels[c], wind[c]);
    return {test::spectrum(channels, kNfft, kHop), bursts};
}

// The takes the tests share, each rendered once: wind on every capsule, and wind on all but capsule 2.
const WindyTake& wind_on_every_capsule() {
    static const WindyTake take = render_windy_take({0, 1, 2, 3}, 0.3);
    return take;
}
const WindyTake& capsule_two_calm() {
    static const WindyTake take = render_windy_take({0, 1, 3}, 0.3);
    return take;
}

// Frame t of the spectrum ends at sample (t + 1)*hop - 1; its centre in seconds.
double frame_centre_s(Index t) { return (static_cast<double>(t * kHop) + kNfft / 2.0 - (kNfft - kHop)) / kFs; }

TEST(WindEvidence, RisesAboveTheOnsetDuringTheBurstsOnly) {
    const WindyTake& take = wind_on_every_capsule();
    const std::vector<double> ev = wind_evidence(take.X, 48000, kNfft, kHop);
    ASSERT_EQ(static_cast<Index>(ev.size()), take.X.dim(1));
    const double onset = UBFConfig{}.wind_onset;
    int inside_high = 0, inside = 0;
    for (Index t = 0; t < static_cast<Index>(ev.size()); ++t) {
        ASSERT_GE(ev[t], 0.0);
        ASSERT_LE(ev[t], 1.0);
        const double c = frame_centre_s(t);
        bool in_burst = false, near_burst = false;
        for (const test::Burst& b : take.bursts) {
            in_burst = in_burst || (c > b.start_s + 0.25 && c < b.end_s);
            near_burst = near_burst || (c > b.start_s - 0.05 && c < b.end_s + 0.6);  // the smoothing's tail
        }
        if (!near_burst) {
            EXPECT_LE(ev[t], onset) << "calm frame at " << c << " s";
        }
        if (in_burst) {
            ++inside;
            inside_high += ev[t] > onset ? 1 : 0;
        }
    }
    EXPECT_GT(inside_high, inside * 9 / 10);
}

TEST(WindEvidence, NeedsIncoherenceAndMoreThanOneCapsule) {
    const WindyTake& take = wind_on_every_capsule();
    // Identical capsules: no incoherent part.
    Spectrum<double> same = take.X;
    for (Index i = 0; i < same.size(); ++i) same[i] = take.X[i - i % 4];
    for (const double value : wind_evidence(same, 48000, kNfft, kHop)) EXPECT_NEAR(value, 0.0, 1e-12);
    Spectrum<double> one(Shape{take.X.dim(0), take.X.dim(1), 1});
    for (Index i = 0; i < one.size(); ++i) one[i] = take.X[i * 4];
    EXPECT_EQ(wind_evidence(one, 48000, kNfft, kHop), std::vector<double>(static_cast<std::size_t>(one.dim(1)), 0.0));
    EXPECT_EQ(wind_evidence(Spectrum<double>(Shape{513, 1, 2}, Cd(1.0, 0.5)), 48000, kNfft, kHop),
              std::vector<double>{0.0});
    EXPECT_THROW((void)wind_evidence(Spectrum<double>(Shape{513, 0, 2}), 48000, kNfft, kHop), InvalidValueError);
    // 4-point frames at 8 kHz: no bin between 20 and 300 Hz.
    EXPECT_THROW((void)wind_evidence(Spectrum<double>(Shape{3, 4, 2}), 8000, 4, 2), InvalidValueError);
}

TEST(WindEvidence, SmoothingCoefficientAtTheDefaults) {
    // Two capsules in opposite phase (fully incoherent) in the wind band; frames 6 and 7 12 dB above the rest:
    // raw evidence 0, ..., 0, 1, 1.
    Spectrum<double> X(Shape{513, 8, 2});
    for (Index k = 0; k < 513; ++k) {
        for (Index t = 0; t < 8; ++t) {
            const double amplitude = t >= 6 ? 4.0 : 1.0;
            X(k, t, 0) = amplitude;
            X(k, t, 1) = -amplitude;
        }
    }
    const std::vector<double> ev = wind_evidence(X, 48000, 1024, 512);
    const double a = std::exp(-512.0 / 14400.0);
    for (Index t = 0; t < 6; ++t) EXPECT_EQ(ev[t], 0.0);
    EXPECT_EQ(ev[6], a * 0.0 + (1.0 - a) * 1.0);
    EXPECT_EQ(ev[7], a * ev[6] + (1.0 - a) * 1.0);
    EXPECT_NEAR(a, 0.96507, 1e-5);
}

TEST(CalmestChannel, PicksTheCapsuleWithoutWindWhateverItsGain) {
    const WindyTake& take = capsule_two_calm();
    const std::vector<double> ev = wind_evidence(take.X, 48000, kNfft, kHop);
    EXPECT_EQ(calmest_channel(take.X, 48000, kNfft, ev, 0.42), 2);
    Spectrum<double> hot = take.X;  // the calm capsule 20 dB hotter: still the calmest
    for (Index i = 2; i < hot.size(); i += 4) hot[i] *= 10.0;
    EXPECT_EQ(calmest_channel(hot, 48000, kNfft, ev, 0.42), 2);
    // A short evidence vector counts its missing tail as calm.
    EXPECT_EQ(calmest_channel(take.X, 48000, kNfft, std::vector<double>(3, 1.0), 0.42),
              calmest_channel(take.X, 48000, kNfft, std::vector<double>{}, 0.42));
}

TEST(CalmestChannel, JudgesOverWindyFramesFromNineOn) {
    // Capsule 0 is 10 dB up in frames 0-8, capsule 1 5 dB up in frames 20-39 (wind band level per frame).
    Spectrum<double> X(Shape{513, 40, 2}, Cd(1.0));
    for (Index k = 0; k < 513; ++k) {
        for (Index t = 0; t < 9; ++t) X(k, t, 0) = std::sqrt(10.0);
        for (Index t = 20; t < 40; ++t) X(k, t, 1) = std::pow(10.0, 0.25);
    }
    std::vector<double> wind(40, 0.0);
    for (Index t = 0; t < 8; ++t) wind[t] = 0.9;
    EXPECT_EQ(calmest_channel(X, 48000, 1024, wind), 0);  // 8 windy frames: over all frames, 2.25 < 2.5 dB
    wind[8] = 0.9;
    EXPECT_EQ(calmest_channel(X, 48000, 1024, wind), 1);  // 9: over the windy frames, 10 dB against 0
    Spectrum<double> tie(Shape{513, 40, 3}, Cd(1.0));
    EXPECT_EQ(calmest_channel(tie, 48000, 1024, wind), 0);
}

TEST(ApplyWindFallback, BandLimitedLevelMatchedCrossfade) {
    const WindyTake& take = capsule_two_calm();
    const Index F = take.X.dim(0), T = take.X.dim(1);
    Spectrum<double> beam(Shape{F, T});
    for (Index k = 0; k < F; ++k) {
        for (Index t = 0; t < T; ++t) beam(k, t) = 0.5 * take.X(k, t, 0) + 0.5 * take.X(k, t, 1);
    }
    // Calm evidence: the beam itself; cut to the shortest of beam, capsules and evidence.
    const std::vector<double> calm(static_cast<std::size_t>(T - 3), 0.35);
    const NdArray<Cd> unchanged = apply_wind_fallback(beam, take.X, 2, calm);
    ASSERT_EQ(unchanged.shape(), (Shape{F, T - 3}));
    for (Index k = 0; k < F; ++k) {
        for (Index t = 0; t < T - 3; ++t) ASSERT_EQ(unchanged(k, t), beam(k, t));
    }
    // Full evidence: below 500 Hz (bins 0-10) the level-matched capsule, from the cutoff up the beam.
    const std::vector<double> full(static_cast<std::size_t>(T), 0.9);
    const NdArray<Cd> out = apply_wind_fallback(beam, take.X, 2, full, 0.35, 0.75);
    // The level match over all bins of the first `frames` frames.
    const auto level_match = [&](Index frames) {
        double beam_power = 0.0, capsule_power = 0.0;
        for (Index k = 0; k < F; ++k) {
            for (Index t = 0; t < frames; ++t) {
                beam_power += std::norm(beam(k, t));
                capsule_power += std::norm(take.X(k, t, 2));
            }
        }
        return std::sqrt(beam_power / static_cast<double>(F * frames) + 1e-20) /
               std::sqrt(capsule_power / static_cast<double>(F * frames) + 1e-20);
    };
    const double match = level_match(T);
    for (Index k = 0; k < F; ++k) {
        for (Index t = 0; t < T; ++t) {
            if (k <= 10) {
                ASSERT_NEAR(std::abs(out(k, t) - take.X(k, t, 2) * match), 0.0,
                            1e-12 * std::abs(take.X(k, t, 2)) + 1e-15);
            } else {
                ASSERT_EQ(out(k, t), beam(k, t)) << k;
            }
        }
    }
    // Without a cutoff every bin crossfades; a hard switch when full equals onset.
    const NdArray<Cd> everywhere = apply_wind_fallback(beam, take.X, 2, full, 0.35, 0.75, 48000, 1024, std::nullopt);
    EXPECT_NEAR(std::abs(everywhere(300, 5) - take.X(300, 5, 2) * match), 0.0, 1e-12);
    const std::vector<double> step{0.5, 0.5 + 1e-6, 0.5 + 2e-6};
    const NdArray<Cd> hard = apply_wind_fallback(beam, take.X, 2, step, 0.5, 0.5, 48000, 1024, 0.0);
    EXPECT_EQ(hard(300, 0), beam(300, 0));
    EXPECT_NEAR(std::abs(hard(300, 2) - take.X(300, 2, 2) * level_match(3)), 0.0, 1e-12);
    EXPECT_THROW((void)apply_wind_fallback(beam, take.X, 4, full), InvalidValueError);
    EXPECT_THROW((void)apply_wind_fallback(beam, take.X, 2, full, 0.35, 0.75, 48000, 512), InvalidValueError);
}

TEST(LfMidRatio, MedianOverCapsulesOfTheNinetiethPercentile) {
    // Per frame the low band (bins 1-3) 40 dB above the speech band (bins 11-42), capsule by capsule offsets.
    Spectrum<double> X(Shape{513, 10, 4}, Cd(1.0));
    const double offsets_db[4] = {10.0, 20.0, 30.0, 40.0};
    for (Index m = 0; m < 4; ++m) {
        for (Index k = 1; k <= 3; ++k) {
            for (Index t = 0; t < 10; ++t) X(k, t, m) = std::pow(10.0, offsets_db[m] / 20.0);
        }
    }
    EXPECT_NEAR(lf_mid_ratio_db_(X, 48000, 1024), 25.0, 1e-9);  // the mean of the middle two: 20 and 30
    EXPECT_THROW((void)lf_mid_ratio_db_(X, 48000, 512), InvalidValueError);
}

}  // namespace
}  // namespace kvr::calibrator
