// WPE dereverberation: the filter layout and sign convention (tap-major, unconjugated), causality, the length
// threshold, the element types, agreement of the batched and reference forms, the effect on a synthetic
// reverberant take, a singular system that leaves its whole block unfiltered, and results that keep their bits
// whatever the number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <type_traits>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/dereverb.h"
#include "calibrator_scenes.h"
#include "common/parallel_for.h"
#include "scene.h"

namespace kvr::calibrator {
namespace {

using Cd = std::complex<double>;

Spectrum<double> random_spectrum(Index F, Index T, Index M, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> n(0.0, 1.0);
    Spectrum<double> X(Shape{F, T, M});
    for (Index i = 0; i < X.size(); ++i) X[i] = Cd(n(rng), n(rng));
    return X;
}

bool all_zero(const Spectrum<double>& G) {
    for (Index i = 0; i < G.size(); ++i) {
        if (G[i] != Cd(0.0)) return false;
    }
    return true;
}

TEST(WpeTest, FifteenFramesGiveZeroFiltersAndSixteenEstimate) {
    for (const Index T : {Index(15), Index(16)}) {
        const Spectrum<double> X = random_spectrum(3, T, 2, 7);
        const Spectrum<double> G = wpe_filters(X);
        EXPECT_EQ(G.shape(), (Shape{3, 20, 2}));
        EXPECT_EQ(all_zero(G), T == 15) << T;
        EXPECT_EQ(wpe(X) == X, T == 15) << T;
    }
}

TEST(WpeTest, OneCoefficientSubtractsOneDelayedFrameWithoutConjugate) {
    const Index F = 2, T = 20, M = 3;
    const int taps = 4, delay = 3;
    const Spectrum<double> X = random_spectrum(F, T, M, 11);
    struct Case {
        Index k, m, j;
    };
    for (const Case c : {Case{0, 0, 0}, Case{2, 1, 0}, Case{3, 2, 1}, Case{1, 0, 2}}) {
        Spectrum<double> G(Shape{F, taps * M, M});
        G(1, c.k * M + c.m, c.j) = 1.0;
        const Spectrum<double> Y = wpe_apply(X, G, taps, delay);
        for (Index t = 0; t < T; ++t) {
            for (Index j = 0; j < M; ++j) {
                EXPECT_EQ(Y(0, t, j), X(0, t, j));  // an all-zero bin is an exact copy
                const bool hit = j == c.j && t >= delay + c.k;
                const Cd want = hit ? X(1, t, j) - X(1, t - delay - c.k, c.m) : X(1, t, j);
                EXPECT_EQ(Y(1, t, j), want) << c.k << c.m << c.j << " t=" << t;
            }
        }
    }
}

TEST(WpeTest, OutputFrameDependsOnlyOnItsOwnAndDelayedFrames) {
    const Index F = 3, T = 30, M = 2;
    const int taps = 5, delay = 3;
    const Spectrum<double> X = random_spectrum(F, T, M, 3);
    const Spectrum<double> G = random_spectrum(F, taps * M, M, 4);
    const Spectrum<double> Y = wpe_apply(X, G, taps, delay);
    for (Index t = 0; t < delay; ++t) {
        for (Index m = 0; m < M; ++m) EXPECT_EQ(Y(1, t, m), X(1, t, m));
    }
    const Index t0 = 17;
    Spectrum<double> changed = X;
    for (Index f = 0; f < F; ++f) {
        for (Index m = 0; m < M; ++m) {
            for (Index t = t0 + 1; t < T; ++t) changed(f, t, m) = Cd(100.0, -50.0);
            for (Index t = t0 - delay + 1; t < t0; ++t) changed(f, t, m) = Cd(-7.0, 3.0);
        }
    }
    const Spectrum<double> Z = wpe_apply(changed, G, taps, delay);
    for (Index f = 0; f < F; ++f) {
        for (Index m = 0; m < M; ++m) EXPECT_NEAR(std::abs(Z(f, t0, m) - Y(f, t0, m)), 0.0, 1e-12);
    }
}

TEST(WpeTest, ApplyRefusesFiltersOfAnotherShapeAndAcceptsShortInputs) {
    const Spectrum<double> X = random_spectrum(4, 10, 2, 5);
    EXPECT_THROW(wpe_apply(X, Spectrum<double>(Shape{4, 20, 3}), 10, 3), InvalidValueError);
    EXPECT_THROW(wpe_apply(X, Spectrum<double>(Shape{3, 20, 2}), 10, 3), InvalidValueError);
    EXPECT_THROW(wpe_apply(X, Spectrum<double>(Shape{4, 18, 2}), 10, 3), InvalidValueError);
    EXPECT_THROW(wpe_apply(X.reshaped(Shape{4, 20}), Spectrum<double>(Shape{4, 20, 2}), 10, 3), InvalidValueError);
    EXPECT_THROW(wpe_filters(X.reshaped(Shape{4, 20})), InvalidValueError);
    EXPECT_THROW(wpe_apply(X, Spectrum<double>(Shape{4, 20, 2}), 10, -1), InvalidValueError);
    // Shorter than delay + taps frames, even shorter than the delay: out-of-reach taps contribute nothing.
    const Spectrum<double> G = random_spectrum(4, 20, 2, 6);
    const Spectrum<double> Y = wpe_apply(X, G, 10, 3);
    EXPECT_EQ(Y(2, 2, 1), X(2, 2, 1));
    EXPECT_NE(Y(2, 3, 1), X(2, 3, 1));
    EXPECT_EQ(wpe_apply(X, G, 10, 12), X);
}

TEST(WpeTest, SinglePrecisionInputGivesDoubleFiltersAndSinglePrecisionOutput) {
    const Spectrum<double> Xd = random_spectrum(5, 40, 2, 8);
    const Spectrum<float> Xf = Xd.cast<std::complex<float>>();
    const auto G = wpe_filters(Xf);
    static_assert(std::is_same_v<std::remove_const_t<decltype(G)>, Spectrum<double>>);
    const auto Y = wpe_apply(Xf, G);
    static_assert(std::is_same_v<std::remove_const_t<decltype(Y)>, Spectrum<float>>);
    static_assert(std::is_same_v<decltype(wpe(Xf)), Spectrum<float>>);
    const Spectrum<double> Yd = wpe_apply(Xd, wpe_filters(Xd));
    double err = 0.0, norm = 0.0;
    for (Index i = 0; i < Yd.size(); ++i) {
        err += std::norm(Cd(Y[i]) - Yd[i]);
        norm += std::norm(Yd[i]);
    }
    EXPECT_LT(std::sqrt(err / norm), 1e-4);
}

TEST(WpeTest, ReferenceFormAgreesWithEstimateThenApply) {
    const Spectrum<double> X = random_spectrum(6, 60, 2, 9);
    for (const std::optional<long long> max_bins : {std::optional<long long>(), std::optional<long long>(4)}) {
        const Spectrum<double> a = wpe(X, 4, 2, 3, 1e-8, max_bins);
        const Spectrum<double> b = wpe_apply(X, wpe_filters(X, 4, 2, 3, 1e-8, max_bins), 4, 2);
        for (Index i = 0; i < a.size(); ++i) EXPECT_NEAR(std::abs(a[i] - b[i]), 0.0, 1e-9 * (1.0 + std::abs(a[i])));
        if (max_bins) {
            for (Index t = 0; t < 60; ++t) EXPECT_EQ(a(5, t, 1), X(5, t, 1));
        }
    }
    EXPECT_TRUE(all_zero(wpe_filters(X, 4, 2, 3, 1e-8, 0)));
    EXPECT_TRUE(all_zero(wpe_filters(X, 4, 2, 0)));
    // A frame stride of 0, negative or 1 uses every frame; 2.9 acts as 2.
    EXPECT_EQ(wpe_filters(X, 4, 2, 3, 1e-8, {}, 0.0), wpe_filters(X, 4, 2, 3, 1e-8, {}, 1.0));
    EXPECT_EQ(wpe_filters(X, 4, 2, 3, 1e-8, {}, -3.0), wpe_filters(X, 4, 2, 3, 1e-8, {}, 1.0));
    EXPECT_EQ(wpe_filters(X, 4, 2, 3, 1e-8, {}, 2.9), wpe_filters(X, 4, 2, 3, 1e-8, {}, 2.0));
    EXPECT_NE(wpe_filters(X, 4, 2, 3, 1e-8, {}, 2.0), wpe_filters(X, 4, 2, 3, 1e-8, {}, 1.0));
}

// Bin 0 of a one-channel, one-tap spectrum whose loaded system is exactly zero: X = 0.25 for frames 0-2 and 1
// afterwards gives R = 3 * 0.0625 + 1 = 1.1875, and eps = -(R + R*1e-6) cancels it with the loading.
TEST(WpeTest, SingularSystemKeepsZeroFiltersForItsWholeBlock) {
    const Index T = 7;
    const double r = 1.1875;
    const double eps = -(r + r * 1e-6);
    ASSERT_EQ(r + (r / 1.0 * 1e-6 + eps), 0.0);
    ASSERT_EQ(r + (1e-6 * r / 1.0 + eps), 0.0);
    Spectrum<double> X(Shape{2, T, 1});
    for (Index t = 0; t < T; ++t) X(0, t, 0) = t < 3 ? 0.25 : 1.0;
    const Spectrum<double> random = random_spectrum(1, T, 1, 12);
    for (Index t = 0; t < T; ++t) X(1, t, 0) = 3.0 * random(0, t, 0);
    Spectrum<double> bin1(Shape{1, T, 1}, std::vector<Cd>(X.data() + T, X.data() + 2 * T));
    ASSERT_FALSE(all_zero(wpe_filters(bin1, 1, 3, 1, eps)));
    EXPECT_TRUE(all_zero(wpe_filters(X, 1, 3, 1, eps)));
    // The reference form decides bin by bin: bin 0 keeps its input, bin 1 is processed.
    const Spectrum<double> Y = wpe(X, 1, 3, 1, eps);
    for (Index t = 0; t < T; ++t) EXPECT_EQ(Y(0, t, 0), X(0, t, 0));
    EXPECT_NE(Y(1, 6, 0), X(1, 6, 0));
}

// A two-channel take of a speech-like talker in a room: each capsule hears the direct sound and, from 50 ms on,
// an exponentially decaying diffuse tail (T60 0.3 s, its own noise per capsule). WPE is linear, so the parts
// can be followed through it: the filters estimated on the whole take, applied to the direct part alone, keep
// its level within 1 dB; applied to the take, what remains beside the direct part is at least 6 dB below the
// late part.
TEST(WpeTest, SyntheticRoomTailIsCutAndDirectSoundKept) {
    const double fs = 16000.0, seconds = 8.0, t60 = 0.3;
    const int nfft = 512, hop = 256;
    const test::RoomTake take = test::room_take(fs, seconds, t60);
    const NdArray<double>&direct = take.direct, &late = take.late, &both = take.both;
    const Spectrum<double> X = stft(both, nfft, hop), Xd = stft(direct, nfft, hop), Xl = stft(late, nfft, hop);
    const Spectrum<double> G = wpe_filters(X, 10, 3, 3);
    const Spectrum<double> Y = wpe_apply(X, G, 10, 3), Yd = wpe_apply(Xd, G, 10, 3);
    double direct_in = 0.0, direct_out = 0.0, late_in = 0.0, late_left = 0.0;
    for (Index i = 0; i < X.size(); ++i) {
        direct_in += std::norm(Xd[i]);
        direct_out += std::norm(Yd[i]);
        late_in += std::norm(Xl[i]);
        late_left += std::norm(Y[i] - Xd[i]);
    }
    EXPECT_LT(10.0 * std::log10(direct_in / late_in), 8.0);  // the tail is clearly audible
    EXPECT_LT(std::abs(10.0 * std::log10(direct_out / direct_in)), 1.0);
    EXPECT_LT(10.0 * std::log10(late_left / late_in), -6.0);
}

// The bins of a block run on several threads: filters and applied output keep every bit of the one-thread run,
// for a spectrum of two blocks (62500 frames x 8 stack columns: 8 bins a block), single and double precision,
// frame stride 2, and a block made void by one singular bin whichever thread meets it.
TEST(WpeTest, ThreadCountKeepsEveryBit) {
    const Spectrum<double> X = random_spectrum(12, 62500, 4, 21);
    const Spectrum<float> Xf = X.cast<std::complex<float>>();
    // Bin 17 of 40 made singular as in SingularSystemKeepsZeroFiltersForItsWholeBlock.
    const double r = 1.1875, eps = -(r + r * 1e-6);
    Spectrum<double> Xs = random_spectrum(40, 7, 1, 22);
    for (Index t = 0; t < 7; ++t) Xs(17, t, 0) = t < 3 ? 0.25 : 1.0;
    struct Run {
        Spectrum<double> G, Gf, Gs;
        Spectrum<double> Y;
        Spectrum<float> Yf;
    };
    const auto run = [&](unsigned threads) {
        const parallel::ScopedThreadLimit limit(threads);
        Run r;
        r.G = wpe_filters(X, 2, 3, 2, 1e-8, {}, 2.0);
        r.Gf = wpe_filters(Xf, 2, 3, 2, 1e-8, 11);
        r.Gs = wpe_filters(Xs, 1, 3, 1, eps);
        r.Y = wpe_apply(X, r.G, 2, 3);
        r.Yf = wpe_apply(Xf, r.Gf, 2, 3);
        return r;
    };
    const Run one = run(1);
    ASSERT_FALSE(all_zero(one.G));
    for (const unsigned threads : {2u, 3u, 16u}) {
        SCOPED_TRACE(threads);
        const Run many = run(threads);
        EXPECT_EQ(many.G, one.G);
        EXPECT_EQ(many.Gf, one.Gf);
        EXPECT_TRUE(all_zero(many.Gs));
        EXPECT_EQ(many.Y, one.Y);
        EXPECT_EQ(many.Yf, one.Yf);
    }
}

}  // namespace
}  // namespace kvr::calibrator
