// The real-time engine's live dereverberation: frame history and bin set, the frozen predictor after pauses, one
// capsule, the blend weights, and a reverberant scene.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"
#include "stream_fixtures.h"

namespace kvr::calibrator::stream {
namespace {

using test::hand_calibration;

UBFConfig live_wpe() {
    UBFConfig cfg;
    cfg.live_wpe = true;
    return cfg;
}

NdArray<double> noise(Index n, Index M, unsigned seed, double rms) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, rms);
    NdArray<double> x({n, M});
    for (Index i = 0; i < x.size(); ++i) x[i] = g(rng);
    return x;
}

TEST(StreamLiveWpeTest, HistoryBinsAndFrozenPredictor) {
    UBFStream e(hand_calibration(2, 1024, 512, 48000), live_wpe());
    const StreamState& s = e.state();
    EXPECT_EQ(s.run.xh.dim(0), 13);
    EXPECT_EQ(s.lw_bins.size(), 169u);
    EXPECT_EQ(s.run.lw_G->shape(), (Shape{169, 20, 2}));
    EXPECT_EQ(s.run.lw_Ri->shape(), (Shape{169, 20, 20}));
    EXPECT_EQ((*s.run.lw_Ri)(5, 3, 3), cplx(100.0, 0.0));
    EXPECT_EQ(s.run.lw_dr, RVec(4, 1e-20));

    // Every frame a pause (the input stays below twice the floor): the predictor never adapts, X passes.
    CalFile loud_floor = hand_calibration(2, 1024, 512, 48000);
    loud_floor.nb = CalFile::RealArray(Shape{513}, 10.0);
    UBFStream frozen(loud_floor, live_wpe()), plain(loud_floor);
    const NdArray<double> x = noise(20000, 2, 1, 0.01);
    EXPECT_EQ(frozen.process(x), plain.process(x));
    for (const cplx& g : frozen.state().run.lw_G->values()) ASSERT_EQ(g, cplx(0.0, 0.0));
    EXPECT_TRUE(frozen.state().traces.wpe_trace.empty());
}

TEST(StreamLiveWpeTest, OneCapsuleRunsWithKEqualToTheTaps) {
    UBFStream e(hand_calibration(1, 512, 256, 16000), live_wpe());
    EXPECT_EQ(e.state().run.lw_G->shape(), (Shape{static_cast<Index>(e.state().lw_bins.size()), 10, 1}));
    NdArray<double> x = noise(16000, 1, 2, 0.3);
    for (Index i = 300; i < x.dim(0); ++i) x[i] += 0.5 * x[i - 300];
    const std::vector<double> y = e.process(x);
    for (double v : y) ASSERT_TRUE(std::isfinite(v));
    double moved = 0.0;
    for (const cplx& g : e.state().run.lw_G->values()) moved += std::norm(g);
    EXPECT_GT(moved, 0.0);
    EXPECT_FALSE(e.state().traces.wpe_trace.empty());
    EXPECT_TRUE(e.state().traces.wpe_dr_trace.empty());  // no directness gain without a steering vector
}

