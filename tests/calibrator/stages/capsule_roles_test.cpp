// Capsule roles on synthetic omni + raw-gradient arrays (the omni score, the consensus, the reference capsule,
// the fixed look direction and the lobe mask), and the exact thresholds of the role decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/stft_internal.h"
#include "calibrator/stages/omni_score.h"
#include "calibrator_scenes.h"

namespace kvr::calibrator {
namespace {

namespace scene = kit_scene;
using Cd = std::complex<double>;

constexpr double kFs = 16000.0;
constexpr int kNfft = 512, kHop = 256;

// Pellavine layout (W, X, Y, Z coincident; +Y front) with raw gradients.
std::vector<scene::Capsule> omni_and_raw_gradients() {
    std::vector<scene::Capsule> capsules = scene::pellavine_capsules();
    for (std::size_t c = 1; c < capsules.size(); ++c) capsules[c].kind = scene::Directivity::RawFigure8;
    return capsules;
}

// An omni and a raw gradient at one point, the gradient facing the front (+Y).
std::vector<scene::Capsule> raw_wg_pair() {
    std::vector<scene::Capsule> pair = scene::wg_pair(scene::pellavine_direction(0.0, 0.0));
    pair[1].kind = scene::Directivity::RawFigure8;
    return pair;
}

struct Recording {
    Spectrum<double> X;
    BinGrid<double> p;
};

// A talker at `talker_az` (Pellavine azimuth, 0 = front) with a noise source at `noise_az`, over a faint
// diffuse field; the speech presence of the omni capsule.
Recording record(const std::vector<scene::Capsule>& capsules, double talker_az, double noise_az, double seconds = 4.0) {
    const std::size_t n = static_cast<std::size_t>(kFs * seconds);
    std::vector<scene::Source> sources = scene::diffuse_noise(kFs, seconds, 21, 0.002, 16);
    sources.push_back({scene::speech_like(kFs, seconds, 22, 0.1), scene::pellavine_direction(talker_az, 0.0), 1.0});
    sources.push_back({scene::pink_noise(kFs, seconds, 23, 0.05), scene::pellavine_direction(noise_az, 0.0), 1.0});
    Recording r{test::spectrum(scene::render(capsules, sources, kFs, n), kNfft, kHop), {}};
    const BinGrid<double> P = test::channel_power(r.X, 0);
    r.p = speech_presence(P, noise_psd_min_stats(P, 16000, kHop, 1.5, 0.4), UBFConfig{}, 16000);
    return r;
}

// The spectrum of a diffuse pink field alone.
Spectrum<double> diffuse_only(const std::vector<scene::Capsule>& capsules) {
    const double seconds = 3.0;
    const std::size_t n = static_cast<std::size_t>(kFs * seconds);
    return test::spectrum(scene::render(capsules, scene::diffuse_noise(kFs, seconds, 31, 0.05, 32), kFs, n), kNfft,
                          kHop);
}

TEST(SceneCapsules, RawGradientRisesSixDbPerOctaveUpToItsCorner) {
    const std::vector<scene::Capsule> pair = scene::wg_pair({0.0, 0.0, 1.0});
    std::vector<scene::Capsule> raw = pair;
    raw[1].kind = scene::Directivity::RawFigure8;
    const auto gain_db = [&](double hz) {
        const std::size_t n = 16000;
        const auto out = scene::render(raw, {{scene::sine(kFs, 1.0, hz), {0.0, 0.0, 1.0}, 1.0}}, kFs, n);
        return scene::power_db(out[1], n / 2, n) - scene::power_db(out[0], n / 2, n);
    };
    EXPECT_NEAR(gain_db(250.0) - gain_db(125.0), 6.0, 0.1);
    EXPECT_NEAR(gain_db(500.0) - gain_db(250.0), 6.0, 0.3);
    EXPECT_NEAR(gain_db(scene::kRawGradientCornerHz), -3.0, 0.3);
    EXPECT_NEAR(gain_db(7000.0), 0.0, 0.5);
}

TEST(OmniScore, TellsTheOmniFromRawGradientsByTheirRollOff) {
    const Recording r = record(omni_and_raw_gradients(), 0.0, 90.0);
    const std::vector<double> osc = omni_score(r.X, 16000, kNfft);
    ASSERT_EQ(osc.size(), 4u);
    EXPECT_EQ(osc[0], 0.0);
    for (std::size_t m = 1; m < 4; ++m) EXPECT_LT(osc[m], -6.0) << m;
    // In a diffuse field the catalogue's equalised gradients are as flat as the omni; one channel scores 0.
    const std::vector<double> flat = omni_score(diffuse_only(scene::pellavine_capsules()), 16000, kNfft);
    for (const double value : flat) EXPECT_GT(value, -1.0);
    Spectrum<double> one(Shape{r.X.dim(0), r.X.dim(1), 1});
    for (Index f = 0; f < one.dim(0); ++f) {
        for (Index t = 0; t < one.dim(1); ++t) one(f, t, 0) = r.X(f, t, 0);
    }
    EXPECT_EQ(omni_score(one, 16000, kNfft), std::vector<double>{0.0});
    // A single-precision spectrum is scored in single precision, close to the double score.
    const std::vector<double> osc32 = omni_score(r.X.cast<std::complex<float>>(), 16000, kNfft);
    for (std::size_t m = 0; m < 4; ++m) EXPECT_NEAR(osc32[m], osc[m], 1e-3);
}

TEST(OmniScore, RefusesWhatItCannotScore) {
    EXPECT_THROW((void)omni_score(Spectrum<double>(Shape{257, 4}), 16000, 512), InvalidValueError);
    EXPECT_THROW((void)omni_score(Spectrum<double>(Shape{257, 4, 2}), 16000, 1024), InvalidValueError);
    EXPECT_THROW((void)omni_score(Spectrum<double>(Shape{257, 0, 2}), 16000, 512), InvalidValueError);
    // 4-point frames at 16 kHz: bins at 0, 4000 and 8000 Hz leave the low band empty.
    EXPECT_THROW((void)omni_score(Spectrum<double>(Shape{3, 4, 2}), 16000, 4), InvalidValueError);
}

TEST(ChannelConsensus, CoherenceMediansOfThePooledMatrix) {
    const Recording r = record(omni_and_raw_gradients(), 0.0, 90.0);
    const std::vector<double> consensus = channel_consensus(r.X, r.p, 16000);
    ASSERT_EQ(consensus.size(), 4u);
    for (const double value : consensus) {
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
    }
    // Identical channels agree fully; two channels share one value; one channel is [1.0]; a zero mask gives 0.
    Spectrum<double> same(Shape{r.X.dim(0), r.X.dim(1), 3});
    for (Index f = 0; f < same.dim(0); ++f) {
        for (Index t = 0; t < same.dim(1); ++t) {
            for (Index m = 0; m < 3; ++m) same(f, t, m) = r.X(f, t, 0);
        }
    }
    for (const double value : channel_consensus(same, r.p, 16000)) EXPECT_NEAR(value, 1.0, 1e-12);
    for (const double value : channel_consensus(same, BinGrid<double>(r.p.shape()), 16000)) EXPECT_EQ(value, 0.0);
    Spectrum<double> pair(Shape{r.X.dim(0), r.X.dim(1), 2});
    for (Index i = 0; i < pair.size(); ++i) pair[i] = r.X[(i / 2) * 4 + (i % 2) * 2];  // channels 0 and 2
    const std::vector<double> two = channel_consensus(pair, r.p, 16000);
    EXPECT_EQ(two[0], two[1]);
    EXPECT_EQ(channel_consensus(Spectrum<double>(Shape{257, 3, 1}), BinGrid<double>(Shape{257, 3}), 16000),
              std::vector<double>{1.0});
    EXPECT_THROW((void)channel_consensus(r.X, BinGrid<double>(Shape{257, 2}), 16000), InvalidValueError);
}

// Per bin and frame 1 where the talker speaks at the centre of the frame, else 0.
BinGrid<double> talker_mask(const std::vector<std::uint8_t>& active, Index bins, Index frames) {
    BinGrid<double> p(Shape{bins, frames});
    for (Index t = 0; t < frames; ++t) {
        const Index centre = t * kHop - (kNfft - kHop) + kNfft / 2;
        const bool speaking = centre >= 0 && centre < static_cast<Index>(active.size()) && active[centre] != 0;
        for (Index f = 0; f < bins; ++f) p(f, t) = speaking ? 1.0 : 0.0;
    }
    return p;
}

TEST(PickReferenceChannel, PrefersTheOmniOverAGradientWithAFarBetterSnr) {
    // Talker in front on the Y gradient's axis, loud noise from the side in its null: Y hears almost no noise.
    const double seconds = 4.0;
    const std::size_t n = static_cast<std::size_t>(kFs * seconds);
    std::vector<std::uint8_t> active;
    std::vector<scene::Source> sources = scene::diffuse_noise(kFs, seconds, 41, 0.001, 16);
    sources.push_back({scene::speech_like(kFs, seconds, 42, 0.1, &active), scene::pellavine_direction(0.0, 0.0), 1.0});
    sources.push_back({scene::pink_noise(kFs, seconds, 43, 0.1), scene::pellavine_direction(90.0, 0.0), 1.0});
    Recording r{test::spectrum(scene::render(omni_and_raw_gradients(), sources, kFs, n), kNfft, kHop), {}};
    r.p = talker_mask(active, r.X.dim(0), r.X.dim(1));
    const std::vector<double> consensus = channel_consensus(r.X, r.p, 16000);
    EXPECT_EQ(pick_reference_channel(r.X, r.p, 16000, std::nullopt, false), 2);  // by SNR alone: Y
    EXPECT_EQ(pick_reference_channel(r.X, r.p, 16000), 0);
    EXPECT_EQ(pick_reference_channel(r.X, r.p, 16000, consensus), 0);
    // Identical channels score alike and the lowest index wins; one channel is channel 0.
    Spectrum<double> same(Shape{r.X.dim(0), r.X.dim(1), 3});
    for (Index i = 0; i < same.size(); ++i) same[i] = r.X[(i / 3) * 4 + 2];
    EXPECT_EQ(pick_reference_channel(same, r.p, 16000), 0);
    EXPECT_EQ(pick_reference_channel(Spectrum<double>(Shape{257, 3, 1}), BinGrid<double>(Shape{257, 3}), 16000), 0);
    EXPECT_THROW((void)pick_reference_channel(r.X, r.p, 16000, std::vector<double>{1.0, 1.0}), InvalidValueError);
}

TEST(ReferenceAmong, ExactThresholdsAndVetting) {
    struct Case {
        const char* what;
        std::vector<double> score, osc;
        std::optional<std::vector<double>> consensus;
        int expected;
    };
    const std::vector<Case> cases{
        {"spread above 6 dB: the omni beats a far better gradient", {1.0, 50.0}, {0.0, -6.5}, std::nullopt, 0},
        {"spread of exactly 6.0 dB is one kind", {1.0, 50.0}, {0.0, -6.0}, std::nullopt, 1},
        {"exactly 3.0 dB down is near", {1.0, 2.0, 50.0}, {0.0, -3.0, -10.0}, std::nullopt, 1},
        {"just beyond 3.0 dB is not", {1.0, 2.0, 50.0}, {0.0, std::nextafter(-3.0, -4.0), -10.0}, std::nullopt, 0},
        {"no omni preference: best score", {1.0, 50.0}, {}, std::nullopt, 1},
        {"equal scores: lowest index", {3.0, 3.0, 3.0}, {}, std::nullopt, 0},
        {"equal near scores: first near", {1.0, 4.0, 4.0, 9.0}, {-1.0, 0.0, -2.0, -12.0}, std::nullopt, 1},
        {"vetting passes over a poorly agreeing omni",
         {5.0, 2.0, 50.0},
         {0.0, -1.0, -10.0},
         std::vector<double>{0.1, 0.9, 0.8},
         1},
        {"vetting at exactly 0.45 x median keeps it",
         {5.0, 2.0, 50.0},
         {0.0, -1.0, -10.0},
         std::vector<double>{0.45 * 0.8, 0.9, 0.8},
         0},
        {"every omni vetted out: best omni all the same",
         {5.0, 2.0, 50.0},
         {0.0, -1.0, -10.0},
         std::vector<double>{0.1, 0.1, 0.9},
         0},
        {"small spread: consensus never excludes", {5.0, 2.0}, {0.0, -1.0}, std::vector<double>{0.01, 0.9}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(reference_among(c.score, c.osc, c.consensus), c.expected) << c.what;
}

TEST(RoleCapsules, LobeAndSteeringThresholds) {
    using Pair = std::optional<std::pair<Index, Index>>;
    EXPECT_EQ(lobe_capsules(std::vector<double>{0.0, -6.0}), Pair(std::pair<Index, Index>{0, 1}));
    EXPECT_EQ(lobe_capsules(std::vector<double>{0.0, -5.9}), std::nullopt);
    EXPECT_EQ(lobe_capsules(std::vector<double>{0.0, 0.0, 0.0}), std::nullopt);
    // The gradient with the lowest score, the first of equal maxima as the omni.
    EXPECT_EQ(lobe_capsules(std::vector<double>{-8.0, 0.0, -12.0, 0.0, -12.0}), Pair(std::pair<Index, Index>{1, 2}));
    EXPECT_EQ(steering_capsules(std::vector<double>{0.0, -3.0}), Pair(std::pair<Index, Index>{0, 1}));
    EXPECT_EQ(steering_capsules(std::vector<double>{0.0, std::nextafter(-3.0, 0.0)}), std::nullopt);
    EXPECT_EQ(steering_capsules(std::vector<double>{0.0, -1.0, -9.0}), std::nullopt);  // two omni-like
    // One omni and three gradients: the lowest-indexed gradient, not the lowest score.
    EXPECT_EQ(steering_capsules(std::vector<double>{-7.0, -20.0, 0.0, -9.0}), Pair(std::pair<Index, Index>{2, 0}));
}

TEST(FixedSteering, SignFollowsTheTalkersSide) {
    for (const double talker_az : {0.0, 180.0}) {
        const Recording r = record(raw_wg_pair(), talker_az, 90.0);
        const auto front = fixed_steering(r.X, 16000, kNfft, "front");
        const auto back = fixed_steering(r.X, 16000, kNfft, "back");
        ASSERT_TRUE(front && back);
        ASSERT_EQ(front->shape(), (Shape{257, 2}));
        const double toward = talker_az == 0.0 ? 1.0 : -1.0;
        for (Index f = 0; f < 257; ++f) {
            EXPECT_EQ((*front)(f, 0), Cd(1.0));
            EXPECT_EQ((*back)(f, 0), Cd(1.0));
            EXPECT_EQ((*front)(f, 1), Cd(toward)) << talker_az;
            EXPECT_EQ((*back)(f, 1), Cd(-toward)) << talker_az;
        }
    }
    // One omni and three gradients: the lowest-indexed gradient (X) steers, the others stay 0.
    const Recording four = record(omni_and_raw_gradients(), 0.0, 90.0);
    const auto d = fixed_steering(four.X, 16000, kNfft, "front");
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)(10, 0), Cd(1.0));
    EXPECT_EQ(std::abs((*d)(10, 1)), 1.0);
    EXPECT_EQ((*d)(10, 2), Cd(0.0));
    EXPECT_EQ((*d)(10, 3), Cd(0.0));
    // No coincident omni and gradient set: equalised gradients are omni-like, one capsule is nothing.
    EXPECT_FALSE(fixed_steering(diffuse_only(scene::wg_pair({0.0, 1.0, 0.0})), 16000, kNfft, "front"));
    EXPECT_FALSE(fixed_steering(Spectrum<double>(Shape{257, 4, 1}), 16000, kNfft, "front"));
}

// Frame 0 with G = (3 + 4j)*W, frame 1 with G = (-3 + 4j)*W, so the lobe index is exactly 0.6 and -0.6; frame 2
// holds a loud low-frequency omni alone, which makes G a gradient by its score and has index 0.
Spectrum<double> lobe_fixture() {
    Spectrum<double> X(Shape{257, 3, 2});
    for (Index f = 0; f < 257; ++f) {
        X(f, 0, 0) = 1.0;
        X(f, 0, 1) = Cd(3.0, 4.0);
        X(f, 1, 0) = 1.0;
        X(f, 1, 1) = Cd(-3.0, 4.0);
        X(f, 2, 0) = f < 13 ? 100.0 : 0.0;
    }
    return X;
}

TEST(LobeFrames, StrictMarginsAndDeclines) {
    const Spectrum<double> X = lobe_fixture();
    const double at_edge = 0.6, inside = std::nextafter(0.6, 0.0);
    using Mask = std::vector<bool>;
    EXPECT_EQ(lobe_frames(X, 16000, kNfft, "plus", at_edge), Mask({false, false, false}));
    EXPECT_EQ(lobe_frames(X, 16000, kNfft, "minus", at_edge), Mask({false, false, false}));
    EXPECT_EQ(lobe_frames(X, 16000, kNfft, "plus", inside), Mask({true, false, false}));
    EXPECT_EQ(lobe_frames(X, 16000, kNfft, "minus", inside), Mask({false, true, false}));
    EXPECT_EQ(lobe_frames(X, 16000, kNfft, "plus"), Mask({true, false, false}));
    EXPECT_FALSE(lobe_frames(X, 16000, kNfft, "auto"));
    EXPECT_FALSE(lobe_frames(Spectrum<double>(Shape{257, 3, 1}), 16000, kNfft, "plus"));
    Spectrum<double> alike = X;  // both capsules the same: no gradient
    for (Index i = 1; i < alike.size(); i += 2) alike[i] = alike[i - 1];
    EXPECT_FALSE(lobe_frames(alike, 16000, kNfft, "plus"));
}

TEST(LobeFrames, MarksTheTalkersLobeOnAScene) {
    for (const double talker_az : {0.0, 180.0}) {
        const Recording r = record(raw_wg_pair(), talker_az, 90.0);
        const auto plus = lobe_frames(r.X, 16000, kNfft, "plus");
        const auto minus = lobe_frames(r.X, 16000, kNfft, "minus");
        ASSERT_TRUE(plus && minus);
        const auto count = [](const std::vector<bool>& mask) { return std::count(mask.begin(), mask.end(), true); };
        const auto& on = talker_az == 0.0 ? *plus : *minus;
        const auto& off = talker_az == 0.0 ? *minus : *plus;
        // The talker's frames land on its lobe; a few noise-only frames fall on either side.
        EXPECT_GT(count(on), static_cast<long>(on.size() / 4)) << talker_az;
        EXPECT_LT(count(off) * 10, count(on)) << talker_az;
    }
}

}  // namespace
}  // namespace kvr::calibrator