TEST(StreamLiveWpeTest, BlendWeights) {
    UBFConfig auto_pair = live_wpe();
    auto_pair.live_wpe_auto = RealPair{-6.0, 0.0};
    UBFStream a(hand_calibration(2, 1024, 512, 48000), auto_pair);
    EXPECT_EQ(live_blend_weight(a.state()), 1.0);  // after reset: -120 dB
    for (const auto& [rd, weight] : std::vector<std::pair<double, double>>{{-3.0, 0.5}, {-7.0, 1.0}, {0.5, 0.0}}) {
        a.state().run.lw_r = std::pow(10.0, rd / 10.0) - 1e-12;
        EXPECT_NEAR(*live_blend_weight(a.state()), weight, 1e-9) << rd;
    }
    UBFConfig trust = live_wpe();
    trust.live_wpe_trust_dr = RealPair{0.5, 1.5};
    UBFStream t(hand_calibration(2, 1024, 512, 48000), trust);
    EXPECT_FALSE(live_blend_weight(t.state()).has_value());  // no directness gain yet, no auto pair
    for (const auto& [dr, weight] : std::vector<std::pair<double, double>>{{1.0, 0.5}, {0.4, 0.0}, {1.6, 1.0}}) {
        t.state().traces.wpe_dr_trace.push(dr);
        EXPECT_NEAR(*live_blend_weight(t.state()), weight, 1e-12) << dr;
    }
    trust.live_wpe_trust_max = true;
    trust.live_wpe_auto = RealPair{-6.0, 0.0};
    UBFStream both(hand_calibration(2, 1024, 512, 48000), trust);
    both.state().traces.wpe_dr_trace.push(0.0);
    EXPECT_EQ(*live_blend_weight(both.state()), 1.0);  // the auto weight (lw_r 0) wins
    UBFConfig step = live_wpe();
    step.live_wpe_trust_dr = RealPair{1.0, 1.0};
    UBFStream st(hand_calibration(2, 1024, 512, 48000), step);
    st.state().traces.wpe_dr_trace.push(1.0 + 1e-5);
    EXPECT_EQ(*live_blend_weight(st.state()), 1.0);
    st.state().traces.wpe_dr_trace.push(1.0);
    EXPECT_EQ(*live_blend_weight(st.state()), 0.0);
}

TEST(StreamLiveWpeSceneTest, ReverberantTailsShrinkWhileSyllablesKeepTheirLevel) {
    // A dry talker of 150 ms syllables every 400 ms, heard by two capsules through exponentially decaying sparse
    // room responses (T60 about 0.6 s). Syllable levels are compared over the syllables; tails over the 100 ms
    // after each syllable's end, once the predictor has converged (after 8 s).
    const double sr = 16000;
    const Index n = static_cast<Index>(14.0 * sr);
    std::mt19937 rng(7);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<double> dry(static_cast<std::size_t>(n), 0.0);
    const double pi = 3.141592653589793;
    for (Index i = 0; i < n; ++i) {
        const double t = i / sr, phase = std::fmod(t, 0.4);
        if (phase < 0.15) dry[i] = std::sin(pi * phase / 0.15) * g(rng) * 0.1;
    }
    // Each response: the direct sound and 96 sparse echoes between 2 ms and 0.5 s, decaying 60 dB in 0.6 s.
    std::uniform_int_distribution<Index> delay(32, static_cast<Index>(0.5 * sr));
    NdArray<double> x({n, 2});
    for (Index m = 0; m < 2; ++m) {
        std::vector<std::pair<Index, double>> echoes{{0, 1.0}};
        for (int e = 0; e < 96; ++e) {
            const Index k = delay(rng);
            echoes.emplace_back(k, 0.35 * g(rng) * std::exp(-6.9 * k / (0.6 * sr)));
        }
        for (Index i = 0; i < n; ++i) {
            double acc = 0.0;
            for (const auto& [k, a] : echoes) {
                if (k <= i) acc += a * dry[i - k];
            }
            x(i, m) = acc + 1e-5 * g(rng);
        }
    }
    CalFile cal = hand_calibration(2, 512, 256, 16000);
    cal.nb = CalFile::RealArray(Shape{257}, 1e-10 * 256);
    UBFConfig cfg = live_wpe();
    cfg.live_wpe_tc_s = 4.0;
    const std::vector<double> y = run_offline(x, cal, cfg);
    const std::vector<double> y0 = run_offline(x, cal, UBFConfig{});
    double tail = 0.0, tail0 = 0.0, syl = 0.0, syl0 = 0.0;
    for (Index i = static_cast<Index>(8.0 * sr); i < n; ++i) {
        const double phase = std::fmod(i / sr, 0.4);
        if (phase >= 0.02 && phase < 0.13) {
            syl += y[i] * y[i];
            syl0 += y0[i] * y0[i];
        } else if (phase >= 0.2 && phase < 0.3) {
            tail += y[i] * y[i];
            tail0 += y0[i] * y0[i];
        }
    }
    EXPECT_GE(10.0 * std::log10(tail0 / tail), 6.0);
    EXPECT_LT(std::abs(10.0 * std::log10(syl / syl0)), 1.0);
}

}  // namespace
}  // namespace kvr::calibrator::stream
